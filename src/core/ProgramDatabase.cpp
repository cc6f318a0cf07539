#include "core/ProgramDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include "base/DebugLog.h"
#include "datalog/DataLogTable.h"

namespace pelm {

namespace {

constexpr const char* CompactConnection = "pelm-compact";

// The schema version kept in the file's user_version.
constexpr int SchemaVersion = 1;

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

bool createSchema(QSqlDatabase& db, QString* errorText) {
    if (!db.transaction()) {
        if (errorText != nullptr) {
            *errorText = db.lastError().text();
        }
        return false;
    }
    QSqlQuery query(db);
    for (const QString& statement : schemaStatements()) {
        if (!query.exec(statement)) {
            if (errorText != nullptr) {
                *errorText = query.lastError().text();
            }
            query.finish();
            db.rollback();
            return false;
        }
    }
    query.finish();
    if (!db.commit()) {
        if (errorText != nullptr) {
            *errorText = db.lastError().text();
        }
        return false;
    }
    return true;
}

}  // namespace

QString ProgramDatabasePath(const QString& userDataDir) {
    return QDir(userDataDir).filePath(QStringLiteral("pelm.db"));
}

bool CompactProgramDatabase(const QString& path) {
    if (!QFileInfo::exists(path)) {
        return false;
    }
    bool ok = false;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(CompactConnection));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            ok = query.exec(QStringLiteral("VACUUM"));
            if (!ok) {
                WriteLog(QStringLiteral("[ApriDatabase] compaction failed: ") +
                         query.lastError().text());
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
    QSqlDatabase db =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(ProgramDbConnection));
    db.setDatabaseName(path);
    if (!db.open()) {
        if (errorText != nullptr) {
            *errorText = db.lastError().text();
        }
        return false;
    }
    if (!createSchema(db, errorText)) {
        db.close();
        return false;
    }
    return true;
}

void CloseProgramDatabase() {
    if (!QSqlDatabase::contains(QLatin1String(ProgramDbConnection))) {
        return;
    }
    {
        QSqlDatabase db = QSqlDatabase::database(QLatin1String(ProgramDbConnection), false);
        db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(ProgramDbConnection));
}

}  // namespace pelm
