#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

namespace pelm {

// One transaction of a database connection, and the one way it ends. A commit the database
// refuses (another program reads the file, so the changes cannot be written) is rolled back at
// once: the connection never stays inside the transaction, where every later write would fail
// and every later change would be undone when the program closes, and the file would stay
// locked to every other program. A transaction still open when this goes is rolled back.
// Every refusal is written to the debug log behind the tag (none without a tag: the caller
// writes its own line).
class DbTransaction {
  public:
    // How the transaction takes the file: at its first write (Deferred), the write lock at
    // once (Immediate), or the whole file at once, readers too (Exclusive).
    enum class Lock { Deferred, Immediate, Exclusive };

    DbTransaction(QSqlDatabase db, QString tag);
    ~DbTransaction();
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;

    // False (nothing begun) when the database refuses; error (when given) says why.
    [[nodiscard]] bool begin(Lock lock = Lock::Deferred, QString* error = nullptr);
    // True when every change of the transaction is stored. False when the database refused the
    // commit: the transaction is then rolled back, and error (when given) says why.
    [[nodiscard]] bool commit(QString* error = nullptr);
    // Undoes the transaction (nothing when none is open).
    void rollback();
    // The database's refusal of the last begin or commit that failed, code and words.
    [[nodiscard]] const QSqlError& refusal() const { return refusal_; }

  private:
    void log(const QString& text) const;

    QSqlDatabase db_;
    QString tag_;
    bool open_ = false;
    QSqlError refusal_;
};

}  // namespace pelm
