#pragma once

#include <QAbstractTableModel>
#include <QSqlError>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

class QComboBox;

namespace pelm {

// One station of the modem phone book (table "Dial" of the program database).
struct PhoneBookEntry {
    qint64 Id = 0;  // record key, given by the database
    QString Code;   // at most 8 characters
    QString Desc;   // at most 50 characters
    QString Tel;    // at most 50 characters
    QString Stat;   // number of units of the station, at least "1"
    QString Page;   // page to load

    bool operator==(const PhoneBookEntry&) const = default;
};

inline constexpr int kPhoneCodeWidth = 8;
inline constexpr int kPhoneTextWidth = 50;
inline constexpr int kPhoneUnitsWidth = 2;

// The phone book as a table model: columns "ID", "Code", "Desc", "Tel", "Stat", "Page" in the
// order of the records' keys. Records change through add, update and remove, each one
// statement with bound values, stored at once; the model then reads the table again. A
// failed statement changes nothing and answers false (the reason is logged).
class PhoneBookModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column { ColId, ColCode, ColDesc, ColTel, ColStat, ColPage, ColumnCount };

    explicit PhoneBookModel(QObject* parent = nullptr);

    // Reads the table again; false when it cannot be read (the model is then empty).
    bool reload();

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;

    [[nodiscard]] std::optional<PhoneBookEntry> entry(int row) const;
    // The row of a record key; -1 when it is not listed.
    [[nodiscard]] int rowOfId(qint64 id) const;

    // Stores a new record; its key, or nullopt on a database error.
    [[nodiscard]] std::optional<qint64> add(const PhoneBookEntry& entry);
    [[nodiscard]] bool update(qint64 id, const PhoneBookEntry& entry);
    [[nodiscard]] bool remove(qint64 id);

    // The records as the model lists them, and the same records put back, keys and all, in one
    // transaction (nothing changes when a statement fails).
    [[nodiscard]] const std::vector<PhoneBookEntry>& entries() const { return rows_; }
    // False when the database refused (refusal says why).
    [[nodiscard]] bool restore(const std::vector<PhoneBookEntry>& entries);

    // The database's refusal of the last add, update, remove or restore that failed; invalid
    // when the statement ran but found no record to change.
    [[nodiscard]] const QSqlError& refusal() const { return refusal_; }

  private:
    std::vector<PhoneBookEntry> rows_;
    QSqlError refusal_;
};

// Lists the description of every phone-book record into the list when one is given (the list
// is emptied first), and counts them: in modem mode ModemState.BookCount := the count and
// ModemState.MultiStation := more than one; otherwise 0 and false. When the table cannot be
// read, the list is left empty and the counts keep their values.
void LoadPhoneBook(QComboBox* list);

}  // namespace pelm
