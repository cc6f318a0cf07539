#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <functional>
#include <memory>

#include "base/ProgramDb.h"
#include "core/ProgramDatabase.h"
#include "datalog/DataLogTable.h"
#include "support/FifoInPlace.h"
#include "support/LockHolder.h"
#include "support/TempDir.h"

namespace pelm {
namespace {

class ProgramDatabaseTest : public ::testing::Test {
  protected:
    void TearDown() override { CloseProgramDatabase(); }

    [[nodiscard]] QString path() const { return ProgramDatabasePath(dir.path()); }

    test::TempDir dir;
};

TEST_F(ProgramDatabaseTest, CreatedFromTheSchemaWhenMissing) {
    ASSERT_FALSE(QFileInfo::exists(path()));
    QString error;
    ASSERT_TRUE(OpenProgramDatabase(path(), &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path()));
    EXPECT_EQ(DataLogFieldNames(), (QStringList{"ID", "Date", "Time"}));
    const QSqlRecord dial = LogDb().record(QStringLiteral("Dial"));
    QStringList fields;
    for (int p = 0; p < dial.count(); ++p) {
        fields << dial.fieldName(p);
    }
    EXPECT_EQ(fields, (QStringList{"ID", "Code", "Desc", "Tel", "Stat", "Page"}));
    QSqlQuery query(LogDb());
    ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA user_version")) && query.next());
    EXPECT_EQ(query.value(0).toInt(), 1);
}

// A new file's schema goes without flushes; what is written afterwards is flushed as in a file
// that stood before.
TEST_F(ProgramDatabaseTest, ANewFileFlushesAfterItsSchemaAsOneThatStood) {
    const auto synchronous = [] {
        QSqlQuery query(LogDb());
        return query.exec(QStringLiteral("PRAGMA synchronous")) && query.next()
                   ? query.value(0).toInt()
                   : -1;
    };
    ASSERT_TRUE(OpenProgramDatabase(path()));
    const int whenNew = synchronous();
    CloseProgramDatabase();
    ASSERT_TRUE(OpenProgramDatabase(path()));
    const int whenStood = synchronous();
    EXPECT_GT(whenStood, 0);
    EXPECT_EQ(whenNew, whenStood);
}

TEST_F(ProgramDatabaseTest, ReopeningKeepsTheRecordsAndCompactionKeepsThemToo) {
    ASSERT_TRUE(OpenProgramDatabase(path()));
    {
        QSqlQuery query(LogDb());
        ASSERT_TRUE(query.prepare(
            QStringLiteral("INSERT INTO Dial (Code, \"Desc\", Tel, Stat) VALUES (?, ?, ?, ?)")));
        query.addBindValue(QStringLiteral("S1"));
        query.addBindValue(QStringLiteral("Station 'north'"));
        query.addBindValue(QStringLiteral("0123456"));
        query.addBindValue(2);
        ASSERT_TRUE(query.exec());
        ASSERT_TRUE(LogDb().transaction());
        for (int i = 0; i < 10000; ++i) {
            ASSERT_TRUE(AppendDataLogRecord(QDateTime::currentDateTime(), {}));
        }
        ASSERT_TRUE(LogDb().commit());
        ASSERT_TRUE(query.exec(QStringLiteral("DELETE FROM DataLog WHERE ID > 10")));
    }
    CloseProgramDatabase();
    const qint64 before = QFileInfo(path()).size();
    EXPECT_TRUE(CompactProgramDatabase(path()));
    EXPECT_LT(QFileInfo(path()).size(), before);
    ASSERT_TRUE(OpenProgramDatabase(path()));
    EXPECT_EQ(CountDataLog({true, {}, {}}), 10);
    QSqlQuery query(LogDb());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT \"Desc\", Stat FROM Dial")) && query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("Station 'north'"));
    EXPECT_EQ(query.value(1).toInt(), 2);
}

TEST_F(ProgramDatabaseTest, ACompactionRunsOnlyWhenFreePagesAreALargePartOfTheFile) {
    struct Case {
        qint64 pages;
        qint64 free;
        bool pays;
    };
    // The last case: a small file is not worth rewriting, however empty.
    const Case cases[] = {
        {100000, 0, false}, {100000, 24999, false}, {100000, 25000, true}, {200, 63, false},
        {200, 64, true},    {70, 65, true},         {60, 60, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompactionPays(c.pages, c.free), c.pays) << c.pages << " " << c.free;
    }
    // A full data log with nothing deleted is left as it is.
    ASSERT_TRUE(OpenProgramDatabase(path()));
    ASSERT_TRUE(LogDb().transaction());
    for (int i = 0; i < 10000; ++i) {
        ASSERT_TRUE(AppendDataLogRecord(QDateTime::currentDateTime(), {}));
    }
    ASSERT_TRUE(LogDb().commit());
    CloseProgramDatabase();
    const QDateTime written = QFileInfo(path()).lastModified();
    const qint64 size = QFileInfo(path()).size();
    EXPECT_FALSE(CompactProgramDatabase(path()));
    EXPECT_EQ(QFileInfo(path()).lastModified(), written);
    EXPECT_EQ(QFileInfo(path()).size(), size);
}

TEST_F(ProgramDatabaseTest, FilesThatAreNoDatabase) {
    // Nothing to compact: nothing is made.
    EXPECT_FALSE(CompactProgramDatabase(path()));
    EXPECT_FALSE(QFileInfo::exists(path()));
    // A file that is not a database is refused with a reason, and left as it was.
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray junk(4096, 'j');
    file.write(junk);
    file.close();
    EXPECT_FALSE(CompactProgramDatabase(path()));
    QString error;
    EXPECT_FALSE(OpenProgramDatabase(path(), &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), junk);
    // A folder that does not exist.
    EXPECT_FALSE(OpenProgramDatabase(dir.file(QStringLiteral("no/such/pelm.db")), &error));
}

// A file of the program's schema version that lacks a table of it (made by hand, damaged) is
// refused with the table named, rather than opened to fail on every data-log sample.
// What is no regular file in the database's place (a FIFO would hang the first read for ever) is
// neither compacted nor opened: the opening is refused with the reason, and the thing is left as
// it is.
TEST_F(ProgramDatabaseTest, WhatIsNoRegularFileIsRefusedBeforeTheDatabaseTouchesIt) {
    std::unique_ptr<test::FifoInPlace> fifo;
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;
    };
    const Case cases[] = {
        {"a folder", [&] { ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pelm.db"))); },
         "a folder, not a file"},
        {"a FIFO",
         [&] {
             fifo = std::make_unique<test::FifoInPlace>(path(), QByteArray(4096, '\0'));
             ASSERT_TRUE(fifo->made());
         },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        EXPECT_FALSE(CompactProgramDatabase(path()));
        QString error;
        EXPECT_FALSE(OpenProgramDatabase(path(), &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        EXPECT_TRUE(QFileInfo::exists(path()));
        EXPECT_FALSE(QFileInfo(path()).isFile());
        fifo.reset();
        QDir(dir.path()).rmdir(QStringLiteral("pelm.db"));
    }
}

// A FIFO beside a sound file, where SQLite looks for the file's journal, write-ahead log or
// shared memory, is refused as one in the file's place, without being opened: the first read of
// it would hang start-up for ever.
TEST_F(ProgramDatabaseTest, AFifoInACompanionsPlaceIsRefusedBeforeTheDatabaseTouchesIt) {
    ASSERT_TRUE(OpenProgramDatabase(path()));
    CloseProgramDatabase();
    for (const char* companion : {"-journal", "-wal", "-shm"}) {
        SCOPED_TRACE(companion);
        const QString fifoPath = path() + QLatin1String(companion);
        const test::FifoInPlace fifo(fifoPath, QByteArray(4096, '\x01'));
        ASSERT_TRUE(fifo.made());
        EXPECT_FALSE(CompactProgramDatabase(path()));
        QString error;
        EXPECT_FALSE(OpenProgramDatabase(path(), &error));
        EXPECT_TRUE(error.contains(fifoPath)) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String("not a regular file"))) << error.toStdString();
    }
}

TEST_F(ProgramDatabaseTest, AFileOfTheSchemaVersionWithoutItsTablesIsRefused) {
    ASSERT_TRUE(OpenProgramDatabase(path()));
    {
        QSqlDatabase db = QSqlDatabase::database(QLatin1String(ProgramDbConnection));
        QSqlQuery drop(db);
        ASSERT_TRUE(drop.exec(QStringLiteral("DROP TABLE DataLog")));
    }
    CloseProgramDatabase();
    QString error;
    EXPECT_FALSE(OpenProgramDatabase(path(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("DataLog"))) << error.toStdString();
    CloseProgramDatabase();
}

// A file whose data-log table stands but lacks the fields every sample is stored in (made by
// hand, or by another program under this name): of the schema's version, or older, so that the
// opening's CREATE ... IF NOT EXISTS keeps the table as it is. Either the opening refuses it with
// a reason, or a sample goes in; opened to fail on every sample, the samples only pile
// up in memory and in the backlog beside it, and the operator hears nothing.
TEST_F(ProgramDatabaseTest, ADataLogTableWithoutTheFieldsOfASampleIsRefusedOrTakesSamples) {
    for (const int version : {1, 0}) {
        SCOPED_TRACE(version);
        QFile::remove(path());
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe-shape"));
            db.setDatabaseName(path());
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            for (const QString& statement :
                 {QStringLiteral("CREATE TABLE DataLog (ID INTEGER PRIMARY KEY, Stamp TEXT, "
                                 "Hour TEXT, Value1 TEXT)"),
                  QStringLiteral("CREATE TABLE Dial (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                 "Code VARCHAR(8), \"Desc\" VARCHAR(50), Tel VARCHAR(50), "
                                 "Stat INTEGER, Page TEXT)"),
                  QStringLiteral("PRAGMA user_version = %1").arg(version)}) {
                ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
            }
            query.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("probe-shape"));
        QString error;
        const bool opened = OpenProgramDatabase(path(), &error);
        if (opened) {
            QString why;
            EXPECT_TRUE(AppendDataLogRecord(QDateTime(QDate(2026, 1, 5), QTime(8, 0)), {}, &why))
                << "opened, yet takes no sample: " << why.toStdString();
        } else {
            EXPECT_FALSE(error.isEmpty());
        }
        CloseProgramDatabase();
    }
}

// A table that stands without the fields the program reads and writes by name (the data log's
// fixed and value fields, the phone book's): the opening refuses the file, naming the table and
// what it lacks, and writes nothing to it, whatever version it claims.
TEST_F(ProgramDatabaseTest, ATableWithoutItsFieldsIsRefusedNamingWhatItLacks) {
    const QString dial = QStringLiteral(
        "CREATE TABLE Dial (ID INTEGER PRIMARY KEY AUTOINCREMENT, Code VARCHAR(8), "
        "\"Desc\" VARCHAR(50), Tel VARCHAR(50), Stat INTEGER, Page TEXT)");
    const QString dataLog = QStringLiteral(
        "CREATE TABLE DataLog (ID INTEGER PRIMARY KEY AUTOINCREMENT, Date INTEGER, "
        "Time TEXT, Data1 TEXT)");
    const struct {
        const char* name;
        QStringList tables;
        QString said;
    } cases[] = {
        {"phone book without its number and page",
         {dataLog, QStringLiteral("CREATE TABLE Dial (ID INTEGER PRIMARY KEY, Code TEXT, "
                                  "\"Desc\" TEXT, Stat INTEGER)")},
         QStringLiteral("Dial lacks its fields Tel, Page")},
        {"data log whose value field has another name",
         {QStringLiteral("CREATE TABLE DataLog (ID INTEGER PRIMARY KEY, Date INTEGER, Time TEXT, "
                         "Data1 TEXT, V2 TEXT)"),
          dial},
         QStringLiteral("DataLog lacks its fields Data2")},
    };
    for (const auto& c : cases) {
        for (const int version : {1, 0}) {
            SCOPED_TRACE(testing::Message() << c.name << ", version " << version);
            QFile::remove(path());
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                            QStringLiteral("probe-fields"));
                db.setDatabaseName(path());
                ASSERT_TRUE(db.open());
                QSqlQuery query(db);
                for (const QString& statement :
                     c.tables +
                         QStringList{QStringLiteral("PRAGMA user_version = %1").arg(version)}) {
                    ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
                }
                query.finish();
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("probe-fields"));
            QFile file(path());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray before = file.readAll();
            file.close();
            QString error;
            EXPECT_FALSE(OpenProgramDatabase(path(), &error));
            EXPECT_TRUE(error.contains(c.said)) << error.toStdString();
            CloseProgramDatabase();
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), before);
        }
    }
}

// A file of the schema's version, its tables present, whose pages are damaged: refused at the
// opening with the damage said, rather than opened to fail on every count and sample of the
// data log; neither the opening nor the compaction (its free pages would pay) writes to it.
TEST_F(ProgramDatabaseTest, ADamagedFileIsRefusedAndLeftAsItIs) {
    qint64 pageSize = 0;
    qint64 rootPage = 0;
    ASSERT_TRUE(OpenProgramDatabase(path()));
    {
        ASSERT_TRUE(LogDb().transaction());
        for (int i = 0; i < 10000; ++i) {
            ASSERT_TRUE(AppendDataLogRecord(QDateTime::currentDateTime(), {}));
        }
        ASSERT_TRUE(LogDb().commit());
        QSqlQuery query(LogDb());
        ASSERT_TRUE(query.exec(QStringLiteral("DELETE FROM DataLog WHERE ID > 10")));
        ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA page_size")) && query.next());
        pageSize = query.value(0).toLongLong();
        ASSERT_TRUE(query.exec(QStringLiteral(
                        "SELECT rootpage FROM sqlite_master WHERE name = 'DataLog'")) &&
                    query.next());
        rootPage = query.value(0).toLongLong();
    }
    CloseProgramDatabase();
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The data log's root page loses its kind: no b-tree page has kind 0xFF.
    ASSERT_TRUE(file.seek((rootPage - 1) * pageSize));
    ASSERT_EQ(file.write("\xFF", 1), 1);
    ASSERT_TRUE(file.seek(0));
    const QByteArray damaged = file.readAll();
    file.close();

    EXPECT_FALSE(CompactProgramDatabase(path()));
    QString error;
    EXPECT_FALSE(OpenProgramDatabase(path(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("damaged"))) << error.toStdString();
    CloseProgramDatabase();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == damaged) << "the damaged file was written";
    EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral("-journal")));
}

// Another program keeps the file locked past the busy time-out while pelm starts: the file is
// refused as in use by another program, never called damaged, and is left as it is.
TEST_F(ProgramDatabaseTest, AFileAnotherProgramKeepsLockedIsInUseNotDamaged) {
    ASSERT_TRUE(OpenProgramDatabase(path()));
    ASSERT_TRUE(AppendDataLogRecord(QDateTime::currentDateTime(), {}));
    CloseProgramDatabase();
    test::LockHolder lock;
    ASSERT_TRUE(lock.hold(path(), "write"));
    QString error;
    EXPECT_FALSE(OpenProgramDatabase(path(), &error));
    EXPECT_FALSE(error.contains(QStringLiteral("damaged"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("in use by another program"))) << error.toStdString();
    CloseProgramDatabase();
    ASSERT_TRUE(lock.release());
    ASSERT_TRUE(OpenProgramDatabase(path(), &error)) << error.toStdString();
    EXPECT_EQ(CountDataLog({true, {}, {}}), 1);
}

}  // namespace
}  // namespace pelm
