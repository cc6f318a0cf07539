/*
 * Shows the Dial table of the LogDb connection as a Qt table model. A copy of every record,
 * ordered by ID, is kept in rows_ and rebuilt as a whole by reload inside a model reset. add,
 * update and remove each run one bound statement and then reload, so the model always lists what
 * the database holds. A refused statement keeps its QSqlError in refusal_ and leaves rows_ as it
 * was. restore rewrites the whole table in one transaction. LoadPhoneBook reads the same table on
 * its own to fill a combo box and the modem's station counts.
 */
#include "core/PhoneBookModel.h"

#include <QComboBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "base/DbTransaction.h"
#include "base/DebugLog.h"
#include "base/NumberText.h"
#include "core/ProgramDatabase.h"
#include "state/LinkSettings.h"
#include "state/ModemState.h"

namespace pelm {
namespace {

// Header texts, in the order of the Column enum; headerData checks the section against ColumnCount
// before indexing.
const char* const kHeaders[] = {"ID", "Code", "Desc", "Tel", "Stat", "Page"};

void logError(const QString& where, const QSqlQuery& query) {
    WriteLog(QStringLiteral("[") + where + QStringLiteral("] ") + query.lastError().text());
}

// Binds the five fields in the order Code, Desc, Tel, Stat, Page, each cut to its width.
void bindFields(QSqlQuery& query, const PhoneBookEntry& entry) {
    // The five values are bound in the order of the placeholders of every INSERT and UPDATE that
    // use this function, so the statements must keep that order.
    query.addBindValue(entry.Code.left(kPhoneCodeWidth));
    query.addBindValue(entry.Desc.left(kPhoneTextWidth));
    query.addBindValue(entry.Tel.left(kPhoneTextWidth));
    // Stat is stored as an integer made from its text by Val and RoundHalfEven.
    query.addBindValue(static_cast<qint64>(RoundHalfEven(Val(entry.Stat))));
    query.addBindValue(entry.Page);
}

// Runs a statement that changes exactly one record; false (logged) otherwise.
bool changeOne(QSqlQuery& query, const QString& where) {
    // An UPDATE or DELETE whose ID matches no record runs without error but changes 0 rows; it
    // then fails here with an invalid lastError, which is the case refusal() describes.
    if (query.exec() && query.numRowsAffected() == 1) {
        return true;
    }
    logError(where, query);
    return false;
}

// A NULL field becomes an empty string.
QString textOf(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

}  // namespace

PhoneBookModel::PhoneBookModel(QObject* parent) : QAbstractTableModel(parent) {
    reload();
}

// The reset brackets the whole rebuild, so attached views drop their indexes. On a failed query
// the model stays empty but the reset still ends.
bool PhoneBookModel::reload() {
    beginResetModel();
    rows_.clear();
    QSqlQuery query(LogDb());
    const bool ok = query.exec(
        QStringLiteral("SELECT ID, Code, \"Desc\", Tel, Stat, Page FROM Dial ORDER BY ID"));
    if (!ok) {
        logError(QStringLiteral("PhoneBook"), query);
    }
    while (ok && query.next()) {
        rows_.push_back({query.value(0).toLongLong(), textOf(query.value(1)),
                         textOf(query.value(2)), textOf(query.value(3)), textOf(query.value(4)),
                         textOf(query.value(5))});
    }
    endResetModel();
    return ok;
}

int PhoneBookModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int PhoneBookModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PhoneBookModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) {
        return {};
    }
    const auto row = entry(index.row());
    if (!row) {
        return {};
    }
    switch (index.column()) {
        case ColId:
            return row->Id;
        case ColCode:
            return row->Code;
        case ColDesc:
            return row->Desc;
        case ColTel:
            return row->Tel;
        case ColStat:
            return row->Stat;
        case ColPage:
            return row->Page;
        default:
            return {};
    }
}

QVariant PhoneBookModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= ColumnCount) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return QLatin1String(kHeaders[section]);
}

std::optional<PhoneBookEntry> PhoneBookModel::entry(int row) const {
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        return std::nullopt;
    }
    return rows_[static_cast<size_t>(row)];
}

int PhoneBookModel::rowOfId(qint64 id) const {
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].Id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// lastInsertId gives the key the database assigned, and it is read before reload runs its own
// query.
std::optional<qint64> PhoneBookModel::add(const PhoneBookEntry& entry) {
    QSqlQuery query(LogDb());
    query.prepare(QStringLiteral(
        "INSERT INTO Dial (Code, \"Desc\", Tel, Stat, Page) VALUES (?, ?, ?, ?, ?)"));
    bindFields(query, entry);
    if (!query.exec()) {
        logError(QStringLiteral("PhoneBook add"), query);
        refusal_ = query.lastError();
        return std::nullopt;
    }
    const qint64 id = query.lastInsertId().toLongLong();
    reload();
    return id;
}

bool PhoneBookModel::update(qint64 id, const PhoneBookEntry& entry) {
    QSqlQuery query(LogDb());
    query.prepare(QStringLiteral(
        "UPDATE Dial SET Code = ?, \"Desc\" = ?, Tel = ?, Stat = ?, Page = ? WHERE ID = ?"));
    bindFields(query, entry);
    // The key is bound last, matching the WHERE placeholder that follows the five SET values.
    query.addBindValue(id);
    if (!changeOne(query, QStringLiteral("PhoneBook update"))) {
        refusal_ = query.lastError();
        return false;
    }
    reload();
    return true;
}

bool PhoneBookModel::remove(qint64 id) {
    QSqlQuery query(LogDb());
    query.prepare(QStringLiteral("DELETE FROM Dial WHERE ID = ?"));
    query.addBindValue(id);
    if (!changeOne(query, QStringLiteral("PhoneBook remove"))) {
        refusal_ = query.lastError();
        return false;
    }
    reload();
    return true;
}

// Deletes every record and inserts each given one with its own key. On a failure it returns before
// commit and before reload, so rows_ keeps its earlier records.
bool PhoneBookModel::restore(const std::vector<PhoneBookEntry>& entries) {
    QSqlDatabase db = LogDb();
    DbTransaction transaction(db, QStringLiteral("PhoneBook restore"));
    if (!transaction.begin(DbTransaction::Lock::Deferred)) {
        refusal_ = transaction.refusal();
        return false;
    }
    QSqlQuery query(db);
    bool ok = query.exec(QStringLiteral("DELETE FROM Dial"));
    // The loop stops at the first failed statement, and the query then still holds that
    // statement's error for the log and for refusal_.
    for (size_t i = 0; ok && i < entries.size(); ++i) {
        query.prepare(QStringLiteral(
            "INSERT INTO Dial (ID, Code, \"Desc\", Tel, Stat, Page) VALUES (?, ?, ?, ?, ?, ?)"));
        query.addBindValue(entries[i].Id);
        bindFields(query, entries[i]);
        ok = query.exec();
    }
    if (!ok) {
        logError(QStringLiteral("PhoneBook restore"), query);
        refusal_ = query.lastError();
        return false;
    }
    // Releases the statement so that none of the query is still active when the transaction
    // commits.
    query.finish();
    ok = transaction.commit();
    if (!ok) {
        refusal_ = transaction.refusal();
    }
    // Reloads after a failed commit too, so the model shows whatever the database now holds.
    reload();
    return ok;
}

void LoadPhoneBook(QComboBox* list) {
    if (list != nullptr) {
        list->clear();
    }
    QSqlQuery query(LogDb());
    if (!query.exec(QStringLiteral("SELECT \"Desc\" FROM Dial ORDER BY ID"))) {
        logError(QStringLiteral("LoadPhoneBook"), query);
        return;
    }
    // The count stops at INT16_MAX, so the int16_t never overflows however long the table is.
    int16_t n = 0;
    while (query.next()) {
        if (list != nullptr) {
            list->addItem(textOf(query.value(0)));
        }
        if (n < INT16_MAX) {
            ++n;
        }
    }
    // Outside modem mode both counts are zero and false, whatever the table holds.
    ModemState.BookCount = LinkSettings.ModemMode ? n : int16_t{0};
    ModemState.MultiStation = LinkSettings.ModemMode && n > 1;
}

}  // namespace pelm
