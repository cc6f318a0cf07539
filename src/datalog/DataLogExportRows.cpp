/*
 * Reads a period's log records for the exports in two ways: DataLogSpanOf uses Qt queries to fetch
 * the Date of the period's earliest and latest record, and DataLogExportRows steps a SQLite
 * statement prepared on the same connection. The constructor prepares the select and binds the
 * period's values; any failure is kept in error_, after which next() returns false at once. Column
 * 0 holds the stored moment and item k sits in column k + 1.
 */
#include "datalog/DataLogExportRows.h"

#include <QSqlQuery>

#include <sqlite3.h>

#include "base/ProgramDb.h"
#include "base/SqliteHandle.h"

namespace pelm {

namespace {

// The stored moment at one end of the period; nothing when it holds no record.
std::optional<qint64> endMoment(const DataLogPeriod& period, const char* order) {
    QSqlQuery query(LogDb());
    query.setForwardOnly(true);
    // The order fills both %1 placeholders, so "DESC" sorts Date and Time descending and LIMIT 1
    // gives the last record.
    if (!query.prepare(
            QStringLiteral("SELECT Date FROM DataLog") + DataLogPeriodCondition(period) +
            QStringLiteral(" ORDER BY Date %1, Time %1 LIMIT 1").arg(QLatin1String(order)))) {
        return std::nullopt;
    }
    BindDataLogPeriod(query, period);
    if (!query.exec() || !query.next()) {
        return std::nullopt;
    }
    return query.value(0).toLongLong();
}

}  // namespace

std::optional<DataLogMomentSpan> DataLogSpanOf(const DataLogPeriod& period) {
    const std::optional<qint64> first = endMoment(period, "ASC");
    // The second query runs only when the first found a record, so an empty period costs one
    // query.
    const std::optional<qint64> last = first ? endMoment(period, "DESC") : std::nullopt;
    if (!first || !last) {
        return std::nullopt;
    }
    return DataLogMomentSpan{*first, *last};
}

DataLogExportRows::DataLogExportRows(const DataLogPeriod& period, int items) {
    sqlite3* connection = SqliteConnectionOf(LogDb());
    if (connection == nullptr) {
        error_ = QStringLiteral("the program database is not open");
        return;
    }
    const QByteArray select = DataLogExportSelect(period, items).toUtf8();
    if (sqlite3_prepare_v2(connection, select.constData(), static_cast<int>(select.size()),
                           &statement_, nullptr) != SQLITE_OK) {
        fail(connection);
        return;
    }
    int position = 0;
    // SQLite numbers parameters from 1, hence the pre-increment: the first value binds to ?1.
    for (const qint64 value : DataLogPeriodValues(period)) {
        if (sqlite3_bind_int64(statement_, ++position, value) != SQLITE_OK) {
            fail(connection);
            return;
        }
    }
}

DataLogExportRows::~DataLogExportRows() {
    // sqlite3_finalize accepts a null statement, so a failed prepare needs no check here.
    sqlite3_finalize(statement_);
}

bool DataLogExportRows::next() {
    if (!error_.isEmpty()) {
        return false;
    }
    const int step = sqlite3_step(statement_);
    if (step == SQLITE_ROW) {
        return true;
    }
    // SQLITE_DONE is the normal end; any other code keeps the connection's message for error().
    if (step != SQLITE_DONE) {
        fail(sqlite3_db_handle(statement_));
    }
    return false;
}

qint64 DataLogExportRows::storedMoment() const {
    return sqlite3_column_int64(statement_, 0);
}

QByteArrayView DataLogExportRows::text(int column) const {
    // The text first: the size is that of the text in the form just asked for.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    // SQL NULL comes back as a null pointer, returned as a null view that the text export writes
    // as "Null".
    if (bytes == nullptr) {
        return {};
    }
    return {bytes, sqlite3_column_bytes(statement_, column)};
}

void DataLogExportRows::fail(sqlite3* connection) {
    error_ = QString::fromUtf8(sqlite3_errmsg(connection));
}

}  // namespace pelm
