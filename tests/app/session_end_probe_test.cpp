// Reviewer's probes of a session's end (a signal) reaching pelm, started as it is installed.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

#include "app/RunningPelm.h"
#include "support/LockHolder.h"

namespace pelm {
namespace {

class SessionEndProbe : public test::RunningPelm {
  protected:
    [[nodiscard]] QString firstFile(const QString& name) const {
        return QDir(firstUserDir()).filePath(name);
    }
};

// Another program reads pelm.db (a backup, a second reader) while samples wait for it (here one
// left waiting by an earlier run, in the waiting file), and the session ends with a signal. The way
// out runs, and behind the event loop the program database's close tells that the samples are
// kept for the next start in a message box: nobody is there at a session's end, so the box is
// closed as any wait for the operator is at a session's end, and the process ends (the clean mark
// of pelm.db and the single-instance lock as they should be). Were the session's end not listened
// to up to the last closing step, the process would wait on that box until it is killed.
TEST_F(SessionEndProbe, ASignalWhileAnotherProgramReadsTheDatabaseEndsTheProgram) {
    // A first run makes the program database.
    ASSERT_TRUE(startFirst()) << first_.readAllStandardError().toStdString();
    ASSERT_EQ(::kill(static_cast<pid_t>(first_.processId()), SIGTERM), 0);
    ASSERT_TRUE(first_.waitForFinished(60000)) << "the first run did not end";
    const QString database = firstFile(QStringLiteral("pelm.db"));
    ASSERT_TRUE(QFile::exists(database));

    // A sample an earlier run left waiting for the database.
    {
        QFile waiting(firstFile(QStringLiteral("DataLogWaiting.json")));
        ASSERT_TRUE(waiting.open(QIODevice::WriteOnly | QIODevice::Truncate));
        waiting.write(R"({"changes":0,"format":3,"items":[]})"
                      "\n"
                      R"({"afterChange":false,"id":4055941099055701,"items":[[1,1]],)"
                      R"("values":["7"],"when":1797497357417})"
                      "\n");
    }
    test::LockHolder reader;
    ASSERT_TRUE(reader.hold(database, "read"));
    ASSERT_TRUE(startFirst()) << first_.readAllStandardError().toStdString();
    ASSERT_EQ(::kill(static_cast<pid_t>(first_.processId()), SIGTERM), 0);
    const bool ended = first_.waitForFinished(60000);
    EXPECT_TRUE(ended) << "still running 60 s after the signal: it waits on a box at its end";
    if (!ended) {
        // The signal again, as a session manager repeats it: not listened to either.
        ASSERT_EQ(::kill(static_cast<pid_t>(first_.processId()), SIGTERM), 0);
        EXPECT_TRUE(first_.waitForFinished(20000)) << "a second signal is not taken either";
    }
    ASSERT_TRUE(reader.release());
    // The waiting sample is kept for the next start all the same.
    EXPECT_TRUE(QFile::exists(firstFile(QStringLiteral("DataLogWaiting.json"))));
}

}  // namespace
}  // namespace pelm

namespace pelm {
namespace {

// A session's end reaches a pelm that waits in a start-up box (here "Another instance of this
// software is already running!", a second start beside a running one). Nobody answers it at a
// session's end: the box is closed and the program ends without starting. Were the signal held back
// until the main loop, the process would run on until it is killed.
TEST_F(SessionEndProbe, ASignalWhileAStartUpBoxWaitsEndsTheProgram) {
    ASSERT_TRUE(startFirst()) << first_.readAllStandardError().toStdString();
    QProcess second;
    second.setProcessEnvironment(first_.processEnvironment());
    second.setProgram(first_.program());
    second.start();
    ASSERT_TRUE(second.waitForStarted());
    // Time for it to reach its box; not a bound on anything: a signal that comes earlier waits
    // for the first event loop, the box's own, and ends the program all the same.
    QTest::qWait(8000);
    ASSERT_EQ(second.state(), QProcess::Running) << "it ended before its box";
    ASSERT_EQ(::kill(static_cast<pid_t>(second.processId()), SIGTERM), 0);
    EXPECT_TRUE(second.waitForFinished(30000)) << "still running 30 s after the signal";
    second.kill();
    second.waitForFinished();
}

}  // namespace
}  // namespace pelm
