#pragma once

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <limits>
#include <vector>

#include "base/ProgramDb.h"
#include "core/ProgramDatabase.h"
#include "datalog/DataLogTable.h"
#include "datalog/DataLogger.h"
#include "state/LogSettings.h"
#include "state/MeasureTables.h"
#include "support/LockHolder.h"
#include "support/SimInstallation.h"
#include "support/TempDir.h"

namespace pelm::test {

// A program database on disk and an empty log, and the steps that define what it logs.
class DataLogDatabase : public ::testing::Test {
  protected:
    void SetUp() override {
        LogSettings = {};
        MeasureTables = {};
        ResetDataLogger();
        DiscardLogTableChanges();
        ASSERT_TRUE(OpenProgramDatabase(ProgramDatabasePath(dir.path())));
    }

    void TearDown() override {
        setDataLogWindow(nullptr);
        setDataLogGraphWindow(nullptr);
        DiscardLogTableChanges();
        ResetDataLogger();
        LogSettings = {};
        MeasureTables = {};
        CloseProgramDatabase();
    }

    // Measure-table entry of a family code.
    static MeasureEntryRecord& measure(uint8_t deviceType, int entry) {
        const size_t table = deviceType <= 2 ? 0 : deviceType == 3 ? 1 : 2;
        return MeasureTables[table].Entries[static_cast<size_t>(entry)];
    }

    static void defineMeasure(uint8_t deviceType, int entry, int32_t reg, uint8_t valueType,
                              int decimals, const QString& unit, int digits = 4) {
        MeasureEntryRecord& m = measure(deviceType, entry);
        m.Register = reg;
        m.ValueType = valueType;
        m.Decimals = static_cast<int16_t>(decimals);
        m.Digits = static_cast<int16_t>(digits);
        m.Unit = unit;
        m.Scale = static_cast<float>(std::pow(10.0, -decimals));
        m.Format =
            QString(digits - 1, QLatin1Char('#')) + QLatin1Char('0') +
            (decimals > 0 ? QLatin1Char('.') + QString(decimals, QLatin1Char('0')) : QString());
        m.ShortText = QStringLiteral("M%1").arg(entry);
        m.Description = QStringLiteral("Measure %1").arg(entry);
        m.Tag = unit.toUpper();
    }

    // Items (slot, entry) with a table that has their value fields.
    static void logItems(const std::vector<LogItem>& items) {
        for (const LogItem& item : items) {
            ASSERT_TRUE(AddLogItem(item.Slot, item.Entry));
        }
        LogSettings.Active = LogSettings.ItemCount > 0;
        RicreaTabellaLog();
    }

    // Another program reads the database (held by lock) when the options window's OK removes
    // item k: the rebuild of the value fields is refused and owed.
    void removeItemWhileAnotherProgramReads(int k, LockHolder& lock) {
        ASSERT_TRUE(lock.hold(ProgramDatabasePath(dir.path()), "read"));
        QSqlQuery noWait(LogDb());
        ASSERT_TRUE(noWait.exec(QStringLiteral("PRAGMA busy_timeout = 0")));
        noWait.finish();
        RemoveLogItem(k);
        RicreaTabellaLog();  // the OK, which then works out the units anew
        CalcolaUnitaLog();
    }

    // A pass that takes a sample when one is due, and the next pass, before the next sample is
    // due, on a link that stays quiet: a sample goes to the database once a look after it has
    // found nothing that proves its last answer another request's.
    static void sampleAndLook() {
        RegistraLog();
        const auto interval = LogSettings.Interval;
        LogSettings.Interval = std::numeric_limits<decltype(LogSettings.Interval)>::max();
        RegistraLog();
        LogSettings.Interval = interval;
    }

    // Every record's value fields, oldest first ("-" for no value).
    static std::vector<QStringList> records() {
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

    // The slot holds a present, identified controller of the family.
    static void identify(int slot, sim::Family family) {
        InstrumentRecord& record = InstrumentTable[static_cast<size_t>(slot)];
        record.DeviceType = family == sim::Family::Pelm ? 1 : family == sim::Family::Tarv ? 3 : 4;
        record.Present = 1;
    }

    TempDir dir;
};

// Simulated controllers on the TCP link, in process and on virtual time, a program database on
// disk and an empty log.
class DataLogFixture : public DataLogDatabase {
  protected:
    // A present, identified controller of the family at the slot.
    sim::SimController* device(int slot, sim::Family family) {
        sim::SimController* c = sim.add(slot, family);
        identify(slot, family);
        return c;
    }

    // Sample moments: the monotonic clock in seconds.
    void at(double seconds) { sim.clock.setMonotonic(static_cast<qint64>(seconds * 1000.0)); }

    SimInstallation sim;
};

}  // namespace pelm::test
