#include "core/ProgramDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <limits>

#include "base/DbTransaction.h"
#include "base/DebugLog.h"
#include "base/RegularFile.h"
#include "datalog/DataLogBacklogFile.h"
#include "datalog/DataLogTable.h"

namespace pelm {

namespace {

constexpr const char* CompactConnection = "pelm-compact";

// The schema version kept in the file's user_version.
constexpr int SchemaVersion = 1;

// Compaction rewrites the whole file; it pays only when a good part of it is free pages.
constexpr qint64 kMinFreePagesToCompact = 64;
constexpr qint64 kFreeShareToCompact = 4;  // a quarter of the pages or more

// A numeric PRAGMA's value; -1 when it cannot be read.
qint64 pragmaValue(QSqlQuery& query, const QString& pragma) {
    if (!query.exec(QStringLiteral("PRAGMA ") + pragma) || !query.next()) {
        return -1;
    }
    return query.value(0).toLongLong();
}

QStringList schemaStatements() {
    return {
        DataLogCreateStatement(QStringLiteral("DataLog"), 0, true),
        DataLogIndexStatement(),
        QStringLiteral("CREATE TABLE IF NOT EXISTS Dial (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "Code VARCHAR(8), \"Desc\" VARCHAR(50), Tel VARCHAR(50), Stat INTEGER, "
                       "Page TEXT)"),
        QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion),
    };
}

// The tables of the schema that the program reads and writes.
QStringList schemaTables() {
    return {QStringLiteral("DataLog"), QStringLiteral("Dial")};
}

// The tables of the schema that a file of its version lacks (a file made by hand, or damaged).
QStringList missingTables(QSqlDatabase& db) {
    QStringList missing;
    QSqlQuery query(db);
    for (const QString& table : schemaTables()) {
        query.prepare(
            QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
        query.addBindValue(table);
        if (!query.exec() || !query.next()) {
            missing << table;
        }
        query.finish();
    }
    return missing;
}

// The fields of the table that the program reads and writes by name, and that a table of the
// file lacks; none for a table the file does not hold (the schema makes it). The data log keeps
// its fixed fields and then value fields Data1 .. DataN, N by the number of fields, so a field
// of another name in their place leaves a value field lacking.
QStringList lackingFields(QSqlDatabase& db, const QString& table) {
    const QSqlRecord record = db.record(table);
    if (record.isEmpty()) {
        return {};
    }
    QStringList needed;
    if (table == QLatin1String("DataLog")) {
        needed = {QStringLiteral("ID"), QStringLiteral("Date"), QStringLiteral("Time")};
        const int valueFields = record.count() - static_cast<int>(needed.size());
        for (int k = 1; k <= valueFields; ++k) {
            needed << DataLogFieldName(k);
        }
    } else {
        needed = {QStringLiteral("ID"),  QStringLiteral("Code"), QStringLiteral("Desc"),
                  QStringLiteral("Tel"), QStringLiteral("Stat"), QStringLiteral("Page")};
    }
    QStringList lacking;
    for (const QString& field : needed) {
        // SQLite takes field names whatever their case.
        bool found = false;
        for (int p = 0; p < record.count() && !found; ++p) {
            found = record.fieldName(p).compare(field, Qt::CaseInsensitive) == 0;
        }
        if (!found) {
            lacking << field;
        }
    }
    return lacking;
}

// Why a table of the file cannot serve (a file made by hand, or by another program under this
// name): the first one that lacks fields, and which; empty when each has what it needs.
QString tableWithoutItsFields(QSqlDatabase& db) {
    for (const QString& table : schemaTables()) {
        if (const QStringList lacking = lackingFields(db, table); !lacking.isEmpty()) {
            return QStringLiteral("The file's table %1 lacks its fields %2.")
                .arg(table, lacking.join(QStringLiteral(", ")));
        }
    }
    return {};
}

// SQLite's result codes for a file that another connection holds locked (SQLITE_BUSY,
// SQLITE_LOCKED): the file may be sound, it only cannot be read now.
bool heldByAnother(const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6");
}

// Why the file cannot be taken: it fails SQLite's own check of its pages and records (the first
// fault it finds), or another program holds it locked for longer than the busy time-out, so
// that it cannot even be checked; empty when it passes. A new, empty file passes.
QString damage(QSqlDatabase& db) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA quick_check(1)"))) {
        const QSqlError error = query.lastError();
        if (heldByAnother(error)) {
            return QStringLiteral(
                       "The file is in use by another program, which keeps it locked (%1). "
                       "Close that program and start again.")
                .arg(error.text());
        }
        return QStringLiteral("The file is damaged: %1.").arg(error.text());
    }
    const QString verdict = query.next() ? query.value(0).toString() : QStringLiteral("no verdict");
    return verdict == QLatin1String("ok") ? QString()
                                          : QStringLiteral("The file is damaged: %1.").arg(verdict);
}

bool createSchema(QSqlDatabase& db, QString* errorText) {
    DbTransaction transaction(db, QStringLiteral("ApriDatabase"));
    if (!transaction.begin(DbTransaction::Lock::Deferred, errorText)) {
        return false;
    }
    QSqlQuery query(db);
    for (const QString& statement : schemaStatements()) {
        if (!query.exec(statement)) {
            if (errorText != nullptr) {
                *errorText = query.lastError().text();
            }
            return false;
        }
    }
    query.finish();
    return transaction.commit(errorText);
}

}  // namespace

QString ProgramDatabasePath(const QString& userDataDir) {
    return QDir(userDataDir).filePath(QStringLiteral("pelm.db"));
}

bool CompactionPays(qint64 pageCount, qint64 freePages) {
    return freePages >= kMinFreePagesToCompact && freePages * kFreeShareToCompact >= pageCount;
}

bool CompactProgramDatabase(const QString& path) {
    // What is no regular file is left for the opening to refuse by name.
    if (NothingAt(path) || !DatabaseFilesRegular(path)) {
        return false;
    }
    bool ok = false;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(CompactConnection));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            const qint64 pages = pragmaValue(query, QStringLiteral("page_count"));
            const qint64 free = pragmaValue(query, QStringLiteral("freelist_count"));
            // A damaged file is left as it is, for the opening to refuse by name: never rewritten.
            if (CompactionPays(pages, free) && damage(db).isEmpty()) {
                ok = query.exec(QStringLiteral("VACUUM"));
                if (!ok) {
                    WriteLog(QStringLiteral("[ApriDatabase] compaction failed: ") +
                             query.lastError().text());
                }
            }
            query.finish();
            db.close();
        } else {
            WriteLog(QStringLiteral("[ApriDatabase] compaction failed: ") + db.lastError().text());
        }
    }
    QSqlDatabase::removeDatabase(QLatin1String(CompactConnection));
    return ok;
}

bool OpenProgramDatabase(const QString& path, QString* errorText) {
    CloseProgramDatabase();
    ResetDataLogUpkeep();
    // SQLite opens whatever stands at the path and beside it: a FIFO there would hang the first
    // read for ever, a folder or a device would mean nothing.
    if (!DatabaseFilesRegular(path, errorText)) {
        return false;
    }
    QSqlDatabase db =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(ProgramDbConnection));
    db.setDatabaseName(path);
    if (!db.open()) {
        if (errorText != nullptr) {
            *errorText = db.lastError().text();
        }
        return false;
    }
    // A damaged file is refused before anything is written to it: opened, it would fail on
    // every sample and count of the data log without naming the file. One another program
    // keeps locked is refused as in use, not as damaged.
    if (const QString why = damage(db); !why.isEmpty()) {
        if (errorText != nullptr) {
            *errorText = why;
        }
        db.close();
        return false;
    }
    // A file of this schema needs no write, so a full disk still opens it.
    QSqlQuery version(db);
    const bool current = pragmaValue(version, QStringLiteral("user_version")) == SchemaVersion;
    version.finish();
    // A file that claims the schema's version must hold its tables, and every table it holds
    // (of any version: the schema keeps a table that stands) the fields read and written; the
    // data log and the phone book would otherwise fail on every sample and entry without
    // naming the file. Checked before anything is written to it.
    const QStringList missing = current ? missingTables(db) : QStringList();
    QString why;
    if (!missing.isEmpty()) {
        why = QStringLiteral("The file has the program's schema version %1 but lacks its table %2.")
                  .arg(SchemaVersion)
                  .arg(missing.join(QStringLiteral(", ")));
    } else {
        why = tableWithoutItsFields(db);
    }
    if (!why.isEmpty()) {
        if (errorText != nullptr) {
            *errorText = why;
        }
        db.close();
        return false;
    }
    if (!current && !createSchema(db, errorText)) {
        db.close();
        return false;
    }
    OpenDataLogBacklog(path);
    return true;
}

void CloseProgramDatabase() {
    if (!QSqlDatabase::contains(QLatin1String(ProgramDbConnection))) {
        return;
    }
    // Samples still waiting for a lock another program held, and a change of the value fields
    // it refused, get their last chance with the connection's own busy time-out; what is left
    // goes to the next start.
    CloseDataLogBacklog();
    ResetDataLogUpkeep();
    {
        QSqlDatabase db = QSqlDatabase::database(QLatin1String(ProgramDbConnection), false);
        db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(ProgramDbConnection));
}

}  // namespace pelm
