#pragma once

#include <QAbstractTableModel>
#include <QSqlError>
#include <QStringList>
#include <QVariant>

#include <map>
#include <vector>

#include "datalog/DataLogTable.h"

namespace pelm {

// The records of a period for the data-log grid, ordered by Date and Time. Rows are read in
// pages as the grid scrolls to them, so opening a long period reads only its first page. Each
// page is read whole by a statement of its own that is finished at once: no statement stays
// open between pages, where it would hold a read lock on the program database for as long as
// the window stays open, and every other program's write to the file would be refused.
// Date shows as the short date of the sample; value fields are right-aligned.
class DataLogGridModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    using QAbstractTableModel::QAbstractTableModel;

    // Reads the period's first page anew; false on a database error (the model is then empty,
    // and error, when given, says why).
    [[nodiscard]] bool select(const DataLogPeriod& period, QSqlError* error = nullptr);
    // Empties the model: no rows, no columns.
    void clear();
    // The record key of a row; -1 outside the rows read.
    [[nodiscard]] qint64 recordId(int row) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& item, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    [[nodiscard]] bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

  private:
    using Row = std::vector<QVariant>;
    // Reads the page that follows the rows read; false on a database error.
    [[nodiscard]] bool readPage(std::vector<Row>& page, QSqlError* error);
    [[nodiscard]] QVariant stored(int row, int column) const;

    DataLogPeriod period_;
    int items_ = 0;
    QStringList fields_;
    std::vector<Row> rows_;
    bool atEnd_ = true;
    std::map<int, QVariant> captions_;
};

}  // namespace pelm
