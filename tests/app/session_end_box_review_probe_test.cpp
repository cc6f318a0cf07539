// One session signal (a shutdown's SIGTERM, a "kill" from a terminal: neither is repeated; a
// kill follows once the session stops waiting) while the settings file cannot be written.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <csignal>

#include "app/RunningPelm.h"
#include "base/TextFile.h"

namespace pelm {
namespace {

class SessionEndBoxReviewProbe : public test::RunningPelm {
  protected:
    void TearDown() override {
        sim_.kill();
        sim_.waitForFinished();
    }
    [[nodiscard]] QString firstFile(const QString& name) const {
        return QDir(firstUserDir()).filePath(name);
    }
    // pelm on line to a simulated Pelm over TCP on 127.0.0.1, its debug log on: true once the
    // main loop has put it on line (the debug log says so), the start-up over.
    [[nodiscard]] bool startOnLine() {
        sim_.start(QStringLiteral(PELM_TEST_BINARY_DIR "/pelm-sim"),
                   {QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--demo")});
        QByteArray out;
        if (!QTest::qWaitFor(
                [&] {
                    sim_.waitForReadyRead(100);
                    out += sim_.readAllStandardOutput();
                    return out.contains("READY") && out.contains('\n');
                },
                30000)) {
            return false;
        }
        const QByteArray port =
            out.mid(out.indexOf("READY") + 6).split('\n').first().split(' ').first();
        QStringList lines{QStringLiteral("[LAN]=ENG"), QStringLiteral("[COM]=99,9600,n,8,1"),
                          QStringLiteral("[ADD]=01 001"), QStringLiteral("001 PELM")};
        lines << QStringLiteral("[IP0]=127") << QStringLiteral("[IP1]=0")
              << QStringLiteral("[IP2]=0") << QStringLiteral("[IP3]=1")
              << QStringLiteral("[IPP]=") + QString::fromLatin1(port);
        if (!writeTextLines(firstFile(QStringLiteral("Options.Ini")), lines)) {
            return false;
        }
        first_.setArguments({QStringLiteral("/LOG")});
        if (!startFirst()) {
            return false;
        }
        return QTest::qWaitFor(
                   [&] {
                       QDirIterator logs(firstFile(QStringLiteral("Log")),
                                         {QStringLiteral("Log*.txt")}, QDir::Files,
                                         QDirIterator::Subdirectories);
                       while (logs.hasNext()) {
                           QFile log(logs.next());
                           if (log.open(QIODevice::ReadOnly) &&
                               log.readAll().contains("GO ONLINE")) {
                               return true;
                           }
                       }
                       return first_.state() == QProcess::NotRunning;
                   },
                   120000) &&
               first_.state() == QProcess::Running;
    }

    QProcess sim_;
};

// A folder stands at the settings file's name once pelm runs. The signal's own early save notes
// the failure in the debug log; the way out then told it in a box ("The settings cannot be
// written to …") that waited for an answer: one signal never ended the program, and the
// database's clean close, the samples still waiting and the lock waited on nobody until the kill
// that follows lost them. During a session's end the way out tells only the debug log.
TEST_F(SessionEndBoxReviewProbe, OneSignalEndsTheProgramWhenTheSettingsCannotBeWritten) {
    ASSERT_TRUE(startOnLine()) << first_.readAllStandardError().toStdString();
    const QString settings = firstFile(QStringLiteral("Options.Ini"));
    ASSERT_TRUE(QFile::remove(settings));
    ASSERT_TRUE(QDir().mkpath(settings));
    ASSERT_EQ(::kill(static_cast<pid_t>(first_.processId()), SIGTERM), 0);
    const bool ended = first_.waitForFinished(60000);
    EXPECT_TRUE(ended) << "still running 60 s after the signal: a box of the way out waits";
    if (ended) {
        EXPECT_TRUE(QFileInfo::exists(firstFile(QStringLiteral("pelm.db-clean"))))
            << "the program database was not closed cleanly";
        EXPECT_FALSE(QFileInfo::exists(firstFile(kSingleInstanceLockName))) << "the lock stays";
    }
}

// Control: the same with the signal again, as a session that insists: the program ends through
// its way out, the database closed cleanly and the lock released.
TEST_F(SessionEndBoxReviewProbe, TheSignalAgainEndsTheProgramWhenTheSettingsCannotBeWritten) {
    ASSERT_TRUE(startOnLine()) << first_.readAllStandardError().toStdString();
    const QString settings = firstFile(QStringLiteral("Options.Ini"));
    ASSERT_TRUE(QFile::remove(settings));
    ASSERT_TRUE(QDir().mkpath(settings));
    const auto pid = static_cast<pid_t>(first_.processId());
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    // The second signal comes while the first one's end is under way, whatever it waits for.
    first_.waitForFinished(5000);
    if (first_.state() != QProcess::NotRunning) {
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
    }
    first_.waitForFinished(60000);
    ASSERT_EQ(first_.state(), QProcess::NotRunning) << "still running after the second signal";
    EXPECT_EQ(first_.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(QFileInfo::exists(firstFile(QStringLiteral("pelm.db-clean"))))
        << "the program database was not closed cleanly";
    EXPECT_FALSE(QFileInfo::exists(firstFile(kSingleInstanceLockName))) << "the lock stays";
}

}  // namespace
}  // namespace pelm
