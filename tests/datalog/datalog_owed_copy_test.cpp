#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QSqlQuery>
#include <QStringList>

#include <functional>
#include <vector>

#include "DataLogFixture.h"
#include "base/ProgramDb.h"
#include "datalog/DataLogBacklogFile.h"
#include "datalog/DataLogTable.h"
#include "datalog/DataLogger.h"
#include "support/LockHolder.h"

namespace pelm {
namespace {

using sim::Family;
using test::DataLogFixture;

// A change of the value fields owed since another program read the database, whose copy goes
// on in batches across the logger's passes, and a second options OK that the database refuses
// too while that copy is under way.
class OwedCopyTest : public DataLogFixture {
  protected:
    // Items x, y, z (entries 1 to 3 of slot 1) and records holding a, b, c, more than two
    // batches of them.
    void threeItemsAndManyRecords() {
        sim::SimController* pelm = device(1, Family::Pelm);
        for (int k = 1; k <= 3; ++k) {
            pelm->setRegister32(0x1000 + 2 * (k - 1), static_cast<quint32>(k));
            defineMeasure(1, k, 0x1000 + 2 * (k - 1), 0, 0, QStringLiteral("V"));
        }
        logItems({{1, 1}, {1, 2}, {1, 3}});
        const QDateTime first = sim.clock.now().addDays(-1);
        ASSERT_TRUE(LogDb().transaction());
        for (int r = 0; r < 2 * RebuildBatchRows + 5000; ++r) {
            ASSERT_TRUE(AppendDataLogRecord(first.addSecs(r), {"a", "b", "c"}));
        }
        ASSERT_TRUE(LogDb().commit());
    }

    // x removed while another program reads: owed [y, z]; one pass copies the first batch.
    void owedRemovalWithACopyUnderWay() {
        {
            test::LockHolder lock;
            ASSERT_NO_FATAL_FAILURE(removeItemWhileAnotherProgramReads(1, lock));
            ASSERT_TRUE(lock.release());
        }
        at(11);
        RegistraLog();
        ASSERT_EQ(DataLogFieldCount(), 6) << "the copy is under way, the table as it was";
    }

    // The options window's OK of edit, refused by another program reading the database.
    void secondOkRefused(const std::function<void()>& edit) {
        test::LockHolder lock;
        ASSERT_TRUE(lock.hold(ProgramDatabasePath(dir.path()), "read"));
        QSqlQuery noWait(LogDb());
        ASSERT_TRUE(noWait.exec(QStringLiteral("PRAGMA busy_timeout = 0")));
        noWait.finish();
        edit();
        RicreaTabellaLog();
        CalcolaUnitaLog();
        ASSERT_TRUE(lock.release());
    }

    void passesUntilDone() {
        for (double second = 11.5;
             second < 60 &&
             (WaitingDataLogRecords() > 0 || DataLogFieldCount() - 3 != LogSettings.ItemCount);
             second += 0.5) {
            at(second);
            RegistraLog();
        }
    }
};

// The second change replaces the owed one: its copy starts anew, never into the table built for
// the first, so every record keeps its values under its own items.
TEST_F(OwedCopyTest, AReplacedOwedChangeDropsTheCopyUnderWay) {
    struct Case {
        const char* name;
        std::function<void()> edit;
        int items;
        QStringList oldRecord;
    };
    const std::vector<Case> cases = {
        {"y removed too: [z]", [] { RemoveLogItem(1); }, 1, {"c"}},
        {"x and y added: [y, z, x, y]",
         [] {
             ASSERT_TRUE(AddLogItem(1, 1));
             ASSERT_TRUE(AddLogItem(1, 2));
         },
         4,
         {"b", "c", "-", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        dir = test::TempDir();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(threeItemsAndManyRecords());
        ASSERT_NO_FATAL_FAILURE(owedRemovalWithACopyUnderWay());
        ASSERT_NO_FATAL_FAILURE(secondOkRefused(c.edit));
        passesUntilDone();
        EXPECT_EQ(LogSettings.ItemCount, c.items);
        EXPECT_EQ(DataLogFieldCount(), 3 + c.items);
        EXPECT_EQ(WaitingDataLogRecords(), 0);
        const std::vector<QStringList> stored = records();
        ASSERT_GT(stored.size(), size_t{2 * RebuildBatchRows});
        EXPECT_EQ(stored.front(), c.oldRecord);
        EXPECT_EQ(stored[RebuildBatchRows + 1], c.oldRecord);
        EXPECT_EQ(stored[2 * RebuildBatchRows + 1], c.oldRecord);
    }
}

// The kept file outlives the commit of the copy's last batch (a kill between the commit and the
// file's update): the next start neither applies the change again nor stores a sample twice.
TEST_F(OwedCopyTest, AnOwedChangeKeptPastItsLastBatchIsNotAppliedAgain) {
    ASSERT_NO_FATAL_FAILURE(threeItemsAndManyRecords());
    {
        test::LockHolder lock;
        ASSERT_NO_FATAL_FAILURE(removeItemWhileAnotherProgramReads(1, lock));
        ASSERT_TRUE(lock.release());
    }
    const QString kept = DataLogBacklogPath(ProgramDatabasePath(dir.path()));
    QByteArray lastFile;
    for (double second = 11; DataLogFieldCount() == 6 && second < 60; second += 0.5) {
        QFile file(kept);
        if (file.open(QIODevice::ReadOnly)) {
            lastFile = file.readAll();
        }
        at(second);
        RegistraLog();
    }
    ASSERT_EQ(DataLogFieldCount(), 5);
    ASSERT_FALSE(QFile::exists(kept));
    ASSERT_FALSE(lastFile.isEmpty());
    const std::vector<QStringList> before = records();
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(lastFile), lastFile.size());
    }
    ResetDataLogUpkeep();
    CloseProgramDatabase();
    ASSERT_TRUE(OpenProgramDatabase(ProgramDatabasePath(dir.path())));
    EXPECT_EQ(DataLogFieldCount(), 5);
    EXPECT_EQ(records(), before);
    EXPECT_EQ(WaitingDataLogRecords(), 0);
    EXPECT_FALSE(QFile::exists(kept));
}

}  // namespace
}  // namespace pelm
