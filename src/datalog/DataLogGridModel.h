#pragma once

#include <QSqlQueryModel>

#include "datalog/DataLogTable.h"

namespace pelm {

// The records of a period for the data-log grid, ordered by Date and Time. Rows are fetched
// in blocks as the grid scrolls to them, so opening a long period reads only its first page.
// Date shows as the short date of the sample; value fields are right-aligned.
class DataLogGridModel : public QSqlQueryModel {
    Q_OBJECT

  public:
    using QSqlQueryModel::QSqlQueryModel;

    // Runs the period's query again; false on a database error.
    [[nodiscard]] bool select(const DataLogPeriod& period);
    // The record key of a row; -1 outside the rows fetched.
    [[nodiscard]] qint64 recordId(int row) const;

    [[nodiscard]] QVariant data(const QModelIndex& item, int role) const override;
};

}  // namespace pelm
