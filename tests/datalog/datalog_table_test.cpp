#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimeZone>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "LocalZone.h"
#include "base/EventPump.h"
#include "base/ProgramDb.h"
#include "core/PhoneBookModel.h"
#include "core/ProgramDatabase.h"
#include "datalog/DataLogBacklogFile.h"
#include "datalog/DataLogExportRows.h"
#include "datalog/DataLogGridModel.h"
#include "datalog/DataLogTable.h"
#include "datalog/PeriodText.h"
#include "state/LogSettings.h"
#include "support/FakeClock.h"
#include "support/FifoInPlace.h"
#include "support/LockHolder.h"
#include "support/LogCapture.h"
#include "support/RecordingPrompts.h"
#include "support/TempDir.h"
#include "support/TextDatabase.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

// A log window as the table upkeep sees it.
class FakeLogWindow final : public DataLogWindow {
  public:
    DataLogPeriod period{true, {}, {}};
    QString caption;
    int refreshes = 0;
    int closed = 0;

    DataLogPeriod shownPeriod() const override { return period; }
    void setLogCaption(const QString& text) override { caption = text; }
    void refreshGrid() override { ++refreshes; }
    void closeForRebuild() override { ++closed; }
};

class FakeGraphWindow final : public DataLogReaderWindow {
  public:
    int closed = 0;
    void closeForRebuild() override { ++closed; }
};

class DataLogTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        LogSettings = {};
        DiscardLogTableChanges();
        ASSERT_TRUE(OpenProgramDatabase(ProgramDatabasePath(dir.path())));
    }

    void TearDown() override {
        setDataLogWindow(nullptr);
        setDataLogGraphWindow(nullptr);
        DiscardLogTableChanges();
        LogSettings = {};
        CloseProgramDatabase();
        CloseTextDatabase();
    }

    // Items 1 to n of slot 1, entries 1 to n, with a table of n value fields.
    void startWithItems(int n) {
        for (int k = 1; k <= n; ++k) {
            ASSERT_TRUE(AddLogItem(1, static_cast<int16_t>(k)));
        }
        RicreaTabellaLog();
        ASSERT_EQ(DataLogFieldCount(), 3 + n);
    }

    // Each record's values "r<record>i<item>" for the items 1 to n.
    void addRecords(int records, int n,
                    const QDateTime& first = QDateTime(QDate(2026, 12, 13), QTime(8, 0))) {
        for (int r = 1; r <= records; ++r) {
            QStringList values;
            for (int k = 1; k <= n; ++k) {
                values << QStringLiteral("r%1i%2").arg(r).arg(k);
            }
            ASSERT_TRUE(AppendDataLogRecord(first.addSecs(60 * (r - 1)), values));
        }
    }

    // The log started afresh with items 1 to n and that many records, then the file held by
    // another program that reads it, and the program giving up on it at once.
    void startAgainWhileAnotherProgramReads(int n, int records, test::LockHolder& lock) {
        SvuotaDataLog();
        LogSettings = {};
        ASSERT_NO_FATAL_FAILURE(startWithItems(n));
        ASSERT_NO_FATAL_FAILURE(addRecords(records, n));
        ASSERT_TRUE(lock.hold(ProgramDatabasePath(dir.path()), "read"));
        ASSERT_NO_FATAL_FAILURE(stopWaitingForTheFile());
    }

    // The program's connection gives up at once on a file another program holds, instead of
    // waiting for it.
    static void stopWaitingForTheFile() {
        QSqlQuery noWait(LogDb());
        ASSERT_TRUE(noWait.exec(QStringLiteral("PRAGMA busy_timeout = 0")));
        noWait.finish();
    }

    // Runs the step while another connection to the program's database holds a read
    // transaction on DataLog, then lets the reader go. A fatal failure inside the step still
    // lets the reader go first; callers wrap it in ASSERT_NO_FATAL_FAILURE.
    template <typename Step>
    void whileAnotherConnectionReads(Step&& step) {
        {
            QSqlDatabase other =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
            other.setDatabaseName(ProgramDatabasePath(dir.path()));
            other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
            ASSERT_TRUE(other.open());
            ASSERT_TRUE(other.transaction());
            QSqlQuery reading(other);
            ASSERT_TRUE(reading.exec(QStringLiteral("SELECT * FROM DataLog")) && reading.next());
            std::forward<Step>(step)();
            reading.finish();
            other.rollback();
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    }

    // Every record's value fields, in Date order ("-" for no value).
    static std::vector<QStringList> values() {
        std::vector<QStringList> rows;
        QSqlQuery query = SelectDataLog({true, {}, {}});
        while (query.next()) {
            QStringList row;
            for (int p = 3; p < query.record().count(); ++p) {
                row << (query.value(p).isNull() ? QStringLiteral("-") : query.value(p).toString());
            }
            rows.push_back(row);
        }
        return rows;
    }

    test::TempDir dir;
    test::RecordingPrompts asked;
};

TEST_F(DataLogTableTest, AddingItemsAppendsEmptyFields) {
    startWithItems(2);
    addRecords(2, 2);
    ASSERT_TRUE(AddLogItem(2, 7));
    EXPECT_EQ(LogTableChanges, 1);
    RicreaTabellaLog();
    EXPECT_EQ(LogTableChanges, 0);
    EXPECT_EQ(DataLogFieldNames(), (QStringList{"ID", "Date", "Time", "Data1", "Data2", "Data3"}));
    EXPECT_EQ(values(), (std::vector<QStringList>{{"r1i1", "r1i2", "-"}, {"r2i1", "r2i2", "-"}}));
}

TEST_F(DataLogTableTest, MissingFieldsAreAddedForTheItems) {
    // Five value fields and eight items: only Data6 to Data8 are made.
    startWithItems(5);
    addRecords(1, 5);
    LogSettings.ItemCount = 8;
    DiscardLogTableChanges();
    LogTableChanges = 1;
    RicreaTabellaLog();
    EXPECT_EQ(DataLogFieldCount(), 11);
    EXPECT_EQ(values(),
              (std::vector<QStringList>{{"r1i1", "r1i2", "r1i3", "r1i4", "r1i5", "-", "-", "-"}}));
}

TEST_F(DataLogTableTest, RemovingAnItemKeepsTheOtherValues) {
    startWithItems(4);
    addRecords(2, 4);
    RemoveLogItem(2);
    EXPECT_EQ(LogSettings.ItemCount, 3);
    EXPECT_EQ(LogSettings.Items[2].Entry, 3);
    EXPECT_EQ(LogSettings.Items[3].Entry, 4);
    EXPECT_EQ(LogSettings.Items[4].Slot, 0);
    ASSERT_TRUE(AddLogItem(3, 9));
    RicreaTabellaLog();
    EXPECT_EQ(DataLogFieldCount(), 3 + 4);
    EXPECT_EQ(values(), (std::vector<QStringList>{{"r1i1", "r1i3", "r1i4", "-"},
                                                  {"r2i1", "r2i3", "r2i4", "-"}}));
    // New records go on after the highest key given before.
    addRecords(1, 4);
    QSqlQuery query(LogDb());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT MAX(ID) FROM DataLog")) && query.next());
    EXPECT_EQ(query.value(0).toInt(), 3);
}

// Empty items (damaged settings lines leave them in their places) that the removal of the last
// item leaves last go with it: the settings file would read the list back without them. The
// fields of the table follow the items in use: the first item keeps its values, an item added
// later takes none of an empty item's, and a sample fills every field.
TEST_F(DataLogTableTest, RemovingTheLastItemDropsTheEmptyItemsBeforeIt) {
    startWithItems(4);
    addRecords(2, 4);
    LogSettings.Items[2] = {};
    LogSettings.Items[3] = {};
    RemoveLogItem(4);
    EXPECT_EQ(LogSettings.ItemCount, 1);
    EXPECT_EQ(LogSettings.Items[1].Entry, 1);
    ASSERT_TRUE(AddLogItem(2, 9));
    RicreaTabellaLog();
    EXPECT_EQ(DataLogFieldCount(), 3 + 2);
    addRecords(1, 2, QDateTime(QDate(2026, 12, 14), QTime(8, 0)));
    EXPECT_EQ(values(), (std::vector<QStringList>{{"r1i1", "-"}, {"r2i1", "-"}, {"r1i1", "r1i2"}}));
}

TEST_F(DataLogTableTest, RemovingEveryItemAndStartingAgainKeepsNoOldValues) {
    startWithItems(3);
    addRecords(1, 3);
    ClearLogItems();
    ASSERT_TRUE(AddLogItem(1, 1));
    RicreaTabellaLog();
    EXPECT_EQ(values(), (std::vector<QStringList>{{"-"}}));
}

TEST_F(DataLogTableTest, FullRebuildAndNoChange) {
    startWithItems(3);
    addRecords(1, 3);
    FakeLogWindow log;
    FakeGraphWindow graph;
    setDataLogWindow(&log);
    setDataLogGraphWindow(&graph);
    // Nothing asked: nothing changes and both windows stay open.
    RicreaTabellaLog();
    EXPECT_EQ(log.closed + graph.closed, 0);
    EXPECT_EQ(dataLogWindow(), &log);
    // Flags 1 and 2 together rebuild every value field; with no item only the three fields
    // stay, and the windows are closed first.
    LogSettings.ItemCount = 0;
    LogTableChanges = 3;
    RicreaTabellaLog();
    EXPECT_EQ(log.closed, 1);
    EXPECT_EQ(graph.closed, 1);
    EXPECT_EQ(dataLogWindow(), nullptr);
    EXPECT_EQ(DataLogFieldNames(), (QStringList{"ID", "Date", "Time"}));
    EXPECT_EQ(CountDataLog({true, {}, {}}), 1);
    // The index on the date survives the rebuild.
    QSqlQuery query(LogDb());
    ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA index_list(DataLog)")));
    QStringList indexes;
    while (query.next()) {
        indexes << query.value(1).toString();
    }
    EXPECT_TRUE(indexes.contains(QStringLiteral("DataLog_Date")));
}

TEST_F(DataLogTableTest, RebuildIsAllOrNothing) {
    startWithItems(3);
    addRecords(2, 3);
    RemoveLogItem(1);
    ASSERT_NO_FATAL_FAILURE(stopWaitingForTheFile());
    // Another connection reading the file keeps the rebuild from being committed.
    ASSERT_NO_FATAL_FAILURE(whileAnotherConnectionReads([] { RicreaTabellaLog(); }));
    EXPECT_EQ(asked.messages(), 1);
    EXPECT_EQ(DataLogFieldCount(), 6);
    EXPECT_EQ(values(),
              (std::vector<QStringList>{{"r1i1", "r1i2", "r1i3"}, {"r2i1", "r2i2", "r2i3"}}));
    // The change is still pending and goes through once the reader has gone.
    EXPECT_NE(LogTableChanges, 0);
    RicreaTabellaLog();
    EXPECT_EQ(values(), (std::vector<QStringList>{{"r1i2", "r1i3"}, {"r2i2", "r2i3"}}));
}

// A removal the database refused at the options window's OK is already in the settings: the
// plan of which field goes where is owed to the table. A later Cancel in the options window
// forgets only its own edits; the owed rebuild still goes through once the database is free,
// and a sample taken meanwhile with the new item list lands in the new fields.
TEST_F(DataLogTableTest, ARebuildTheDatabaseRefusedIsNotForgottenByALaterCancel) {
    startWithItems(3);
    addRecords(2, 3);
    RemoveLogItem(1);
    ASSERT_NO_FATAL_FAILURE(stopWaitingForTheFile());
    ASSERT_NO_FATAL_FAILURE(whileAnotherConnectionReads([] {
        RicreaTabellaLog();  // the OK of the options window
        ASSERT_EQ(DataLogFieldCount(), 6) << "the rebuild was refused";
        // A sample of the new item list (entries 2 and 3) waits for the database.
        ASSERT_TRUE(KeepDataLogRecord(QDateTime(QDate(2026, 12, 13), QTime(9, 0)),
                                      {QStringLiteral("r3i2"), QStringLiteral("r3i3")}));
        // The options window opened again and left with Cancel.
        DiscardLogTableChanges();
    }));
    ASSERT_NE(LogTableChanges, 0) << "the owed rebuild was forgotten";
    QString error;
    ASSERT_TRUE(ApplyLogTableChanges(&error)) << error.toStdString();
    EXPECT_EQ(values(),
              (std::vector<QStringList>{{"r1i2", "r1i3"}, {"r2i2", "r2i3"}, {"r3i2", "r3i3"}}));
    // Once it went through, a Cancel has nothing left to keep.
    DiscardLogTableChanges();
    EXPECT_EQ(LogTableChanges, 0);
}

// A removal the database refused at the options window's OK (another program reads the file),
// with a sample of the new item list waiting, when the program ends: the change goes through
// with the sample at the end when the file is free again by then; while the other program still
// holds it, both are kept beside the database, the operator is told, and the next start
// completes them. Either way no value lands under another item's field.
TEST_F(DataLogTableTest, ARebuildTheDatabaseRefusedIsNotLostAtTheProgramsEnd) {
    ASSERT_TRUE(OpenTextDatabaseIn(QStringLiteral(PELM_DATA_BUILD_DIR)));
    for (const bool heldAtTheEnd : {false, true}) {
        SCOPED_TRACE(heldAtTheEnd ? "still held at the end" : "free at the end");
        const QString path = ProgramDatabasePath(dir.path());
        test::LockHolder lock;
        ASSERT_NO_FATAL_FAILURE(startAgainWhileAnotherProgramReads(3, 2, lock));
        asked.shown.clear();
        RemoveLogItem(1);
        RicreaTabellaLog();  // the OK of the options window: the settings hold items 2 and 3
        ASSERT_EQ(DataLogFieldCount(), 6) << "the rebuild was refused";
        ASSERT_TRUE(KeepDataLogRecord(QDateTime(QDate(2026, 12, 13), QTime(9, 0)),
                                      {QStringLiteral("r3i2"), QStringLiteral("r3i3")}));
        if (!heldAtTheEnd) {
            ASSERT_TRUE(lock.release());
        }
        CloseProgramDatabase();  // the program's end
        if (heldAtTheEnd) {
            ASSERT_EQ(asked.messages(), 2);
            EXPECT_TRUE(asked.shown.back().text.contains(DataLogBacklogPath(path)))
                << asked.shown.back().text.toStdString();
            ASSERT_TRUE(lock.release());
        } else {
            EXPECT_EQ(asked.messages(), 1) << "only the refusal at the options window's OK";
        }
        // The next start: the settings read back hold the new item list.
        ASSERT_TRUE(OpenProgramDatabase(path));
        EXPECT_EQ(DataLogFieldCount(), 5);
        EXPECT_EQ(values(),
                  (std::vector<QStringList>{{"r1i2", "r1i3"}, {"r2i2", "r2i3"}, {"r3i2", "r3i3"}}));
        EXPECT_EQ(LogTableChanges, 0);
        EXPECT_EQ(WaitingDataLogRecords(), 0);
        EXPECT_FALSE(QFile::exists(DataLogBacklogPath(path))) << "nothing may be stored twice";
        // A third start finds nothing more to do.
        CloseProgramDatabase();
        ASSERT_TRUE(OpenProgramDatabase(path));
        EXPECT_EQ(values().size(), 3U);
    }
}

// Two edits of the item list while another program reads the file: items 1 and 2, the options
// window's OK adds item 3 (refused: the change is owed), a sample of items 1 to 3 waits, a
// second OK removes item 1 (refused again). Once the file is free, or at the next start when it
// is still held at the program's end, the sample's values go to the fields of the same items:
// those of items 2 and 3, the value of item 1 (no longer logged) dropped.
TEST_F(DataLogTableTest, ASampleWaitingThroughTwoRefusedEditsKeepsItsValuesUnderItsItems) {
    ASSERT_TRUE(OpenTextDatabaseIn(QStringLiteral(PELM_DATA_BUILD_DIR)));
    for (const bool heldAtTheEnd : {false, true}) {
        SCOPED_TRACE(heldAtTheEnd ? "still held at the end" : "free before the end");
        const QString path = ProgramDatabasePath(dir.path());
        test::LockHolder lock;
        ASSERT_NO_FATAL_FAILURE(startAgainWhileAnotherProgramReads(2, 1, lock));
        ASSERT_TRUE(AddLogItem(1, 3));
        RicreaTabellaLog();
        ASSERT_EQ(DataLogFieldCount(), 5) << "the first change was refused";
        ASSERT_TRUE(KeepDataLogRecord(
            QDateTime(QDate(2026, 12, 13), QTime(9, 0)),
            {QStringLiteral("s2i1"), QStringLiteral("s2i2"), QStringLiteral("s2i3")}));
        RemoveLogItem(1);
        RicreaTabellaLog();
        ASSERT_EQ(DataLogFieldCount(), 5) << "the second change was refused";
        if (heldAtTheEnd) {
            CloseProgramDatabase();
            ASSERT_TRUE(lock.release());
            ASSERT_TRUE(OpenProgramDatabase(path));
        } else {
            ASSERT_TRUE(lock.release());
            QString error;
            ASSERT_TRUE(StoreWaitingDataLogRecords(&error)) << error.toStdString();
        }
        EXPECT_EQ(values(), (std::vector<QStringList>{{"r1i2", "-"}, {"s2i2", "s2i3"}}));
        EXPECT_EQ(WaitingDataLogRecords(), 0);
        EXPECT_EQ(LogTableChanges, 0);
    }
}

// The program killed while samples wait for a file another program holds, with or without a
// change of the value fields owed: nothing of its closing runs, yet the next start stores every
// waiting sample under its own items, and only once.
TEST_F(DataLogTableTest, WaitingSamplesOutliveAKill) {
    ASSERT_TRUE(OpenTextDatabaseIn(QStringLiteral(PELM_DATA_BUILD_DIR)));
    for (const bool owed : {false, true}) {
        SCOPED_TRACE(owed ? "a removal owed" : "samples only");
        const QString path = ProgramDatabasePath(dir.path());
        test::LockHolder lock;
        ASSERT_NO_FATAL_FAILURE(startAgainWhileAnotherProgramReads(2, 1, lock));
        QStringList sample{QStringLiteral("s2i1"), QStringLiteral("s2i2")};
        if (owed) {
            RemoveLogItem(1);
            RicreaTabellaLog();  // the options window's OK: refused
            ASSERT_EQ(DataLogFieldCount(), 5) << "the rebuild was refused";
            sample = QStringList{QStringLiteral("s2i2")};
        }
        ASSERT_TRUE(KeepDataLogRecord(QDateTime(QDate(2026, 12, 13), QTime(9, 0)), sample));
        QString error;
        ASSERT_FALSE(StoreWaitingDataLogRecords(&error));
        // The kill: what the program held in memory is gone, and no closing path runs.
        ResetDataLogUpkeep();
        ASSERT_TRUE(lock.release());
        CloseProgramDatabase();
        ASSERT_TRUE(OpenProgramDatabase(path));  // the next start
        if (owed) {
            EXPECT_EQ(values(), (std::vector<QStringList>{{"r1i2"}, {"s2i2"}}));
        } else {
            EXPECT_EQ(values(), (std::vector<QStringList>{{"r1i1", "r1i2"}, {"s2i1", "s2i2"}}));
        }
        EXPECT_EQ(WaitingDataLogRecords(), 0);
        EXPECT_FALSE(QFile::exists(DataLogBacklogPath(path))) << "nothing may be stored twice";
    }
}

// The program killed after the database took the waiting samples (and the owed change) but
// before the kept file followed: the next start finds the file as it was before the commit, and
// still stores nothing twice, nor applies the change again.
TEST_F(DataLogTableTest, AKeptFileThatOutlivesTheCommitStoresNothingTwice) {
    ASSERT_TRUE(OpenTextDatabaseIn(QStringLiteral(PELM_DATA_BUILD_DIR)));
    for (const bool owed : {false, true}) {
        SCOPED_TRACE(owed ? "a removal owed" : "samples only");
        const QString path = ProgramDatabasePath(dir.path());
        const QString kept = DataLogBacklogPath(path);
        test::LockHolder lock;
        ASSERT_NO_FATAL_FAILURE(startAgainWhileAnotherProgramReads(2, 1, lock));
        QStringList sample{QStringLiteral("s2i1"), QStringLiteral("s2i2")};
        if (owed) {
            RemoveLogItem(1);
            RicreaTabellaLog();  // the options window's OK: refused
            sample = QStringList{QStringLiteral("s2i2")};
        }
        ASSERT_TRUE(KeepDataLogRecord(QDateTime(QDate(2026, 12, 13), QTime(9, 0)), sample));
        ASSERT_FALSE(StoreWaitingDataLogRecords());
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray beforeTheCommit = file.readAll();
        file.close();
        ASSERT_TRUE(lock.release());
        ASSERT_TRUE(StoreWaitingDataLogRecords());
        const std::vector<QStringList> stored = values();
        ASSERT_FALSE(QFile::exists(kept));
        // The kill between the commit and the file's removal.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(beforeTheCommit), beforeTheCommit.size());
        file.close();
        ResetDataLogUpkeep();
        CloseProgramDatabase();
        ASSERT_TRUE(OpenProgramDatabase(path));  // the next start
        EXPECT_EQ(values(), stored);
        EXPECT_EQ(WaitingDataLogRecords(), 0);
        EXPECT_FALSE(QFile::exists(kept));
    }
}

// A sample the database takes at once is never written to the kept file: the file is written
// only for what has to wait.
TEST_F(DataLogTableTest, ASampleTheDatabaseTakesAtOnceIsNotWrittenToTheFile) {
    const test::LogCapture log;
    startWithItems(1);
    // A file that cannot be written: any attempt says so in the debug log.
    SetDataLogBacklogFile(dir.path() + QStringLiteral("/missing/DataLogWaiting.json"));
    ASSERT_TRUE(KeepDataLogRecord(QDateTime(QDate(2026, 12, 13), QTime(9, 0)), {"s1"}));
    ASSERT_TRUE(StoreWaitingDataLogRecords());
    EXPECT_EQ(values(), (std::vector<QStringList>{{"s1"}}));
    EXPECT_TRUE(log.lines(QStringLiteral("[DataLog] the waiting samples cannot be kept")).isEmpty())
        << log.all().join(QLatin1Char('\n')).toStdString();
}

// Each waiting sample costs the file its own line, whatever waits already: what the file held
// stays as it is and the new sample follows. A line cut short by a kill is not taken; the
// samples before it are.
TEST_F(DataLogTableTest, AWaitingSampleIsAppendedToTheKeptFile) {
    ASSERT_TRUE(OpenTextDatabaseIn(QStringLiteral(PELM_DATA_BUILD_DIR)));
    const QString path = ProgramDatabasePath(dir.path());
    const QString kept = DataLogBacklogPath(path);
    test::LockHolder lock;
    ASSERT_NO_FATAL_FAILURE(startAgainWhileAnotherProgramReads(16, 1, lock));
    QStringList sample;
    for (int k = 1; k <= 16; ++k) {
        sample << QStringLiteral("12345.67");
    }
    const QDateTime first(QDate(2026, 12, 13), QTime(9, 0));
    const auto fileBytes = [&kept] {
        QFile file(kept);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QByteArray before;
    for (int r = 0; r < 200; ++r) {
        before = fileBytes();
        ASSERT_TRUE(KeepDataLogRecord(first.addSecs(r), sample));
        ASSERT_FALSE(StoreWaitingDataLogRecords());
    }
    const QByteArray after = fileBytes();
    ASSERT_FALSE(before.isEmpty());
    EXPECT_TRUE(after.startsWith(before)) << "the file was written whole again";
    EXPECT_LT(after.size() - before.size(), 1024) << "more than the new sample was written";
    QString error;
    const std::optional<DataLogBacklog> read = LoadDataLogBacklog(kept, &error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(read->Records.size(), 200U);
    // The kill in the middle of the last sample's line.
    {
        QFile file(kept);
        ASSERT_TRUE(file.resize(after.size() - 20));
    }
    ResetDataLogUpkeep();
    ASSERT_TRUE(lock.release());
    CloseProgramDatabase();
    ASSERT_TRUE(OpenProgramDatabase(path));
    EXPECT_EQ(values().size(), 1U + 199U);
    EXPECT_FALSE(QFile::exists(kept));
}

// The owed change's flags are taken as the kept file gives them, or the file is refused with a
// reason: flags no writer makes are never read into another change (4 into none, 5 into 1).
TEST_F(DataLogTableTest, TheKeptChangeFlagsAreTakenAsTheFileGivesThem) {
    const QString kept = DataLogBacklogPath(ProgramDatabasePath(dir.path()));
    struct Case {
        const char* flags;
        int taken;  // -1: refused
    };
    const Case cases[] = {{"0", 0},   {"3", 3},    {"2", 2},      {"4", -1},    {"5", -1},
                          {"-1", -1}, {"1.5", -1}, {"\"1\"", -1}, {"true", -1}, {"null", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        {
            QFile file(kept);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(R"({"format":2,"records":[],"items":[[1,3]],"changes":)") +
                       c.flags + "}");
        }
        QString error;
        const std::optional<DataLogBacklog> read = LoadDataLogBacklog(kept, &error);
        if (c.taken < 0) {
            EXPECT_FALSE(read);
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        ASSERT_TRUE(read) << error.toStdString();
        EXPECT_EQ(read->Owed.Changes, c.taken);
    }
    QFile::remove(kept);
}

// A second program started on the same database (no controllers, say) does not share the kept
// file: the one that holds it keeps it; the other neither takes nor removes nor writes it, and
// what it cannot store waits in its memory only.
TEST_F(DataLogTableTest, OnlyTheProgramThatHoldsTheKeptFileKeepsOrRestoresIt) {
    ASSERT_TRUE(OpenTextDatabaseIn(QStringLiteral(PELM_DATA_BUILD_DIR)));
    startWithItems(1);
    addRecords(1, 1);
    const QString path = ProgramDatabasePath(dir.path());
    const QString kept = DataLogBacklogPath(path);
    CloseProgramDatabase();
    // The first program runs and keeps a sample in the file.
    QLockFile first(kept + QStringLiteral(".lock"));
    ASSERT_TRUE(first.tryLock(0));
    DataLogBacklog backlog;
    backlog.Records.push_back(
        {QDateTime(QDate(2026, 12, 13), QTime(9, 0)), {QStringLiteral("a1")}, false, {{1, 1}}});
    QString error;
    ASSERT_TRUE(SaveDataLogBacklog(kept, backlog, &error)) << error.toStdString();
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray firsts = file.readAll();
    file.close();
    const auto unchanged = [&] {
        QFile now(kept);
        return now.open(QIODevice::ReadOnly) && now.readAll() == firsts;
    };
    // The second one starts, and a sample of its own waits for a file another program holds.
    ASSERT_TRUE(OpenProgramDatabase(path));
    EXPECT_EQ(values(), (std::vector<QStringList>{{"r1i1"}}));
    EXPECT_TRUE(unchanged());
    {
        test::LockHolder lock;
        ASSERT_TRUE(lock.hold(path, "read"));
        ASSERT_NO_FATAL_FAILURE(stopWaitingForTheFile());
        ASSERT_TRUE(KeepDataLogRecord(QDateTime(QDate(2026, 12, 13), QTime(9, 5)), {"b1"}));
        ASSERT_FALSE(StoreWaitingDataLogRecords());
        EXPECT_TRUE(unchanged());
        ASSERT_TRUE(lock.release());
    }
    ASSERT_TRUE(StoreWaitingDataLogRecords());
    EXPECT_TRUE(unchanged()) << "the other program's file is not removed";
    CloseProgramDatabase();
    EXPECT_TRUE(unchanged());
    // The first one ends; its file is taken at the next start.
    first.unlock();
    ASSERT_TRUE(OpenProgramDatabase(path));
    EXPECT_EQ(values(), (std::vector<QStringList>{{"r1i1"}, {"a1"}, {"b1"}}));
    EXPECT_FALSE(QFile::exists(kept));
}

// The program that kept the file ends while a second one on the same database runs on: the
// second one finds the lock free at its next passes, yet the file is not its own to write over
// or remove; it is taken, with what the second one could not store, at the next start.
TEST_F(DataLogTableTest, AFileLeftByAProgramThatEndedIsNeitherOverwrittenNorRemovedByAnother) {
    startWithItems(1);
    addRecords(1, 1);
    const QString path = ProgramDatabasePath(dir.path());
    const QString kept = DataLogBacklogPath(path);
    CloseProgramDatabase();
    // The second program starts before the first one has a file.
    ASSERT_TRUE(OpenProgramDatabase(path));
    auto first = std::make_unique<QLockFile>(kept + QStringLiteral(".lock"));
    ASSERT_TRUE(first->tryLock(0));
    DataLogBacklog backlog;
    backlog.Records.push_back(
        {QDateTime(QDate(2026, 12, 13), QTime(9, 0)), {QStringLiteral("a1")}, false, {{1, 1}}});
    QString error;
    ASSERT_TRUE(SaveDataLogBacklog(kept, backlog, &error)) << error.toStdString();
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray firsts = file.readAll();
    file.close();
    const auto unchanged = [&] {
        QFile now(kept);
        return now.open(QIODevice::ReadOnly) && now.readAll() == firsts;
    };
    // The first one is killed: its lock comes free, its file stays.
    first.reset();
    {
        test::LockHolder lock;
        ASSERT_TRUE(lock.hold(path, "read"));
        ASSERT_NO_FATAL_FAILURE(stopWaitingForTheFile());
        ASSERT_TRUE(KeepDataLogRecord(QDateTime(QDate(2026, 12, 13), QTime(9, 5)), {"b1"}));
        ASSERT_FALSE(StoreWaitingDataLogRecords());
        EXPECT_TRUE(unchanged()) << "the file is not written over";
        ASSERT_TRUE(lock.release());
    }
    ASSERT_TRUE(StoreWaitingDataLogRecords());
    EXPECT_TRUE(unchanged()) << "the file is not removed";
    // What the second one could not store at its end is not written over the file either.
    {
        test::LockHolder lock;
        ASSERT_TRUE(lock.hold(path, "read"));
        ASSERT_NO_FATAL_FAILURE(stopWaitingForTheFile());
        ASSERT_TRUE(KeepDataLogRecord(QDateTime(QDate(2026, 12, 13), QTime(9, 10)), {"b2"}));
        ASSERT_FALSE(StoreWaitingDataLogRecords());
        ASSERT_TRUE(lock.release());
    }
    ASSERT_TRUE(StoreWaitingDataLogRecords());
    CloseProgramDatabase();
    EXPECT_TRUE(unchanged());
    ASSERT_TRUE(OpenProgramDatabase(path));
    EXPECT_EQ(values(), (std::vector<QStringList>{{"r1i1"}, {"a1"}, {"b1"}, {"b2"}}));
    EXPECT_FALSE(QFile::exists(kept));
}

// The file a run kept for the next start, found as a FIFO or far beyond any backlog's size:
// the start neither waits on it nor takes what it offers; it is put aside, never read again.
TEST_F(DataLogTableTest, AKeptBacklogThatIsNoRegularFileOfItsSizeIsPutAsideUntaken) {
    startWithItems(2);
    addRecords(1, 2);
    const QString path = ProgramDatabasePath(dir.path());
    const QString kept = DataLogBacklogPath(path);
    DataLogBacklog backlog;
    backlog.Records.push_back({QDateTime(QDate(2026, 12, 13), QTime(9, 0)),
                               {QStringLiteral("x1"), QStringLiteral("x2")},
                               false,
                               {{1, 1}, {1, 2}}});
    QString error;
    ASSERT_TRUE(SaveDataLogBacklog(kept, backlog, &error)) << error.toStdString();
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    file.close();
    ASSERT_TRUE(QFile::remove(kept));
    CloseProgramDatabase();

    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "beyond the size of any backlog");
        QFile::remove(kept + QStringLiteral(".unreadable"));
        std::optional<test::FifoInPlace> pipe;
        if (fifo) {
            pipe.emplace(kept, content);
            ASSERT_TRUE(pipe->made());
        } else {
            // Blanks are JSON's own: the padded file parses as the backlog it holds.
            QFile big(kept);
            ASSERT_TRUE(big.open(QIODevice::WriteOnly));
            ASSERT_TRUE(big.write(QByteArray(33 * 1024 * 1024, ' ')) > 0);
            ASSERT_TRUE(big.write(content) == content.size());
            big.close();
        }
        ASSERT_TRUE(OpenProgramDatabase(path));
        EXPECT_EQ(values(), (std::vector<QStringList>{{"r1i1", "r1i2"}}));
        EXPECT_EQ(WaitingDataLogRecords(), 0);
        EXPECT_FALSE(QFileInfo::exists(kept)) << "it would be read again at the next start";
        EXPECT_TRUE(QFileInfo::exists(kept + QStringLiteral(".unreadable")));
        CloseProgramDatabase();
    }
}

// A kept backlog that cannot be trusted (a form this program does not read, more values than
// the items its sample names, a moment no sample can have) is not stored: it is put aside under
// a name no earlier run's file has, and the operator is told where, once.
TEST_F(DataLogTableTest, AKeptBacklogThatCannotBeTrustedIsPutAsideAndTheOperatorTold) {
    ASSERT_TRUE(OpenTextDatabaseIn(QStringLiteral(PELM_DATA_BUILD_DIR)));
    startWithItems(2);
    addRecords(1, 2);
    const QString path = ProgramDatabasePath(dir.path());
    const QString kept = DataLogBacklogPath(path);
    CloseProgramDatabase();
    const QByteArray when =
        QByteArray::number(QDateTime(QDate(2026, 12, 13), QTime(9, 0)).toMSecsSinceEpoch());
    const QByteArray good = R"("items":[[1,1],[1,2]],"afterChange":false})";
    const struct {
        const char* what;
        QByteArray content;
    } cases[] = {
        {"a form of the file no longer read",
         R"({"records":[{"when":)" + when +
             R"(,"values":["x1","x2"],"afterChange":false}],"changes":0,"items":0})"},
        {"more values than items", R"({"format":2,"records":[{"when":)" + when +
                                       R"(,"values":["x1","x2","x3"],)" + good +
                                       R"(],"changes":0,"items":[]})"},
        {"a moment far beyond any sample's",
         R"({"format":2,"records":[{"when":1e300,"values":["x1","x2"],)" + good +
             R"(],"changes":0,"items":[]})"},
        {"a moment before 1970", R"({"format":2,"records":[{"when":-5e12,"values":["x1","x2"],)" +
                                     good + R"(],"changes":0,"items":[]})"},
    };
    // What an earlier run put aside stays as it is.
    const QString earlier = kept + QStringLiteral(".unreadable");
    {
        QFile file(earlier);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("earlier") == 7);
    }
    QStringList asides{earlier};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile file(kept);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(c.content), c.content.size());
        }
        asked.shown.clear();
        ASSERT_TRUE(OpenProgramDatabase(path));
        EXPECT_EQ(values(), (std::vector<QStringList>{{"r1i1", "r1i2"}}));
        EXPECT_EQ(WaitingDataLogRecords(), 0);
        EXPECT_FALSE(QFileInfo::exists(kept)) << "it would be read again at the next start";
        const QString aside = kept + QStringLiteral(".unreadable.%1").arg(asides.size() + 1);
        ASSERT_EQ(asked.messages(), 1) << "the operator is told once";
        EXPECT_TRUE(asked.shown.back().text.contains(kept) &&
                    asked.shown.back().text.contains(aside))
            << asked.shown.back().text.toStdString();
        QFile file(aside);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.content);
        asides << aside;
        CloseProgramDatabase();
    }
    QFile file(earlier);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "earlier");
}

// A kept backlog of more samples than may wait: the oldest go, and the debug log says how many.
TEST_F(DataLogTableTest, KeptSamplesBeyondTheCapAreDroppedWithALogLine) {
    const test::LogCapture log;
    DataLogBacklog backlog;
    const QDateTime first(QDate(2026, 12, 13), QTime(9, 0));
    for (int r = 0; r < MaxWaitingRecords + 3; ++r) {
        backlog.Records.push_back({first.addSecs(r), {QStringLiteral("x")}, false, {{1, 1}}});
    }
    RestoreDataLogBacklog(backlog);
    EXPECT_EQ(WaitingDataLogRecords(), MaxWaitingRecords);
    EXPECT_EQ(log.lines(QStringLiteral("[DataLog] 3 of the oldest kept data-log samples")).size(),
              1)
        << log.all().join(QLatin1Char('\n')).toStdString();
    ResetDataLogUpkeep();
}

TEST_F(DataLogTableTest, EmptyingTheTable) {
    startWithItems(4);
    addRecords(3, 4);
    LogSettings.ItemCount = 2;
    SvuotaDataLog();
    EXPECT_EQ(CountDataLog({true, {}, {}}), 0);
    EXPECT_EQ(DataLogFieldCount(), 5);
    EXPECT_EQ(LogTableChanges, 0);
}

TEST_F(DataLogTableTest, PurgeByDays) {
    test::FakeClock clock(QDateTime(QDate(2026, 12, 13), QTime(0, 30)));
    startWithItems(1);
    const QDateTime times[] = {
        QDateTime(QDate(2026, 11, 12), QTime(23, 59, 59)),
        QDateTime(QDate(2026, 11, 13), QTime(0, 0)),
        QDateTime(QDate(2026, 12, 12), QTime(23, 0)),
        QDateTime(QDate(2026, 12, 13), QTime(0, 10)),
    };
    for (const QDateTime& t : times) {
        ASSERT_TRUE(AppendDataLogRecord(t, {QStringLiteral("v")}));
    }
    FakeLogWindow log;
    setDataLogWindow(&log);
    EliminaLogVecchi(30);
    EXPECT_EQ(CountDataLog({true, {}, {}}), 3);
    EXPECT_EQ(log.refreshes, 1);
    // Zero days keeps today's records only.
    EliminaLogVecchi(0);
    EXPECT_EQ(CountDataLog({true, {}, {}}), 1);
}

// The purge runs inside the logger's pass: no window event (a Delete, an export) may run nested
// in it between its batches.
TEST_F(DataLogTableTest, APurgeOfManyBatchesProcessesNoWindowEvents) {
    class CountingPump final : public EventPump {
      public:
        int rounds = 0;
        CountingPump() { setEventPump(this); }
        ~CountingPump() override { setEventPump(nullptr); }
        CountingPump(const CountingPump&) = delete;
        CountingPump& operator=(const CountingPump&) = delete;

      protected:
        void pump() override { ++rounds; }
    };
    test::FakeClock clock(QDateTime(QDate(2026, 12, 13), QTime(0, 30)));
    startWithItems(1);
    ASSERT_TRUE(LogDb().transaction());
    const QDateTime old(QDate(2026, 10, 1), QTime(8, 0));
    for (int r = 0; r < 3 * PurgeBatchRows + 5; ++r) {
        ASSERT_TRUE(AppendDataLogRecord(old.addSecs(r), {QStringLiteral("v")}));
    }
    ASSERT_TRUE(
        AppendDataLogRecord(QDateTime(QDate(2026, 12, 13), QTime(0, 10)), {QStringLiteral("v")}));
    ASSERT_TRUE(LogDb().commit());
    const CountingPump pump;
    ASSERT_TRUE(PurgeDataLog(30));
    EXPECT_EQ(CountDataLog({true, {}, {}}), 1);
    EXPECT_EQ(pump.rounds, 0);
}

// Every writer of the program database while another program reads the file, so that no commit
// can go through: the transaction it cannot commit is rolled back, never left open on the
// connection. The samples taken meanwhile are stored once the reader lets go, the next write
// works, a writer that reports its work done did it for good (it stays done when the database
// is opened again), one that reports it refused changed nothing, and the file is free for other
// programs.
TEST_F(DataLogTableTest, EveryWriterEndsItsTransactionWhenAnotherProgramReadsTheFile) {
    test::FakeClock clock(QDateTime(QDate(2026, 12, 13), QTime(12, 0)));
    const QString path = ProgramDatabasePath(dir.path());
    constexpr qint64 kRecords = 20;
    struct Writer {
        const char* name;
        std::function<bool()> write;
        qint64 recordsIfDone;
        int phoneIfDone;
    };
    const auto firstIds = [] {
        std::vector<qint64> ids;
        QSqlQuery query(LogDb());
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT ID FROM DataLog ORDER BY ID LIMIT 3")));
        while (query.next()) {
            ids.push_back(query.value(0).toLongLong());
        }
        return ids;
    };
    std::vector<qint64> ids;
    QString error;
    const Writer writers[] = {
        {"a grid deletion", [&] { return DeleteDataLogRecords(ids); }, kRecords - 3, 2},
        {"a period deletion", [] { return DeleteDataLog(DefaultDataLogPeriod()); }, 10, 2},
        {"the purge", [] { return PurgeDataLog(30); }, 10, 2},
        {"the phone book's Cancel", [] { return PhoneBookModel().restore({}); }, kRecords, 0},
        {"a rebuild of the value fields",
         [&] { return AddLogItem(1, 2) && ApplyLogTableChanges(&error); }, kRecords, 2},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        DiscardLogTableChanges();
        LogSettings = {};
        SvuotaDataLog();
        ASSERT_NO_FATAL_FAILURE(startWithItems(1));
        for (int r = 0; r < kRecords; ++r) {
            const QDateTime when = r < 10 ? QDateTime(QDate(2026, 10, 1), QTime(8, 0, r))
                                          : QDateTime(QDate(2026, 12, 13), QTime(8, 0, r));
            ASSERT_TRUE(AppendDataLogRecord(when, {QStringLiteral("before")}));
        }
        {
            PhoneBookModel book;
            ASSERT_TRUE(book.restore({}));
            ASSERT_TRUE(book.add({0, "N", "North", "1", "1", ""}).has_value());
            ASSERT_TRUE(book.add({0, "S", "South", "2", "1", ""}).has_value());
        }
        ids = firstIds();
        asked.shown.clear();
        test::LockHolder lock;
        ASSERT_TRUE(lock.hold(path, "read"));
        ASSERT_NO_FATAL_FAILURE(stopWaitingForTheFile());
        const bool done = w.write();
        KeepDataLogRecord(clock.now(), {QStringLiteral("meanwhile")});
        EXPECT_FALSE(StoreWaitingDataLogRecords()) << "the reader holds the file";
        ASSERT_TRUE(lock.release());

        QString why;
        EXPECT_TRUE(StoreWaitingDataLogRecords(&why))
            << "the next write works: " << why.toStdString();
        EXPECT_EQ(WaitingDataLogRecords(), 0);
        {
            QSqlDatabase other =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(path);
            other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
            ASSERT_TRUE(other.open());
            QSqlQuery write(other);
            EXPECT_TRUE(write.exec(QStringLiteral("BEGIN IMMEDIATE")))
                << "the file is free: " << write.lastError().text().toStdString();
            EXPECT_TRUE(write.exec(QStringLiteral("ROLLBACK")));
            write.finish();
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));

        // What stands once the database is opened again, as at the next start.
        DiscardLogTableChanges();
        CloseProgramDatabase();
        ASSERT_TRUE(OpenProgramDatabase(path));
        QSqlQuery count(LogDb());
        ASSERT_TRUE(count.exec(QStringLiteral(
                        "SELECT SUM(Data1 = 'before'), SUM(Data1 = 'meanwhile') FROM DataLog")) &&
                    count.next());
        EXPECT_EQ(count.value(0).toLongLong(), done ? w.recordsIfDone : kRecords)
            << (done ? "reported done" : "reported refused");
        EXPECT_EQ(count.value(1).toLongLong(), 1) << "the sample taken meanwhile";
        count.finish();
        EXPECT_EQ(static_cast<int>(PhoneBookModel().entries().size()), done ? w.phoneIfDone : 2);
    }
}

TEST_F(DataLogTableTest, DeleteTheShownPeriodAfterConfirmation) {
    test::FakeClock clock(QDateTime(QDate(2026, 12, 13), QTime(12, 0)));
    startWithItems(1);
    addRecords(5, 1, QDateTime(QDate(2026, 12, 12), QTime(23, 58)));  // 23:58 .. 00:02
    FakeLogWindow log;
    log.period = {false, QDateTime(QDate(2026, 12, 12), QTime(23, 59)),
                  QDateTime(QDate(2026, 12, 13), QTime(0, 1))};
    setDataLogWindow(&log);
    // No: nothing goes.
    EXPECT_FALSE(CancellaLog(false));
    EXPECT_EQ(CountDataLog({true, {}, {}}), 5);
    ASSERT_EQ(asked.count(test::RecordingPrompts::Kind::Question), 1);
    EXPECT_TRUE(asked.shown.back().text.contains(QStringLiteral("3")));
    // Yes: both limits included.
    asked.answer(PromptAnswer::Yes);
    EXPECT_TRUE(CancellaLog(false));
    EXPECT_EQ(values(), (std::vector<QStringList>{{"r1i1"}, {"r5i1"}}));
    // "View all" shown: all records go, and the question names all of them.
    log.period = {true, {}, {}};
    asked.answer(PromptAnswer::Yes);
    EXPECT_TRUE(CancellaLog(false));
    EXPECT_TRUE(asked.shown.back().text.contains(QStringLiteral("2")));
    EXPECT_EQ(CountDataLog({true, {}, {}}), 0);
    // Nothing to delete: no question.
    const auto questions = asked.shown.size();
    EXPECT_TRUE(CancellaLog(true));
    EXPECT_EQ(asked.shown.size(), questions);
}

TEST_F(DataLogTableTest, DeleteAllNamesEveryRecordWhateverTheWindowShows) {
    test::FakeClock clock(QDateTime(QDate(2026, 12, 13), QTime(12, 0)));
    startWithItems(1);
    addRecords(4, 1, QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
    // No log window: its period would be today, which holds none of the records.
    asked.answer(PromptAnswer::Yes);
    EXPECT_TRUE(CancellaLog(true));
    ASSERT_EQ(asked.count(test::RecordingPrompts::Kind::Question), 1);
    EXPECT_TRUE(asked.shown.back().text.contains(QStringLiteral("4")));
    EXPECT_EQ(CountDataLog({true, {}, {}}), 0);
    // Without a window, "all false" deletes today's records only.
    addRecords(2, 1, QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
    addRecords(1, 1, QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    asked.answer(PromptAnswer::Yes);
    EXPECT_TRUE(CancellaLog(false));
    EXPECT_EQ(CountDataLog({true, {}, {}}), 2);
}

TEST_F(DataLogTableTest, DatesSortAndCompareAcrossTheDaylightSavingChange) {
    // 25 October 2026 in Rome: 03:00 summer time becomes 02:00 winter time, so the local
    // times 02:00 to 03:00 come twice.
    const QTimeZone rome("Europe/Rome");
    ASSERT_TRUE(rome.isValid());
    const QDateTime summer0230 = QDateTime::fromMSecsSinceEpoch(
        QDateTime(QDate(2026, 10, 25), QTime(0, 30), Qt::UTC).toMSecsSinceEpoch(), rome);
    const QDateTime summer0250 = summer0230.addSecs(20 * 60);
    const QDateTime winter0210 = summer0230.addSecs(40 * 60);
    ASSERT_EQ(summer0230.time(), QTime(2, 30));
    ASSERT_EQ(winter0210.time(), QTime(2, 10));
    startWithItems(1);
    for (const auto& [when, value] :
         {std::pair{winter0210, "winter 02:10"}, std::pair{summer0230, "summer 02:30"},
          std::pair{summer0250, "summer 02:50"}}) {
        ASSERT_TRUE(AppendDataLogRecord(when, {QLatin1String(value)}));
    }
    EXPECT_EQ(values(),
              (std::vector<QStringList>{{"summer 02:30"}, {"summer 02:50"}, {"winter 02:10"}}));
    // 02:40 summer time to 02:20 winter time is a period of 40 minutes.
    const DataLogPeriod period{false, summer0230.addSecs(600), winter0210.addSecs(600)};
    EXPECT_EQ(CountDataLog(period), 2);
    ASSERT_TRUE(DeleteDataLog(period));
    EXPECT_EQ(values(), (std::vector<QStringList>{{"summer 02:30"}}));
    EXPECT_EQ(DataLogDateTime(DataLogDateValue(summer0230)), summer0230);
}

TEST_F(DataLogTableTest, RefreshShowsTheRecordCount) {
    test::TempDir texts;
    const QString path = texts.file(QStringLiteral("translations.db"));
    ASSERT_TRUE(test::writeTextDatabase(path, {test::taggedRow(18, QStringLiteral("Data log")),
                                               test::taggedRow(210, QStringLiteral("records"))}));
    ASSERT_TRUE(OpenTextDatabase(path));
    SetLanguage(QStringLiteral("ENG"));
    startWithItems(1);
    FakeLogWindow log;
    setDataLogWindow(&log);
    QSqlDatabase db = LogDb();
    ASSERT_TRUE(db.transaction());
    addRecords(1234, 1);
    ASSERT_TRUE(db.commit());
    AggiornaLog();
    EXPECT_EQ(log.caption, QStringLiteral("ENG Data log - (1,234 ENG records)"));
    EXPECT_EQ(log.refreshes, 1);
    // An empty view shows its count too.
    log.period = {false, QDateTime(QDate(2000, 1, 1), QTime(0, 0)),
                  QDateTime(QDate(2000, 1, 2), QTime(0, 0))};
    AggiornaLog();
    EXPECT_EQ(log.caption, QStringLiteral("ENG Data log - (0 ENG records)"));
    EXPECT_EQ(asked.beeps(), 0);
}

TEST_F(DataLogTableTest, CaptionsAndValueWidth) {
    startWithItems(2);
    LeggoCaptionLog();
    EXPECT_EQ(LogCaptions, (QStringList{"ID", "Date", "Time", "Data1", "Data2"}));
    ASSERT_TRUE(AppendDataLogRecord(QDateTime::currentDateTime(),
                                    {QStringLiteral("12345678901234567890"), QString()}));
    EXPECT_EQ(values().back(), (QStringList{"1234567890123456", ""}));
    // More values than fields: refused, nothing written.
    EXPECT_FALSE(AppendDataLogRecord(QDateTime::currentDateTime(), {"1", "2", "3"}));
    EXPECT_EQ(CountDataLog({true, {}, {}}), 1);
}

TEST_F(DataLogTableTest, ItemListLimits) {
    for (int k = 1; k <= 64; ++k) {
        ASSERT_TRUE(AddLogItem(1, 1));
    }
    EXPECT_FALSE(AddLogItem(1, 1));
    EXPECT_EQ(LogSettings.ItemCount, 64);
    RemoveLogItem(0);
    RemoveLogItem(65);
    EXPECT_EQ(LogSettings.ItemCount, 64);
    RemoveLogItem(64);
    EXPECT_EQ(LogSettings.ItemCount, 63);
    EXPECT_EQ(LogSettings.Items[64].Slot, 0);
}

// The values of the records a period holds, as each reader of the table finds them: the count,
// the select, the log window's grid and the exports (which must all agree).
struct PeriodReaders {
    qint64 count = 0;
    QStringList selected;
    QStringList grid;
    QStringList exported;
};

PeriodReaders readPeriod(const DataLogPeriod& period) {
    PeriodReaders r;
    r.count = CountDataLog(period);
    QSqlQuery query = SelectDataLog(period);
    while (query.next()) {
        r.selected << query.value(QStringLiteral("Data1")).toString();
    }
    DataLogGridModel grid;
    if (grid.select(period)) {
        for (int row = 0; row < grid.rowCount(); ++row) {
            r.grid << grid.data(grid.index(row, 3), Qt::DisplayRole).toString();
        }
    }
    DataLogExportRows rows(period, 1);
    while (rows.next()) {
        r.exported << QString::fromUtf8(rows.value(1));
    }
    return r;
}

struct PeriodCase {
    const char* name;
    QDate fromDate;
    const char* from;
    QDate toDate;
    const char* to;
    QStringList held;
};

// Samples are stored to the millisecond but shown to the second: a period holds every sample
// shown with a date and time within its limits, both limits included.
TEST_F(DataLogTableTest, APeriodHoldsEverySampleShownWithinIt) {
    startWithItems(1);
    const QDate day(2026, 12, 13);
    const auto at = [&](const QDate& d, int h, int m, int s, int ms, const char* value) {
        ASSERT_TRUE(AppendDataLogRecord(QDateTime(d, QTime(h, m, s, ms)), {value}));
    };
    at(day.addDays(-1), 23, 59, 59, 999, "eve");
    at(day, 0, 0, 0, 300, "midnight");
    at(day, 10, 59, 59, 700, "before");
    at(day, 11, 0, 0, 0, "eleven");
    at(day, 12, 0, 0, 400, "noon");
    at(day, 12, 0, 1, 0, "after");
    at(day.addDays(1), 0, 0, 0, 300, "next midnight");
    const PeriodCase cases[] = {
        {"an hour ending at a sample's second",
         day,
         "11:00:00",
         day,
         "12:00:00",
         {"eleven", "noon"}},
        {"the default period",
         day,
         "00:00:00",
         day.addDays(1),
         "00:00:00",
         {"midnight", "before", "eleven", "noon", "after", "next midnight"}},
        {"one second", day, "12:00:00", day, "12:00:00", {"noon"}},
        {"up to the last second of the day before",
         day.addDays(-1),
         "00:00:00",
         day.addDays(-1),
         "23:59:59",
         {"eve"}},
    };
    for (const PeriodCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DataLogPeriod period{
            false, LocalMoment(c.fromDate, *ReadTimeOfDay(QString::fromLatin1(c.from))),
            LocalMoment(c.toDate, *ReadTimeOfDay(QString::fromLatin1(c.to)))};
        const PeriodReaders r = readPeriod(period);
        EXPECT_EQ(r.count, c.held.size());
        EXPECT_EQ(r.selected, c.held);
        EXPECT_EQ(r.grid, c.held);
        EXPECT_EQ(r.exported, c.held);
    }
    // Delete takes exactly what the period shows.
    FakeLogWindow log;
    log.period = {false, LocalMoment(day, QTime(11, 0)), LocalMoment(day, QTime(12, 0))};
    setDataLogWindow(&log);
    ASSERT_TRUE(OpenTextDatabaseIn(QStringLiteral(PELM_DATA_BUILD_DIR)));
    SetLanguage(QStringLiteral("ENG"));
    asked.answer(PromptAnswer::Yes);
    EXPECT_TRUE(CancellaLog(false));
    ASSERT_EQ(asked.count(test::RecordingPrompts::Kind::Question), 1);
    // The question names the records: their number and their period.
    EXPECT_TRUE(asked.shown.back().text.startsWith(
        QStringLiteral("Delete 2 records of every logged measure, from ") + ShortDateText(day) +
        QStringLiteral(" 11:00:00 to ") + ShortDateText(day) + QStringLiteral(" 12:00:00")))
        << asked.shown.back().text.toStdString();
    EXPECT_EQ(readPeriod({true, {}, {}}).selected,
              (QStringList{"eve", "midnight", "before", "after", "next midnight"}));
}

// When the clock falls back (Rome, 25 October 2026: 03:00 becomes 02:00 again) the hour from
// 02:00 is shown twice; a period within it holds the samples of both passes, in their order.
TEST_F(DataLogTableTest, APeriodInTheRepeatedHourHoldsBothPasses) {
    const test::LocalZone zone("Europe/Rome");
    startWithItems(1);
    const QDate day(2026, 10, 25);
    // 00:00 UTC is 02:00 summer time, 01:00 UTC 02:00 winter time.
    const auto utc = [&](int h, int m, const char* value) {
        ASSERT_TRUE(AppendDataLogRecord(QDateTime(day, QTime(h, m), Qt::UTC), {value}));
    };
    ASSERT_TRUE(AppendDataLogRecord(QDateTime(day.addDays(-1), QTime(23, 50), Qt::UTC), {"01:50"}));
    utc(0, 10, "02:10 first");
    utc(0, 50, "02:50 first");
    utc(1, 10, "02:10 second");
    utc(1, 50, "02:50 second");
    utc(2, 10, "03:10");
    const PeriodCase cases[] = {
        {"the repeated hour",
         day,
         "02:00:00",
         day,
         "02:59:59",
         {"02:10 first", "02:50 first", "02:10 second", "02:50 second"}},
        {"the second half of it",
         day,
         "02:30:00",
         day,
         "02:59:59",
         {"02:50 first", "02:50 second"}},
        {"ending in it",
         day,
         "01:00:00",
         day,
         "02:20:00",
         {"01:50", "02:10 first", "02:10 second"}},
        {"starting in it",
         day,
         "02:20:00",
         day,
         "04:00:00",
         {"02:50 first", "02:50 second", "03:10"}},
        {"around it",
         day,
         "02:00:00",
         day,
         "03:00:00",
         {"02:10 first", "02:50 first", "02:10 second", "02:50 second"}},
    };
    for (const PeriodCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DataLogPeriod period{
            false, LocalMoment(c.fromDate, *ReadTimeOfDay(QString::fromLatin1(c.from))),
            LocalMoment(c.toDate, *ReadTimeOfDay(QString::fromLatin1(c.to)))};
        const PeriodReaders r = readPeriod(period);
        EXPECT_EQ(r.count, c.held.size());
        EXPECT_EQ(r.selected, c.held);
        EXPECT_EQ(r.grid, c.held);
        EXPECT_EQ(r.exported, c.held);
    }
}

// A link that leads nowhere in the waiting file's place (a drive not mounted, a file moved away)
// is no file to write: the samples that wait for a database another program holds are never
// written where it points, outside the program's folder, and each is stored once when the
// database comes free.
TEST_F(DataLogTableTest, WaitingSamplesAreNeverWrittenThroughALinkToNothingAtTheKeptFile) {
    ASSERT_TRUE(OpenTextDatabaseIn(QStringLiteral(PELM_DATA_BUILD_DIR)));
    const QString path = ProgramDatabasePath(dir.path());
    const QString kept = DataLogBacklogPath(path);
    const test::TempDir elsewhere;
    const QString target = elsewhere.file(QStringLiteral("DataLogWaiting.json"));
    test::LockHolder lock;
    ASSERT_NO_FATAL_FAILURE(startAgainWhileAnotherProgramReads(1, 1, lock));
    ASSERT_TRUE(QFile::link(target, kept));
    const QDateTime first(QDate(2026, 12, 13), QTime(9, 0));
    for (int r = 0; r < 3; ++r) {
        ASSERT_TRUE(KeepDataLogRecord(first.addSecs(r), {QStringLiteral("s%1").arg(r)}));
        EXPECT_FALSE(StoreWaitingDataLogRecords());
    }
    EXPECT_FALSE(QFileInfo::exists(target))
        << "the waiting samples were written through the link, outside the program's folder";
    EXPECT_TRUE(QFileInfo(kept).isSymLink()) << "the link in the file's place was replaced";
    ASSERT_TRUE(lock.release());
    EXPECT_TRUE(StoreWaitingDataLogRecords());
    ResetDataLogUpkeep();
    CloseProgramDatabase();
    ASSERT_TRUE(OpenProgramDatabase(path));
    EXPECT_EQ(values(), (std::vector<QStringList>{{"r1i1"}, {"s0"}, {"s1"}, {"s2"}}))
        << "a sample was lost or stored twice";
    EXPECT_FALSE(QFileInfo::exists(target)) << "the samples were left outside the program's folder";
}

}  // namespace
}  // namespace pelm
