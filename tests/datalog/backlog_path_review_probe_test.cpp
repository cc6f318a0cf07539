// Something other than a file standing at the waiting-samples file's name at the program's end,
// while another program holds the database: the samples cannot be kept, and the debug log and
// the operator are told why with the reason it really has, not as another program's file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <functional>

#include "DataLogFixture.h"
#include "base/ProgramDb.h"
#include "datalog/DataLogBacklogFile.h"
#include "support/FifoInPlace.h"
#include "support/LockHolder.h"
#include "support/LogCapture.h"
#include "support/RecordingPrompts.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

using test::DataLogDatabase;

class BacklogPathReviewProbe : public DataLogDatabase {
  protected:
    void TearDown() override {
        DataLogDatabase::TearDown();
        CloseTextDatabase();
    }
};

TEST_F(BacklogPathReviewProbe, AThingAtTheWaitingFilesNameIsNotToldAsAnotherProgramsFile) {
    // Failed before the lock files were taken on one road: whatever stands at DataLogWaiting.json
    // (a folder, a FIFO) is taken for a file another program that uses the same database keeps; the
    // debug log says "another program keeps the file" and "was left by another program", and the
    // box at the end gives no reason at all for the samples not being kept. An empty lock file
    // beside it (no program holds it) is taken for another program's hold too, for good: the
    // samples are lost at every end while the database is held. A FIFO in the lock's place (no
    // writer) hangs the program inside the lock's read, at the first sample the database refuses.
    ASSERT_TRUE(OpenTextDatabaseIn(QStringLiteral(PELM_DATA_BUILD_DIR)));
    const QString database = ProgramDatabasePath(dir.path());
    const QString waiting = DataLogBacklogPath(database);
    struct Case {
        const char* name;
        std::function<bool()> make;
        std::function<void()> clear;
    };
    std::unique_ptr<test::FifoInPlace> fifo;
    const Case cases[] = {
        {"a folder", [&] { return QDir().mkdir(waiting); },
         [&] { QDir(waiting).removeRecursively(); }},
        {"a FIFO",
         [&] {
             fifo = std::make_unique<test::FifoInPlace>(waiting, QByteArray());
             return fifo->made();
         },
         [&] { fifo.reset(); }},
        // What a power loss can leave of the file's lock: no program holds it.
        {"an empty lock file beside it",
         [&] {
             QFile lockFile(waiting + QStringLiteral(".lock"));
             return lockFile.open(QIODevice::WriteOnly);
         },
         [&] { QFile::remove(waiting + QStringLiteral(".lock")); }},
        // A FIFO in the lock's place: with no writer the lock's read would wait for ever; the
        // test's FIFO gives up after a while, so that the probe ends.
        {"a FIFO in the lock's place",
         [&] {
             fifo = std::make_unique<test::FifoInPlace>(waiting + QStringLiteral(".lock"),
                                                        QByteArray());
             return fifo->made();
         },
         [&] { fifo.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!LogDb().isOpen()) {
            ASSERT_TRUE(OpenProgramDatabase(database));
        }
        DiscardLogTableChanges();
        LogSettings = {};
        ASSERT_TRUE(AddLogItem(1, 1));
        RicreaTabellaLog();
        ASSERT_TRUE(c.make());
        test::RecordingPrompts asked;
        const test::LogCapture log;
        test::LockHolder lock;
        ASSERT_TRUE(lock.hold(database, "read"));
        {
            QSqlQuery noWait(LogDb());
            ASSERT_TRUE(noWait.exec(QStringLiteral("PRAGMA busy_timeout = 0")));
        }
        ASSERT_TRUE(
            KeepDataLogRecord(QDateTime(QDate(2026, 12, 13), QTime(9, 0)), {QStringLiteral("v")}));
        ASSERT_EQ(WaitingDataLogRecords(), 1) << "the sample was stored: no lock held";
        CloseProgramDatabase();  // the program's end
        ASSERT_TRUE(lock.release());
        const QString lines = log.all().join(QLatin1Char('\n'));
        EXPECT_FALSE(lines.contains(QLatin1String("another program keeps the file")))
            << lines.toStdString();
        EXPECT_FALSE(lines.contains(QLatin1String("was left by another program")))
            << lines.toStdString();
        ASSERT_EQ(asked.messages(), 1);
        const QString box = asked.shown.back().text;
        EXPECT_TRUE(box.contains(waiting)) << box.toStdString();
        c.clear();
    }
}

}  // namespace
}  // namespace pelm
