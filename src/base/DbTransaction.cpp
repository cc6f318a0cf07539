/*
 * Wraps one SQL transaction. begin issues a BEGIN statement for the chosen lock mode and marks the
 * transaction open. commit hands it to the connection and rolls back on refusal. rollback, also
 * run by the destructor, undoes whatever is still open. The open_ flag makes commit and rollback
 * do nothing once the transaction has ended or never began, and refusal_ keeps the error of the
 * last failed begin or commit.
 */
#include "base/DbTransaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <utility>

#include "base/DebugLog.h"

namespace pelm {
namespace {

QString beginStatement(DbTransaction::Lock lock) {
    switch (lock) {
        case DbTransaction::Lock::Immediate:
            return QStringLiteral("BEGIN IMMEDIATE");
        case DbTransaction::Lock::Exclusive:
            return QStringLiteral("BEGIN EXCLUSIVE");
        case DbTransaction::Lock::Deferred:
            // Deferred, and any value outside the enum, falls through to a plain BEGIN.
            break;
    }
    return QStringLiteral("BEGIN");
}

QString errorText(const QSqlError& error, const char* step) {
    // When the driver reports no valid error, or only whitespace, the fixed wording of the step is
    // used instead.
    return error.isValid() && !error.text().trimmed().isEmpty() ? error.text()
                                                                : QString::fromLatin1(step);
}

}  // namespace

void DbTransaction::log(const QString& text) const {
    if (!tag_.isEmpty()) {
        WriteLog(QStringLiteral("[") + tag_ + QStringLiteral("] ") + text);
    }
}

DbTransaction::DbTransaction(QSqlDatabase db, QString tag)
    : db_(std::move(db)), tag_(std::move(tag)) {}

DbTransaction::~DbTransaction() {
    rollback();
}

bool DbTransaction::begin(Lock lock, QString* error) {
    QSqlQuery query(db_);
    if (!query.exec(beginStatement(lock))) {
        refusal_ = query.lastError();
        const QString why = errorText(query.lastError(), "no transaction can be started");
        log(QStringLiteral("no transaction begun: ") + why);
        if (error != nullptr) {
            *error = why;
        }
        return false;
    }
    // open_ is set only on success, so after a failed begin, commit returns false and rollback
    // does nothing.
    open_ = true;
    return true;
}

bool DbTransaction::commit(QString* error) {
    if (!open_) {
        return false;
    }
    if (db_.commit()) {
        open_ = false;
        return true;
    }
    refusal_ = db_.lastError();
    const QString why = errorText(refusal_, "the transaction cannot be committed");
    log(QStringLiteral("the commit was refused, nothing of the transaction is stored: ") + why);
    // open_ is still true at this point, so this call really issues the rollback.
    rollback();
    if (error != nullptr) {
        *error = why;
    }
    return false;
}

void DbTransaction::rollback() {
    if (!open_) {
        return;
    }
    // open_ is cleared before the call, so a refused rollback is not tried again by the
    // destructor.
    open_ = false;
    if (!db_.rollback()) {
        log(QStringLiteral("the rollback was refused: ") +
            errorText(db_.lastError(), "no rollback"));
    }
}

}  // namespace pelm
