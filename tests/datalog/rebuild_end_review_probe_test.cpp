// The program's end while an owed rebuild of the data log's value fields is half copied: the
// next start finishes it, with every record under its own items and the sample that waited kept.
#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>

#include "DataLogFixture.h"
#include "base/ProgramDb.h"

namespace pelm {
namespace {

using sim::Family;
using test::DataLogFixture;

class RebuildEndReviewProbe : public DataLogFixture {
  protected:
    static qint64 rows(const char* table) {
        QSqlQuery query(LogDb());
        return query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)) &&
                       query.next()
                   ? query.value(0).toLongLong()
                   : -1;
    }
};

TEST_F(RebuildEndReviewProbe, AnEndInsideABatchedRebuildIsFinishedByTheNextStart) {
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
    at(11);
    sampleAndLook();  // a sample is stored once a look after its last reply judged it
    ASSERT_EQ(DataLogFieldCount(), 6) << "one pass copies a batch, not the whole table";
    ASSERT_GT(rows("DataLog_rebuild"), 0) << "no batch copied";
    ASSERT_LT(rows("DataLog_rebuild"), kRecords);

    // The program ends here, half way through the copy; then starts again.
    const QString path = ProgramDatabasePath(dir.path());
    CloseProgramDatabase();
    ASSERT_TRUE(OpenProgramDatabase(path));
    int passes = 0;
    for (double second = 40.0; DataLogFieldCount() != 5 && passes < 60; second += 11.0) {
        at(second);
        RegistraLog();
        ++passes;
    }
    EXPECT_EQ(DataLogFieldCount(), 5) << "the owed rebuild was never finished";
    EXPECT_EQ(WaitingDataLogRecords(), 0);
    const std::vector<QStringList> stored = records();
    ASSERT_GE(stored.size(), size_t{kRecords + 1}) << "records lost";
    EXPECT_EQ(stored.front(), (QStringList{"b", "c"})) << "a record under another item's field";
    // The sample taken during the copy comes right after the old records, under items 2 and 3.
    EXPECT_EQ(stored[kRecords], (QStringList{"2", "3"}));
    for (const QStringList& row : stored) {
        if (row != QStringList{"b", "c"} && row != QStringList{"2", "3"}) {
            ADD_FAILURE() << "a record with values under other items: "
                          << row.join(QLatin1Char(',')).toStdString();
            break;
        }
    }
}

}  // namespace
}  // namespace pelm
