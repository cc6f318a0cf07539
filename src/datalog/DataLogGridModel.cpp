#include "datalog/DataLogGridModel.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

#include "base/DebugLog.h"
#include "base/ProgramDb.h"
#include "datalog/PeriodText.h"
#include "state/LogSettings.h"

namespace pelm {

bool DataLogGridModel::select(const DataLogPeriod& period) {
    QSqlQuery query(LogDb());
    // Each item's values where the stored table keeps them, also while a change of the value
    // fields is owed.
    query.prepare(DataLogGridSelect(period, std::clamp<int>(LogSettings.ItemCount, 0, 64)));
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
    // Date and time of the stored moment on the local clock now, as the periods, the exports
    // and the graph take them.
    if (role == Qt::DisplayRole && item.column() == 1) {
        const QVariant stored = QSqlQueryModel::data(item, role);
        return ShortDateText(DataLogDateTime(stored.toLongLong()).date());
    }
    if (role == Qt::DisplayRole && item.column() == 2) {
        const QVariant stored = QSqlQueryModel::data(index(item.row(), 1), role);
        return DataLogTimeText(stored.toLongLong());
    }
    return QSqlQueryModel::data(item, role);
}

}  // namespace pelm
