#include "datalog/DataLogGridModel.h"

#include <QSqlError>
#include <QSqlQuery>

#include "base/DebugLog.h"
#include "base/ProgramDb.h"
#include "datalog/PeriodText.h"

namespace pelm {

bool DataLogGridModel::select(const DataLogPeriod& period) {
    QSqlQuery query(LogDb());
    query.prepare(QStringLiteral("SELECT * FROM DataLog") + DataLogPeriodCondition(period) +
                  QStringLiteral(" ORDER BY Date, Time"));
    BindDataLogPeriod(query, period);
    if (!query.exec()) {
        WriteLog(QStringLiteral("[frmLog] ") + query.lastError().text());
        clear();
        return false;
    }
    setQuery(std::move(query));
    return true;
}

qint64 DataLogGridModel::recordId(int row) const {
    if (row < 0 || row >= rowCount()) {
        return -1;
    }
    return QSqlQueryModel::data(index(row, 0), Qt::DisplayRole).toLongLong();
}

QVariant DataLogGridModel::data(const QModelIndex& item, int role) const {
    if (role == Qt::TextAlignmentRole && item.column() >= 3) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role == Qt::DisplayRole && item.column() == 1) {
        const QVariant stored = QSqlQueryModel::data(item, role);
        return ShortDateText(DataLogDateTime(stored.toLongLong()).date());
    }
    return QSqlQueryModel::data(item, role);
}

}  // namespace pelm
