#include "core/ProgramDatabase.h"

#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "base/DbTransaction.h"
#include "base/DebugLog.h"
#include "base/RegularFile.h"
#include "base/TextFile.h"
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

// Why a statement could not read the file: another program keeps it locked, or it is damaged.
QString unreadable(const QSqlError& error) {
    if (heldByAnother(error)) {
        return QStringLiteral(
                   "The file is in use by another program, which keeps it locked (%1). "
                   "Close that program and start again.")
            .arg(error.text());
    }
    return QStringLiteral("The file is damaged: %1.").arg(error.text());
}

// Why the file cannot be taken: it fails SQLite's own check of its pages and records (the first
// fault it finds), or another program holds it locked for longer than the busy time-out, so
// that it cannot even be checked; empty when it passes. A new, empty file passes.
QString damage(QSqlDatabase& db) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA quick_check(1)"))) {
        return unreadable(query.lastError());
    }
    const QString verdict = query.next() ? query.value(0).toString() : QStringLiteral("no verdict");
    return verdict == QLatin1String("ok") ? QString()
                                          : QStringLiteral("The file is damaged: %1.").arg(verdict);
}

// A name of the file's schema as an SQL identifier.
QString quoted(const QString& name) {
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// The statements that read the two ends of an index, in the order of its columns; none for an
// index on expressions, which only SQLite itself can walk.
QStringList indexEndProbes(QSqlDatabase& db, const QString& index, const QString& table) {
    QSqlQuery info(db);
    QStringList columns;
    if (info.exec(QStringLiteral("PRAGMA index_info(%1)").arg(quoted(index)))) {
        while (info.next()) {
            const QString column = info.value(2).toString();
            if (column.isEmpty()) {
                return {};
            }
            columns << quoted(column);
        }
    }
    if (columns.isEmpty()) {
        return {};
    }
    const QString select = QStringLiteral("SELECT %1 FROM %2 INDEXED BY %3 ORDER BY ")
                               .arg(columns.first(), quoted(table), quoted(index));
    return {select + columns.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT 1"),
            select + columns.join(QStringLiteral(" DESC, ")) + QStringLiteral(" DESC LIMIT 1")};
}

// The faults of the parts that start-up reads, found without reading the whole file: the header
// and the schema (read to prepare any statement), and the root and the two ends of each table
// and index that the file holds. Empty when they read; a file another program keeps locked is
// in use, as for damage().
QString damageAtStart(QSqlDatabase& db) {
    QStringList probes;
    QSqlQuery query(db);
    QSqlError error;
    std::vector<std::pair<QString, QString>> indexes;
    if (query.exec(QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master WHERE type IN "
                                  "('table', 'index') AND name NOT LIKE 'sqlite_%'"))) {
        while (query.next()) {
            const QString name = query.value(1).toString();
            if (query.value(0).toString() == QLatin1String("index")) {
                indexes.emplace_back(name, query.value(2).toString());
                continue;
            }
            probes
                << QStringLiteral("SELECT * FROM %1 ORDER BY rowid LIMIT 1").arg(quoted(name))
                << QStringLiteral("SELECT * FROM %1 ORDER BY rowid DESC LIMIT 1").arg(quoted(name));
        }
    }
    error = query.lastError();
    query.finish();
    for (const auto& [index, table] : indexes) {
        probes << indexEndProbes(db, index, table);
    }
    for (const QString& probe : probes) {
        if (error.isValid()) {
            break;
        }
        if (query.exec(probe)) {
            while (query.next()) {
            }
        }
        error = query.lastError();
        query.finish();
    }
    return error.isValid() ? unreadable(error) : QString();
}

// The mark of a clean close: the file as the program left it (its size and the time it was last
// written), kept beside it from the close to the next opening. A file with no mark, or changed
// since, may have been left half written (the program or the machine stopped) or replaced: it
// is checked whole.
QString cleanMarkPath(const QString& path) {
    return path + QStringLiteral("-clean");
}

// The file as the system knows it: besides its size and last write, its inode and the time of
// its last status change, which no program can set back, so that a copy put in its place with
// its times kept, or a write whose time was set back afterwards, does not pass for the file left.
QByteArray cleanMarkOf(const QString& path) {
    const QFileInfo file(path);
    if (!file.isFile() || file.isSymLink()) {
        return {};
    }
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        return {};
    }
    return QByteArray::number(file.size()) + ' ' +
           QByteArray::number(file.lastModified().toMSecsSinceEpoch()) + ' ' +
           QByteArray::number(static_cast<qulonglong>(st.st_ino)) + ' ' +
           QByteArray::number(static_cast<qlonglong>(st.st_ctim.tv_sec)) + '.' +
           QByteArray::number(static_cast<qlonglong>(st.st_ctim.tv_nsec)) + '\n';
}

// True when the file was closed cleanly and is as it was left. The mark is taken in any case: an
// end that is not clean from now on leaves none, and an opening that cannot take it (the folder
// cannot be written) does not rely on it.
bool takeCleanMark(const QString& path) {
    const QString markPath = cleanMarkPath(path);
    if (NothingAt(markPath)) {
        return false;
    }
    constexpr qint64 kMarkBytes = 128;
    const std::optional<QByteArray> mark = ReadRegularFile(markPath, kMarkBytes);
    const bool removed = QFile::remove(markPath);
    if (!mark || !removed) {
        return false;
    }
    const QByteArray now = cleanMarkOf(path);
    return !now.isEmpty() && *mark == now;
}

void leaveCleanMark(const QString& path) {
    const QByteArray mark = cleanMarkOf(path);
    if (mark.isEmpty() || !writeOwnFile(cleanMarkPath(path), mark)) {
        WriteLog(
            QStringLiteral("[ApriDatabase] the clean close cannot be marked: the file will "
                           "be checked whole at the next start"));
    }
}

// The file the program connection holds when it was opened whole; empty otherwise.
QString& openedPath() {
    static QString path;
    return path;
}

// A file made by this very opening holds nothing to lose yet: its schema is written without
// waiting for the disk (a journal, its folder and the file flushed, four waits at the first
// start), and the connection then flushes as it did before, for every record written after.
// A machine that stops meanwhile leaves a file not closed cleanly, checked whole at the next start.
class FlushesHeldWhileNew {
  public:
    FlushesHeldWhileNew(QSqlDatabase& db, bool fileIsNew) : db_(db) {
        if (!fileIsNew) {
            return;
        }
        QSqlQuery query(db_);
        kept_ = pragmaValue(query, QStringLiteral("synchronous"));
        if (kept_ >= 0 && !query.exec(QStringLiteral("PRAGMA synchronous = OFF"))) {
            kept_ = -1;
        }
    }
    ~FlushesHeldWhileNew() {
        if (kept_ < 0) {
            return;
        }
        QSqlQuery query(db_);
        static_cast<void>(query.exec(QStringLiteral("PRAGMA synchronous = %1").arg(kept_)));
    }
    FlushesHeldWhileNew(const FlushesHeldWhileNew&) = delete;
    FlushesHeldWhileNew& operator=(const FlushesHeldWhileNew&) = delete;

  private:
    QSqlDatabase& db_;
    qint64 kept_ = -1;
};

bool createSchema(QSqlDatabase& db, bool fileIsNew, QString* errorText) {
    const FlushesHeldWhileNew flushes(db, fileIsNew);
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
    // Checked whole and rewritten: the opening need not read it whole once more.
    if (ok) {
        leaveCleanMark(path);
    }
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
    const bool fileIsNew = NothingAt(path);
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
    // keeps locked is refused as in use, not as damaged. The whole file is read only after an
    // end that was not clean (or when it changed since): otherwise start-up would grow with the
    // data log. What start-up reads (header, schema, the tables' roots and ends) is read always.
    const bool closedClean = takeCleanMark(path);
    if (const QString why = closedClean ? damageAtStart(db) : damage(db); !why.isEmpty()) {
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
    if (!current && !createSchema(db, fileIsNew, errorText)) {
        db.close();
        return false;
    }
    OpenDataLogBacklog(path);
    openedPath() = path;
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
    // Closed with every transaction ended: the next opening need not read the whole file.
    if (const QString path = std::exchange(openedPath(), QString()); !path.isEmpty()) {
        leaveCleanMark(path);
    }
}

}  // namespace pelm
