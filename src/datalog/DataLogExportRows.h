#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

#include "datalog/DataLogTable.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pelm {

// The records of a period as the exports read them, oldest first, once forward: straight from
// SQLite's own statement on the program database's connection, each text as the UTF-8 bytes
// SQLite hands out, with no variant or copy made per value.
// The stored moments of the first and the last record of a period, as the date index holds them
// at its two ends (read without counting the records between them).
struct DataLogMomentSpan {
    qint64 First = 0;
    qint64 Last = 0;
};
// Nothing when the period holds no record or the table cannot be read.
[[nodiscard]] std::optional<DataLogMomentSpan> DataLogSpanOf(const DataLogPeriod& period);

class DataLogExportRows {
  public:
    // The records of the period with the values of items 1 to items (missing where the table
    // has no value field for an item).
    DataLogExportRows(const DataLogPeriod& period, int items);
    ~DataLogExportRows();
    DataLogExportRows(const DataLogExportRows&) = delete;
    DataLogExportRows& operator=(const DataLogExportRows&) = delete;

    // Moves to the next record; false after the last one or on a database error.
    [[nodiscard]] bool next();
    // Why the records could not be read; empty while they can.
    [[nodiscard]] const QString& error() const { return error_; }

    // Of the record next() moved to, valid until the next call of next(): the stored moment
    // and the value of item k (from 1). A text's bytes are followed by a NUL; a missing value
    // is a null view.
    [[nodiscard]] qint64 storedMoment() const;
    [[nodiscard]] QByteArrayView value(int k) const { return text(k + 1); }

  private:
    [[nodiscard]] QByteArrayView text(int column) const;
    void fail(sqlite3* connection);

    sqlite3_stmt* statement_ = nullptr;
    QString error_;
};

}  // namespace pelm
