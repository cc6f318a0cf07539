// The periodic logger against simulated controllers: when a sample is due, how each value
// type is decoded and formatted, and what a record holds when instruments are absent or fail.
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>

#include <cmath>
#include <optional>

#include "DataLogFixture.h"
#include "base/ProgramDb.h"
#include "base/WallClockSync.h"
#include "datalog/PeriodText.h"
#include "link/ModBusQuery.h"
#include "sim/SimFault.h"
#include "state/QueryOk.h"
#include "support/FileSizeLimit.h"
#include "support/LockHolder.h"
#include "support/LogCapture.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

using sim::Family;
using test::DataLogFixture;

class LoggerTest : public DataLogFixture {
  protected:
    // One logged item, 30 days kept, and one record a day for the last 60 days; the moment now.
    QDateTime sixtyDaysOfRecords() {
        device(1, Family::Pelm)->setRegister32(0x1000, 5);
        defineMeasure(1, 1, 0x1000, 0, 0, QStringLiteral("V"));
        logItems({{1, 1}});
        LogSettings.Days = 30;
        const QDateTime now = sim.clock.now();
        for (int d = 60; d >= 1; --d) {
            EXPECT_TRUE(AppendDataLogRecord(now.addDays(-d), {QStringLiteral("old")}));
        }
        return now;
    }
};

TEST_F(LoggerTest, ASampleIsDueOnlyAfterMoreThanTheInterval) {
    device(1, Family::Pelm)->setRegister32(0x1000, 2301);
    defineMeasure(1, 1, 0x1000, 0, 1, QStringLiteral("V"));
    logItems({{1, 1}});
    struct Step {
        double second;
        int16_t interval;
        size_t records;
    };
    // 8 s after start is not more than 10 s; 10.5 s is. Then 10 s later is not; 20.6 is.
    // With an interval of 0 any time that has passed is enough, none is not.
    const Step steps[] = {{8.0, 10, 0}, {10.5, 10, 1}, {20.5, 10, 1}, {20.6, 10, 2},
                          {20.7, 0, 3}, {20.7, 0, 3},  {21.0, 0, 4}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.second);
        LogSettings.Interval = s.interval;
        at(s.second);
        sampleAndLook();
        EXPECT_EQ(records().size(), s.records);
    }
    EXPECT_EQ(records().front(), QStringList{"230.1"});
}

struct ValueCase {
    const char* name;
    Family family;
    uint8_t valueType;
    int decimals;
    const char* unit;
    quint32 raw;
    const char* stored;
    const char* shownUnit;
};

// Values as stored: the scaled value with the item's pattern, power units in k-units.
const ValueCase kValueCases[] = {
    {"unsigned 32", Family::Pelm, 0, 1, "V", 4000000000U, "400000000.0", "V"},
    {"Pelm sign and magnitude", Family::Pelm, 1, 1, "A", 0x80000064U, "-10.0", "A"},
    {"Tarv two's complement", Family::Tarv, 1, 1, "A", 0xFFFFFF9CU, "-10.0", "A"},
    {"Nesk two's complement", Family::Nesk, 1, 0, "A", 0xFFFFFFFFU, "-1", "A"},
    {"magnitude drops the sign", Family::Pelm, 2, 0, "", 0x81000005U, "5", ""},
    {"signed 24 bit", Family::Pelm, 3, 0, "", 0x80000007U, "-7", ""},
    {"power factor, no flag bits", Family::Pelm, 4, 2, "", 0x0000005FU, "0.95 IND", ""},
    {"power factor, a flag bit", Family::Pelm, 4, 2, "", 0x0100005FU, "0.95 CAP", ""},
    {"power factor, sign and flag", Family::Tarv, 4, 2, "", 0xC000005FU, "-0.95 CAP", ""},
    {"16 bit ignores the second register", Family::Pelm, 5, 0, "", 0x0007FFFFU, "7", ""},
    {"unknown type", Family::Pelm, 9, 0, "", 0x00000007U, "0", ""},
    {"W with no decimals", Family::Pelm, 0, 0, "W", 2500, "2.50", "kW"},
    {"VA with one decimal", Family::Tarv, 0, 1, "VA", 123456, "12.3", "kVA"},
    {"Var with two decimals", Family::Nesk, 1, 2, "Var", 0xFFFE1DC0U, "-1", "kVar"},
    {"var in another case stays", Family::Pelm, 0, 0, "var", 2500, "2500", "var"},
};

TEST_F(LoggerTest, ValuesAreDecodedWithTheirOwnFamilyAndFormatted) {
    // The current instrument is a Pelm; the items of other families keep their own encoding.
    CurrentInstrument.Slot = 1;
    device(1, Family::Pelm);
    device(2, Family::Tarv);
    device(3, Family::Nesk);
    InstrumentTable[1].DeviceType = 1;
    int n = 0;
    for (const ValueCase& c : kValueCases) {
        SCOPED_TRACE(c.name);
        const int slot = c.family == Family::Pelm ? 1 : c.family == Family::Tarv ? 2 : 3;
        const auto type = InstrumentTable[static_cast<size_t>(slot)].DeviceType;
        const int entry = 10 + n;
        const auto reg = static_cast<quint16>(0x1000 + 2 * n);
        defineMeasure(type, entry, reg, c.valueType, c.decimals, QString::fromLatin1(c.unit), 9);
        sim.engine.controller(slot)->setRegister32(reg, c.raw);
        LogSettings = {};
        DiscardLogTableChanges();
        logItems({{static_cast<int16_t>(slot), static_cast<int16_t>(entry)}});
        at(100.0 + 20.0 * n++);
        sampleAndLook();
        ASSERT_FALSE(records().empty());
        EXPECT_EQ(records().back(), QStringList{QString::fromLatin1(c.stored)});
        EXPECT_EQ(LogItemDisplay[1].Unit, QString::fromLatin1(c.shownUnit));
    }
}

TEST_F(LoggerTest, AbsentAndFailingInstrumentsLeaveTheirValuesEmpty) {
    for (int slot = 1; slot <= 3; ++slot) {
        device(slot, Family::Pelm)->setRegister32(0x1000, static_cast<quint32>(slot * 100));
    }
    defineMeasure(1, 1, 0x1000, 0, 0, QStringLiteral("V"));
    logItems({{1, 1}, {2, 1}, {3, 1}});

    // Slot 2 absent: it is not asked, and its value is the empty text.
    InstrumentTable[2].Present = 0;
    sim.engine.clearRequests();
    at(11);
    sampleAndLook();
    EXPECT_EQ(sim.engine.traces(), (QStringList{"1.4.4096.2", "3.4.4096.2"}));

    // Slot 2 present but failing: the others are still logged.
    InstrumentTable[2].Present = 1;
    sim.engine.controller(2)->addFault(sim::Fault::exception(2));
    at(22);
    sampleAndLook();

    // Every read failing: no record at all, and the next try waits for the interval.
    sim.engine.controller(1)->addFault(sim::Fault::exception(2));
    sim.engine.controller(3)->addFault(sim::Fault::exception(2));
    at(33);
    sampleAndLook();
    EXPECT_EQ(LastLogSample, 33.0);

    EXPECT_EQ(records(), (std::vector<QStringList>{{"100", "", "300"}, {"100", "", "300"}}));
}

TEST_F(LoggerTest, MissingValueFieldsAreAddedWithoutLosingEarlierValues) {
    device(1, Family::Pelm)->setRegister32(0x1000, 7);
    defineMeasure(1, 1, 0x1000, 0, 0, QStringLiteral("V"));
    logItems({{1, 1}});
    at(11);
    sampleAndLook();
    // A second item in the settings without its field (the options were never confirmed).
    LogSettings.ItemCount = 2;
    LogSettings.Items[2] = {1, 1};
    DiscardLogTableChanges();
    at(22);
    sampleAndLook();
    EXPECT_EQ(DataLogFieldCount(), 5);
    EXPECT_EQ(records(), (std::vector<QStringList>{{"7", "-"}, {"7", "7"}}));
}

TEST_F(LoggerTest, TheFirstSampleOfARunAndOfEachDayPurgesOldRecords) {
    device(1, Family::Pelm)->setRegister32(0x1000, 5);
    defineMeasure(1, 1, 0x1000, 0, 0, QStringLiteral("V"));
    logItems({{1, 1}});
    LogSettings.Days = 30;
    const QDateTime now = sim.clock.now();
    const auto old = [&](int days) {
        ASSERT_TRUE(AppendDataLogRecord(now.addDays(-days), {QStringLiteral("old")}));
    };
    old(40);
    old(1);  // the log runs up to yesterday
    at(11);
    sampleAndLook();
    EXPECT_EQ(records().size(), 2U);  // the 40-day-old record went

    old(40);
    at(22);
    sampleAndLook();
    EXPECT_EQ(records().size(), 4U);  // same day: no purge

    sim.clock.setNow(now.addDays(1));
    at(33);
    sampleAndLook();
    EXPECT_EQ(records().size(), 4U);  // a new day: purged again, then the new record
}

// A database that stops taking records, and takes them again when the refusal ends.
class Refusal {
  public:
    virtual ~Refusal() = default;
    virtual void begin() = 0;
    virtual void end() = 0;
};

// Every write is refused (as a read-only or locked file refuses it).
class ReadOnlyDatabase final : public Refusal {
  public:
    void begin() override { ASSERT_TRUE(QSqlQuery(LogDb()).exec("PRAGMA query_only = 1")); }
    void end() override { ASSERT_TRUE(QSqlQuery(LogDb()).exec("PRAGMA query_only = 0")); }
};

// The disk is full: no file may grow past one page, so not even the journal of a record can
// be written.
class FullDisk final : public Refusal {
  public:
    void begin() override { limit_.emplace(4096); }
    void end() override { limit_.reset(); }

  private:
    std::optional<test::FileSizeLimit> limit_;
};

TEST_F(LoggerTest, SamplesTheDatabaseRefusesWaitAndAreStoredWhenItTakesThemAgain) {
    device(1, Family::Pelm)->setRegister32(0x1000, 7);
    defineMeasure(1, 1, 0x1000, 0, 0, QStringLiteral("V"));
    logItems({{1, 1}});
    ReadOnlyDatabase readOnly;
    FullDisk full;
    struct Case {
        const char* name;
        Refusal* refusal;
        const char* error;  // what the refused statement says
        // An item added to the list (as a settings file of another run may hold it) whose
        // value field the table has yet to get: the refused statement is the field's.
        bool newField;
    };
    const Case cases[] = {{"read-only database", &readOnly, "readonly", false},
                          {"full disk", &full, "disk", false},
                          {"read-only database, a new field", &readOnly, "readonly", true},
                          {"full disk, a new field", &full, "disk", true}};
    double second = 0;
    const QString told = QStringLiteral("[RegistraLog] the database does not take the samples");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        sim.prompts.shown.clear();
        const auto sample = [&] {
            second += 11;
            at(second);
            sampleAndLook();
        };
        sample();  // stored
        const size_t stored = records().size();
        if (c.newField) {
            // As the settings read at start hold it, not an options window's unconfirmed edit.
            LogSettings.ItemCount = 2;
            LogSettings.Items[2] = {1, 1};
            DiscardLogTableChanges();
        }
        c.refusal->begin();
        for (int i = 0; i < 10; ++i) {
            sample();
        }
        c.refusal->end();
        EXPECT_EQ(records().size(), stored);
        // Told once, in the debug log, with the refused statement's own error; never with a
        // box that would hold the polling.
        const QStringList lines = log.lines(told);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].contains(QLatin1String(c.error), Qt::CaseInsensitive))
            << lines[0].toStdString();
        EXPECT_EQ(sim.prompts.shown.size(), 0U);

        // The next pass stores every waiting sample, in its order and with its own moment.
        at(second + 1);
        sampleAndLook();
        ASSERT_EQ(records().size(), stored + 10);
        EXPECT_EQ(records().back().size(), c.newField ? 2 : 1);
        EXPECT_EQ(records().back().front(), QStringLiteral("7"));
        EXPECT_EQ(log.lines(QStringLiteral("[RegistraLog] 10 waiting samples stored")).size(), 1);

        // A new refusal is told again.
        c.refusal->begin();
        sample();
        sample();
        c.refusal->end();
        EXPECT_EQ(log.lines(told).size(), 2);
        sample();
        EXPECT_EQ(records().size(), stored + 13);
        EXPECT_EQ(sim.prompts.shown.size(), 0U);
        if (c.newField) {
            RemoveLogItem(2);
            RicreaTabellaLog();
        }
    }
}

// Another program holds a lock on the database file: a reader (a second pelm exporting, a
// backup) keeps a record from being written, a writer keeps even the table from being read.
// The samples neither wait out the database's busy time-out in the poll pass nor get lost:
// they wait in memory and are stored in their order once the lock is gone.
TEST_F(LoggerTest, ALockAnotherProgramHoldsNeitherHoldsThePassNorLosesASample) {
    device(1, Family::Pelm)->setRegister32(0x1000, 7);
    defineMeasure(1, 1, 0x1000, 0, 0, QStringLiteral("V"));
    logItems({{1, 1}});
    double second = 0;
    const auto sample = [&] {
        second += 11;
        at(second);
        sampleAndLook();
    };
    sample();  // the day's purge is behind us
    // The connection's busy time-out made long: a pass that waited it out would take a minute,
    // far beyond any slowness of a busy machine.
    constexpr int kLongBusyMs = 60000;
    const auto busyTimeout = [] {
        QSqlQuery query(LogDb());
        return query.exec(QStringLiteral("PRAGMA busy_timeout")) && query.next()
                   ? query.value(0).toInt()
                   : -1;
    };
    {
        QSqlQuery query(LogDb());
        ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(kLongBusyMs)));
    }
    for (const char* kind : {"read", "write"}) {
        SCOPED_TRACE(kind);
        test::LogCapture log;
        sim.prompts.shown.clear();
        const size_t stored = records().size();
        test::LockHolder lock;
        ASSERT_TRUE(lock.hold(ProgramDatabasePath(dir.path()), kind));
        for (int i = 1; i <= 5; ++i) {
            sim.engine.controller(1)->setRegister32(0x1000, static_cast<quint32>(100 + i));
            QElapsedTimer pass;
            pass.start();
            sample();
            EXPECT_LT(pass.elapsed(), kLongBusyMs / 2) << "sample " << i << " waited for the lock";
            // The pass gives the connection its own time-out back for the other readers.
            EXPECT_EQ(busyTimeout(), kLongBusyMs) << "sample " << i;
        }
        EXPECT_EQ(sim.prompts.shown.size(), 0U) << "no box from the logger";
        const QStringList told =
            log.lines(QStringLiteral("[RegistraLog] the database does not take"));
        ASSERT_EQ(told.size(), 1);
        // The line names the real cause, in the database's words.
        EXPECT_TRUE(told[0].contains(QStringLiteral("database is locked")))
            << told[0].toStdString();
        EXPECT_TRUE(log.lines(QStringLiteral("[RegistraLog] the value fields")).isEmpty());
        ASSERT_TRUE(lock.release());
        at(second + 1);
        sampleAndLook();
        const std::vector<QStringList> rows = records();
        ASSERT_EQ(rows.size(), stored + 5);
        for (int i = 1; i <= 5; ++i) {
            EXPECT_EQ(rows[stored + static_cast<size_t>(i) - 1],
                      QStringList{QString::number(100 + i)});
        }
    }
}

// A rebuild of the value fields is owed (the database refused it) when another program takes
// the whole file: the samples wait, and the debug log names the lock, not the rebuild, as the
// reason; once the file is free the rebuild goes through and every sample is stored.
TEST_F(LoggerTest, ALockDuringAnOwedRebuildIsLoggedAsTheLock) {
    device(1, Family::Pelm)->setRegister32(0x1000, 7);
    defineMeasure(1, 1, 0x1000, 0, 0, QStringLiteral("V"));
    defineMeasure(1, 2, 0x1000, 0, 0, QStringLiteral("V"));
    logItems({{1, 1}, {1, 2}});
    at(11);
    sampleAndLook();
    // A change made in one go, which puts a table built anew in place of the old one.
    RemoveLogItem(1);
    QString made;
    ASSERT_TRUE(ApplyLogTableChanges(&made)) << made.toStdString();
    const QString path = ProgramDatabasePath(dir.path());
    {
        test::LockHolder reader;
        ASSERT_TRUE(reader.hold(path, "read"));
        const NoLockWait noWait;
        ASSERT_TRUE(AddLogItem(1, 1));
        QString error;
        ASSERT_FALSE(ApplyLogTableChanges(&error)) << "the reader keeps the change owed";
        ASSERT_TRUE(reader.release());
    }
    test::LogCapture log;
    test::LockHolder writer;
    ASSERT_TRUE(writer.hold(path, "write"));
    at(22);
    sampleAndLook();
    const QStringList told = log.lines(QStringLiteral("[RegistraLog]"));
    ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("database is locked"))) << told[0].toStdString();
    EXPECT_FALSE(told[0].contains(QStringLiteral("rebuilt"))) << told[0].toStdString();
    ASSERT_TRUE(writer.release());
    at(33);
    sampleAndLook();
    EXPECT_EQ(records().size(), 3U);
    EXPECT_EQ(DataLogFieldCount(), 5) << "the owed rebuild went through";
    // The sample that waited goes in at the pass that takes the next one; that one is held
    // until the look after it.
    EXPECT_TRUE(log.lines(QStringLiteral("[RegistraLog] 1 waiting samples stored")).size() == 1)
        << log.lines(QStringLiteral("[RegistraLog]")).join(QLatin1Char('|')).toStdString();
}

// A controller that stops answering costs one time-out per sample, not one per item: its
// reads end at its first request without an answer, while the items of the controllers that
// answer, listed before or after its own, are still read; the record is stamped when the first
// value was read.
TEST_F(LoggerTest, ASilentControllerEndsOnlyItsOwnReadsAndTheSampleIsStampedAtItsFirstValue) {
    sim::SimController* first = device(1, Family::Pelm);
    first->setRegister32(0x1000, 100);
    first->setRegister32(0x1002, 110);
    device(2, Family::Pelm)->setRegister32(0x1000, 200);
    device(3, Family::Pelm)->setRegister32(0x1000, 300);
    defineMeasure(1, 1, 0x1000, 0, 0, QStringLiteral("V"));
    defineMeasure(1, 2, 0x1002, 0, 0, QStringLiteral("A"));
    logItems({{1, 1}, {2, 1}, {2, 2}, {1, 2}, {2, 2}, {2, 1}, {3, 1}, {1, 1}});
    sim.engine.controller(2)->addFault(sim::Fault::silence());
    sim.engine.clearRequests();
    at(11);
    const QDateTime start = sim.clock.now();
    sampleAndLook();
    EXPECT_EQ(sim.engine.traces(),
              (QStringList{"1.4.4096.2", "2.4.4096.2", "1.4.4098.2", "3.4.4096.2", "1.4.4096.2"}))
        << "the silent controller is asked once, the others for every item";
    EXPECT_GE(sim.clock.now().toMSecsSinceEpoch() - start.toMSecsSinceEpoch(), 1000)
        << "the silence took its time-out";
    EXPECT_EQ(records(), (std::vector<QStringList>{{"100", "", "", "110", "", "", "300", "100"}}));
    QSqlQuery stamp(LogDb());
    ASSERT_TRUE(stamp.exec(QStringLiteral("SELECT Date FROM DataLog")) && stamp.next());
    EXPECT_LT(
        DataLogDateValue(DataLogDateTime(stamp.value(0).toLongLong())) - start.toMSecsSinceEpoch(),
        1000);

    // A refusal is an answer: the sample goes on past it.
    sim.engine.controller(2)->clearFaults();
    sim.engine.controller(2)->addFault(sim::Fault::exception(2));
    sim.engine.clearRequests();
    at(22);
    sampleAndLook();
    EXPECT_EQ(sim.engine.traces().size(), 8);
    EXPECT_EQ(records().back(), (QStringList{"100", "", "", "110", "", "", "300", "100"}));
}

// The sample and the silence count of the jobs hold one notion of an answer: a damaged reply is
// none, like silence, and ends the reads of its controller in the sample (the others' are read);
// a refusal is one, and the controller's next items are read.
TEST_F(LoggerTest, ADamagedReplyIsNoAnswerForTheSampleNorForTheJobs) {
    device(1, Family::Pelm)->setRegister32(0x1000, 100);
    device(2, Family::Pelm)->setRegister32(0x1000, 200);
    device(3, Family::Pelm)->setRegister32(0x1000, 300);
    defineMeasure(1, 1, 0x1000, 0, 0, QStringLiteral("V"));
    logItems({{1, 1}, {2, 1}, {3, 1}});
    struct Case {
        const char* name;
        sim::Fault fault;
        int requests;  // of the sample
        bool answered;
    };
    const Case cases[] = {
        {"silence", sim::Fault::silence(), 3, false},
        {"damaged", sim::Fault::badChecksum(), 3, false},
        {"refused", sim::Fault::exception(2), 3, true},
    };
    int second = 11;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.engine.controller(2)->clearFaults();
        sim.engine.controller(2)->addFault(c.fault);
        sim.engine.clearRequests();
        at(second);
        second += 11;
        sampleAndLook();
        EXPECT_EQ(sim.engine.traces().size(), c.requests);
        QueryOk = ModBusQuery(2, 4, 0x1000, 2);
        EXPECT_EQ(LastQueryUnanswered(), !c.answered);
        EXPECT_EQ(LastAnsweredRequest() == RequestsSent(), c.answered);
    }
}

// The purge keeps LogSettings.Days days of the log however the wall clock jumps: its today moves
// on only with the real time passed, and a log that ends long before the clock's today is
// counted from its own end.
TEST_F(LoggerTest, ThePurgeNeverDeletesMoreThanItsDaysWhenTheClockJumps) {
    const QDateTime now = sixtyDaysOfRecords();
    const auto left = [] { return CountDataLog({true, {}, {}}); };
    at(11);
    sampleAndLook();
    ASSERT_EQ(left(), 30 + 1) << "the first purge: 30 days kept, and the new sample";

    // The clock jumps a year ahead, a minute later: a new day for the purge, yet only a
    // minute has passed.
    sim.clock.setNow(now.addYears(1).addSecs(60));
    at(22);
    sampleAndLook();
    EXPECT_EQ(left(), 30 + 2);

    // A day really passes: one day more goes, no more.
    sim.clock.advance(24LL * 3600 * 1000);
    LastLogSample = 0;
    sampleAndLook();
    EXPECT_EQ(left(), 29 + 3);

    // A new run with the clock set a year ahead while the program was not running: the log
    // ends a day ago as the program counts it, so nothing of its last 30 days goes.
    ASSERT_TRUE(QSqlQuery(LogDb()).exec(QStringLiteral("DELETE FROM DataLog WHERE Date > ") +
                                        QString::number(DataLogDateValue(now.addDays(1)))));
    const qint64 before = left();
    ResetDataLogger();
    CloseProgramDatabase();
    ASSERT_TRUE(OpenProgramDatabase(ProgramDatabasePath(dir.path())));
    at(100000);
    sim.clock.setNow(now.addYears(2));
    sampleAndLook();
    EXPECT_EQ(left(), before + 1);
}

// Closed for 60 days with the clock kept right by a time source: the purge counts its days from
// the real date, at once and from then on, so that the log keeps 30 days and no more. Without the
// time source the same start counts from the log's end (the clock may have been set ahead).
TEST_F(LoggerTest, AfterTheProgramWasClosedThePurgeCountsFromTheRealDate) {
    struct Case {
        bool synchronized;
        qint64 left;  // of the 60 days of old records
    };
    // Without it, today is the day after the log's end: 30 of the 60 days go.
    const Case cases[] = {{true, 0}, {false, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.synchronized ? "a time source keeps the clock" : "no time source");
        at(1);
        ResetDataLogger();
        SvuotaDataLog();
        // Nothing kept of an earlier case's purge day (the table need not be there yet).
        static_cast<void>(QSqlQuery(LogDb()).exec(QStringLiteral("DELETE FROM DataLogPurge")));
        static_cast<void>(sixtyDaysOfRecords());
        // The last run ended 60 days ago.
        ASSERT_TRUE(QSqlQuery(LogDb()).exec(QStringLiteral("UPDATE DataLog SET Date = Date - %1")
                                                .arg(qint64{60} * 24 * 3600 * 1000)));
        CloseProgramDatabase();
        ASSERT_TRUE(OpenProgramDatabase(ProgramDatabasePath(dir.path())));
        ResetDataLogger();
        SetWallClockSynchronized(c.synchronized);
        at(11);
        sampleAndLook();
        const auto oldLeft = [] {
            QSqlQuery query(LogDb());
            return query.exec(QStringLiteral("SELECT COUNT(*) FROM DataLog WHERE Data1 = 'old'")) &&
                           query.next()
                       ? query.value(0).toLongLong()
                       : -1;
        };
        EXPECT_EQ(oldLeft(), c.left);
        EXPECT_EQ(CountDataLog({true, {}, {}}), c.left + 1) << "and the new sample";
        SetWallClockSynchronized(false);
    }
}

// On a machine whose clock no time source keeps, a start after a long close cannot tell a clock
// that is right from one set ahead while the program was not running: both read a date long after
// the log's end. Counting from that date would delete, on a clock set ahead, days the purge's rule
// keeps; so the purge counts from the day after the log's end and moves on only with the time the
// program runs. The days of the close stay in the log: at the first sample, ten days on and after
// a restart alike (the purge's today lags the clock by the time the program was closed). A time
// source, once it keeps the clock, ends the lag at the next sample.
TEST_F(LoggerTest, AfterALongCloseWithoutATimeSourceThePurgeKeepsTheDaysOfTheClose) {
    SetWallClockSynchronized(false);
    at(1);
    static_cast<void>(sixtyDaysOfRecords());
    // The last run ended 60 days ago.
    ASSERT_TRUE(QSqlQuery(LogDb()).exec(
        QStringLiteral("UPDATE DataLog SET Date = Date - %1").arg(qint64{60} * 24 * 3600 * 1000)));
    CloseProgramDatabase();
    ASSERT_TRUE(OpenProgramDatabase(ProgramDatabasePath(dir.path())));
    ResetDataLogger();
    const auto olderThanDays = [this](int days) {
        QSqlQuery query(LogDb());
        query.prepare(QStringLiteral("SELECT COUNT(*) FROM DataLog WHERE Date < ?"));
        query.addBindValue(DataLogDateValue(
            LocalMoment(sim.clock.now().toLocalTime().date().addDays(-days), QTime(0, 0))));
        return query.exec() && query.next() ? query.value(0).toLongLong() : -1;
    };
    at(11);
    sampleAndLook();
    EXPECT_EQ(olderThanDays(30), 30) << "at the first sample after the close";

    // Ten days on, the program running all along, then a restart.
    sim.clock.advance(10LL * 24 * 3600 * 1000);
    LastLogSample = 0;
    sampleAndLook();
    ResetDataLogger();
    CloseProgramDatabase();
    ASSERT_TRUE(OpenProgramDatabase(ProgramDatabasePath(dir.path())));
    sim.clock.advance(60 * 1000);
    LastLogSample = 0;
    sampleAndLook();
    // The ten days run took ten more of the old days, no more.
    EXPECT_EQ(olderThanDays(30), 20) << "ten days later and a restart";

    // A time source keeps the clock from now on: the next day's purge counts from the real date.
    SetWallClockSynchronized(true);
    sim.clock.advance(24LL * 3600 * 1000);
    LastLogSample = 0;
    sampleAndLook();
    EXPECT_EQ(olderThanDays(30), 0) << "once a time source keeps the clock";
    SetWallClockSynchronized(false);
}

// A run whose clock jumped a year ahead stamped its last samples with that clock. The next run,
// with the clock still ahead, counts the purge's today from where the last run left it, moved
// on by the time passed since, not from those samples: the log's last 30 days stay.
TEST_F(LoggerTest, ThePurgeAfterARestartCountsFromWhereTheLastRunLeftIt) {
    const QDateTime now = sixtyDaysOfRecords();
    const auto left = [] { return CountDataLog({true, {}, {}}); };
    at(11);
    sampleAndLook();
    ASSERT_EQ(left(), 30 + 1);
    // The clock jumps a year ahead; the next sample is stamped with it.
    sim.clock.setNow(now.addYears(1));
    at(22);
    sampleAndLook();
    ASSERT_EQ(left(), 30 + 2);
    // The program ends and starts again a minute later, the clock still a year ahead.
    ResetDataLogger();
    CloseProgramDatabase();
    ASSERT_TRUE(OpenProgramDatabase(ProgramDatabasePath(dir.path())));
    at(82);
    sampleAndLook();
    EXPECT_EQ(left(), 30 + 3);
}

// The options window holds an edit of the item list (item 1 removed), neither confirmed nor
// owed, when a sample is taken with the edited list. The sample waits for the window's end and
// goes in under its own items: after OK under the new fields, after Cancel under the fields of
// the items as they were (item 1's value empty, as it was not read); the values stored before
// stay under their items either way.
TEST_F(LoggerTest, ASampleTakenWhileTheOptionsHoldAnEditGoesInUnderItsOwnItems) {
    sim::SimController* pelm = device(1, Family::Pelm);
    for (int k = 1; k <= 3; ++k) {
        pelm->setRegister32(0x1000 + 2 * (k - 1), static_cast<quint32>(k));
        defineMeasure(1, k, 0x1000 + 2 * (k - 1), 0, 0, QStringLiteral("V"));
    }
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        LogSettings = {};
        DiscardLogTableChanges();
        SvuotaDataLog();
        ResetDataLogger();
        logItems({{1, 1}, {1, 2}, {1, 3}});
        at(11);
        sampleAndLook();
        ASSERT_EQ(records(), (std::vector<QStringList>{{"1", "2", "3"}}));
        const LogSettingsRecord stored = LogSettings;
        RemoveLogItem(1);  // the options window, still open
        at(22);
        sampleAndLook();
        if (ok) {
            RicreaTabellaLog();
        } else {
            LogSettings = stored;  // the settings read again
            DiscardLogTableChanges();
        }
        at(33);
        sampleAndLook();
        if (ok) {
            EXPECT_EQ(records(), (std::vector<QStringList>{{"2", "3"}, {"2", "3"}, {"2", "3"}}));
        } else {
            EXPECT_EQ(records(),
                      (std::vector<QStringList>{{"1", "2", "3"}, {"", "2", "3"}, {"1", "2", "3"}}));
        }
        EXPECT_EQ(WaitingDataLogRecords(), 0);
    }
}

// A removal refused at the options window's OK (another program read the file) is owed over
// more records than one step of the logger copies: its passes copy them a batch at a time, the
// sample taken meanwhile waiting, and the last one puts the new table in place with the sample
// under its items. A record the operator deletes while the copy goes on does not come back.
TEST_F(LoggerTest, AnOwedRebuildGoesOnABatchAtATime) {
    sim::SimController* pelm = device(1, Family::Pelm);
    for (int k = 1; k <= 3; ++k) {
        pelm->setRegister32(0x1000 + 2 * (k - 1), static_cast<quint32>(k));
        defineMeasure(1, k, 0x1000 + 2 * (k - 1), 0, 0, QStringLiteral("V"));
    }
    logItems({{1, 1}, {1, 2}, {1, 3}});
    constexpr int kRecords = 25000;
    const QDateTime first = sim.clock.now().addDays(-1);
    ASSERT_TRUE(LogDb().transaction());
    for (int r = 0; r < kRecords; ++r) {
        ASSERT_TRUE(AppendDataLogRecord(first.addSecs(r), {"a", "b", "c"}));
    }
    ASSERT_TRUE(LogDb().commit());
    test::LockHolder lock;
    ASSERT_NO_FATAL_FAILURE(removeItemWhileAnotherProgramReads(1, lock));
    ASSERT_TRUE(lock.release());
    ASSERT_EQ(DataLogFieldCount(), 6) << "the rebuild was refused";
    const auto rows = [](const char* table) {
        QSqlQuery query(LogDb());
        return query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)) &&
                       query.next()
                   ? query.value(0).toLongLong()
                   : -1;
    };
    at(11);
    sampleAndLook();
    EXPECT_EQ(DataLogFieldCount(), 6) << "one pass copies a batch, not the whole table";
    EXPECT_EQ(WaitingDataLogRecords(), 1);
    EXPECT_LT(rows("DataLog_rebuild"), kRecords);
    ASSERT_TRUE(DeleteDataLogRecords({1}));
    int passes = 1;
    for (double second = 11.5; DataLogFieldCount() == 6 && passes < 50; second += 0.5) {
        at(second);
        sampleAndLook();
        ++passes;
    }
    EXPECT_GT(passes, 2);
    EXPECT_EQ(DataLogFieldCount(), 5);
    EXPECT_EQ(WaitingDataLogRecords(), 0);
    const std::vector<QStringList> stored = records();
    ASSERT_EQ(stored.size(), size_t{kRecords});
    EXPECT_EQ(stored.front(), (QStringList{"b", "c"}));
    EXPECT_EQ(stored.back(), (QStringList{"2", "3"}));
    QSqlQuery query(LogDb());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT COUNT(*) FROM DataLog WHERE ID = 1")) &&
                query.next());
    EXPECT_EQ(query.value(0).toInt(), 0) << "the deleted record came back";
    query.finish();
    // The table it replaced is emptied a batch at a time by the next samples, then dropped.
    int samples = 0;
    while (rows("DataLog_old") >= 0 && samples < 5) {
        ++samples;
        at(30.0 + 11.0 * samples);
        sampleAndLook();
    }
    EXPECT_EQ(rows("DataLog_old"), -1) << "the replaced table is still in the file";
    EXPECT_GT(samples, 1) << "emptied at once";
    EXPECT_EQ(CountDataLog({true, {}, {}}), kRecords + samples);
}

// The views as the logger sees them.
class CountingLogWindow final : public DataLogWindow {
  public:
    bool autoOn = true;
    int refreshes = 0;
    DataLogPeriod shownPeriod() const override { return {true, {}, {}}; }
    void setLogCaption(const QString&) override {}
    void refreshGrid() override { ++refreshes; }
    bool autoRefresh() const override { return autoOn; }
    void closeForRebuild() override {}
};

class CountingGraph final : public DataLogGraphView {
  public:
    bool autoOn = true;
    int appends = 0;
    bool autoRefresh() const override { return autoOn; }
    void appendNewest() override { ++appends; }
    void closeForRebuild() override {}
};

TEST_F(LoggerTest, EveryRecordReachesTheViewsWhoseAutoIsOn) {
    device(1, Family::Pelm)->setRegister32(0x1000, 5);
    defineMeasure(1, 1, 0x1000, 0, 0, QStringLiteral("V"));
    logItems({{1, 1}});
    at(11);
    sampleAndLook();  // the day's purge is behind us
    CountingLogWindow log;
    CountingGraph graph;
    setDataLogWindow(&log);
    setDataLogGraphWindow(&graph);
    at(22);
    sampleAndLook();
    log.autoOn = false;
    graph.autoOn = false;
    at(33);
    sampleAndLook();
    // No record (every read fails): nothing to show.
    log.autoOn = true;
    graph.autoOn = true;
    sim.engine.controller(1)->addFault(sim::Fault::exception(2));
    at(44);
    sampleAndLook();
    EXPECT_EQ(log.refreshes, 1);
    EXPECT_EQ(graph.appends, 1);
}

}  // namespace
}  // namespace pelm
