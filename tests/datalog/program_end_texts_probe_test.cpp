// Reviewer's probe of what the program's end tells about the data-log samples still waiting for
// the program database, at the place the end tells it.
#include <QSqlQuery>

#include "DataLogFixture.h"
#include "base/ProgramDb.h"
#include "core/ClosingSteps.h"
#include "support/LockHolder.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

using sim::Family;
using test::DataLogFixture;

class ProgramEndTexts : public DataLogFixture {};

// Another program holds pelm.db (a backup, a second reader) when pelm ends, so the samples still
// waiting for it are kept in the waiting file and the operator is told so (or told they are lost
// when that file cannot be written). The box comes from the program database's close, among the
// closing steps behind the event loop: the translations must still be open then, or the box shows
// no text at all (an empty message with a warning icon and no title). This test runs the closing
// steps Main runs, through the same function.
TEST_F(ProgramEndTexts, SamplesLeftWaitingAtTheEndAreToldInWords) {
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
    test::LockHolder lock;
    ASSERT_TRUE(lock.hold(ProgramDatabasePath(dir.path()), "write"));
    sample();
    sample();
    ASSERT_EQ(WaitingDataLogRecords(), 2);
    {
        // The program's end should not wait out the connection's busy time-out on this lock.
        QSqlQuery query(LogDb());
        static_cast<void>(query.exec(QStringLiteral("PRAGMA busy_timeout = 0")));
    }
    sim.prompts.shown.clear();
    // The closing steps of Main.
    RunClosingSteps();
    ASSERT_TRUE(lock.release());
    ASSERT_EQ(sim.prompts.shown.size(), 1U);
    EXPECT_FALSE(sim.prompts.shown.front().text.trimmed().isEmpty())
        << "the samples kept for the next start are told with an empty box";
    EXPECT_TRUE(sim.prompts.shown.front().text.contains(QStringLiteral("pelm.db")))
        << sim.prompts.shown.front().text.toStdString();
    EXPECT_FALSE(sim.prompts.shown.front().title.isEmpty());
}

}  // namespace
}  // namespace pelm
