// Reviewer's probe of what the program's end tells about the data-log samples still waiting for
// the program database, at the place the end tells it.
#include <QSqlQuery>

#include "DataLogFixture.h"
#include "base/ProgramDb.h"
#include "support/LockHolder.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

using sim::Family;
using test::DataLogFixture;

class ProgramEndTexts : public DataLogFixture {};

// Reviewer's probe (disabled until mended): another program holds pelm.db (a backup, a second
// reader) when pelm ends, so the samples still waiting for it are kept in the waiting file and the
// operator is told so (or told they are lost when that file cannot be written). Main ends with
// UnloadMainWindow, CloseTextDatabase, CloseProgramDatabase, in that order (src/core/Startup.cpp,
// behind the event loop); this test runs that tail in the same order. The translations are closed
// before the program database tells its samples: the box shows no text at all (an empty message
// with a warning icon, no title; Qt warns "QString::arg: 3 argument(s) missing"). Seen in a run of
// the program too: logging every 10 s, a sqlite3 holding "BEGIN EXCLUSIVE", then the close box.
// A mend that moves the order, or the message, should keep this test calling what Main calls.
TEST_F(ProgramEndTexts, DISABLED_SamplesLeftWaitingAtTheEndAreToldInWords) {
    device(1, Family::Pelm)->setRegister32(0x1000, 7);
    defineMeasure(1, 1, 0x1000, 0, 0, QStringLiteral("V"));
    logItems({{1, 1}});
    double second = 0;
    const auto sample = [&] {
        second += 11;
        at(second);
        RegistraLog();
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
    // The tail of Main, in its order.
    CloseTextDatabase();
    CloseProgramDatabase();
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
