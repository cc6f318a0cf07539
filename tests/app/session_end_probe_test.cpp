// Reviewer's probes of a session's end (a signal) reaching pelm, started as it is installed.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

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

// Reviewer's probe (disabled until mended): another program reads pelm.db (a backup, a second
// reader) while samples wait for it (here one left waiting by an earlier run, in the waiting
// file), and the session ends with a signal. The way out runs, and behind the event loop the
// program database's close tells that the samples are kept for the next start in a message box
// that waits for the operator: nobody is there at a session's end, the signal that follows is no
// longer listened to (StopSessionEnd ran), and the process waits on the box until the session
// manager kills it (the clean mark of pelm.db and the single-instance lock are then left). The
// box holds no text either: the translations were closed before it.
TEST_F(SessionEndProbe, DISABLED_ASignalWhileAnotherProgramReadsTheDatabaseEndsTheProgram) {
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
