/*
 * A Qt table model that shows the data-log records of one period and reads them from the database
 * a page at a time. select resets the model and reads the first page. The view then calls
 * canFetchMore and fetchMore to add later pages, each starting at an offset equal to the number of
 * rows already held. Column names come from the first page's query and serve as default headers,
 * which setHeaderData can override per section. atEnd_ stops further reads once a page comes back
 * short or a read fails.
 */
#include "datalog/DataLogGridModel.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

#include "base/DebugLog.h"
#include "base/ProgramDb.h"
#include "datalog/PeriodText.h"
#include "state/LogSettings.h"

namespace pelm {
namespace {

// Rows read at a time, as the grid scrolls.
constexpr int kPageRows = 256;

}  // namespace

bool DataLogGridModel::readPage(std::vector<Row>& page, QSqlError* error) {
    QSqlQuery query(LogDb());
    query.setForwardOnly(true);
    // Each item's values where the stored table keeps them, also while a change of the value
    // fields is owed. The record key orders samples of the same moment, so that the pages
    // neither repeat nor skip one.
    query.prepare(DataLogGridSelect(period_, items_) + QStringLiteral(", ID LIMIT ? OFFSET ?"));
    BindDataLogPeriod(query, period_);
    query.addBindValue(kPageRows);
    // The offset is the count of rows already held: with 256 held, the next page starts at the
    // 257th ordered record. The page must be appended to rows_ only after this read.
    query.addBindValue(static_cast<qint64>(rows_.size()));
    if (!query.exec()) {
        if (error != nullptr) {
            *error = query.lastError();
        }
        WriteLog(QStringLiteral("[frmLog] ") + query.lastError().text());
        return false;
    }
    const QSqlRecord record = query.record();
    // Field names are taken only while fields_ is empty, right after select or clear, so later
    // pages never change the columns.
    if (fields_.isEmpty()) {
        for (int c = 0; c < record.count(); ++c) {
            fields_ << record.fieldName(c);
        }
    }
    while (query.next()) {
        Row row;
        row.reserve(static_cast<size_t>(record.count()));
        for (int c = 0; c < record.count(); ++c) {
            row.push_back(query.value(c));
        }
        page.push_back(std::move(row));
    }
    // A false next() may be a failed step rather than the end, so the error is checked after the
    // loop. Rows already pushed to page are then ignored by both callers.
    const QSqlError stopped = query.lastError();
    query.finish();
    if (stopped.isValid()) {
        if (error != nullptr) {
            *error = stopped;
        }
        WriteLog(QStringLiteral("[frmLog] ") + stopped.text());
        return false;
    }
    return true;
}

bool DataLogGridModel::select(const DataLogPeriod& period, QSqlError* error) {
    beginResetModel();
    period_ = period;
    // The item count is fixed for this selection, so every page reads the same columns.
    items_ = std::clamp<int>(LogSettings.ItemCount, 0, 64);
    fields_.clear();
    rows_.clear();
    std::vector<Row> page;
    const bool read = readPage(page, error);
    if (!read) {
        // A failed first read leaves no columns and no rows, and atEnd_ keeps fetchMore from
        // trying again.
        fields_.clear();
        atEnd_ = true;
    } else {
        // A full page may have more after it, and fewer than 256 means the period is exhausted. A
        // period of exactly 256 records costs one more read that returns nothing.
        atEnd_ = page.size() < static_cast<size_t>(kPageRows);
        rows_ = std::move(page);
    }
    endResetModel();
    return read;
}

void DataLogGridModel::clear() {
    beginResetModel();
    fields_.clear();
    rows_.clear();
    captions_.clear();
    atEnd_ = true;
    endResetModel();
}

bool DataLogGridModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !atEnd_;
}

void DataLogGridModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) {
        return;
    }
    std::vector<Row> page;
    // A page that cannot be read (logged) ends the rows shown; the next refresh reads anew.
    if (!readPage(page, nullptr)) {
        atEnd_ = true;
        return;
    }
    atEnd_ = page.size() < static_cast<size_t>(kPageRows);
    if (page.empty()) {
        return;
    }
    // New rows follow those held: with 256 held and a page of 100, rows 256 to 355 are inserted.
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(page.size()) - 1);
    for (Row& row : page) {
        rows_.push_back(std::move(row));
    }
    endInsertRows();
}

int DataLogGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DataLogGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

QVariant DataLogGridModel::stored(int row, int column) const {
    // Out-of-range cells give an empty value, as do columns past the end of a shorter row.
    if (row < 0 || row >= rowCount() || column < 0) {
        return {};
    }
    const Row& values = rows_[static_cast<size_t>(row)];
    return static_cast<size_t>(column) < values.size() ? values[static_cast<size_t>(column)]
                                                       : QVariant();
}

qint64 DataLogGridModel::recordId(int row) const {
    if (row < 0 || row >= rowCount()) {
        return -1;
    }
    // Column 0 holds the record key, as selected first.
    return stored(row, 0).toLongLong();
}

QVariant DataLogGridModel::data(const QModelIndex& item, int role) const {
    if (!item.isValid()) {
        return {};
    }
    // Columns from 3 on, after ID, Date and Time, are right-aligned.
    if (role == Qt::TextAlignmentRole && item.column() >= 3) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) {
        return {};
    }
    // Date and time of the stored moment on the local clock now, as the periods, the exports
    // and the graph take them.
    if (role == Qt::DisplayRole && item.column() == 1) {
        return ShortDateText(DataLogDateTime(stored(item.row(), 1).toLongLong()).date());
    }
    // The time is derived from the same stored moment in column 1 as the date; column 2's own
    // value shows only for EditRole.
    if (role == Qt::DisplayRole && item.column() == 2) {
        return DataLogTimeText(stored(item.row(), 1).toLongLong());
    }
    return stored(item.row(), item.column());
}

QVariant DataLogGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        // A caption set through setHeaderData takes precedence over the field name. select keeps
        // captions, but clear drops them.
        if (const auto caption = captions_.find(section); caption != captions_.end()) {
            return caption->second;
        }
        if (section >= 0 && section < fields_.size()) {
            return fields_[section];
        }
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool DataLogGridModel::setHeaderData(int section, Qt::Orientation orientation,
                                     const QVariant& value, int role) {
    // Only horizontal sections within the present columns take a caption.
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) ||
        section < 0 || section >= columnCount()) {
        return false;
    }
    captions_[section] = value;
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

}  // namespace pelm
