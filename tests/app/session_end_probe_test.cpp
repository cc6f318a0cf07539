// Reviewer's probes of a session's end (a signal) reaching pelm, started as it is installed.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>

#include "app/RunningPelm.h"
#include "base/TextFile.h"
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

// A program run to its end, bounded in time; its standard output.
QString run(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// Reviewer's probe (disabled until mended): the session ends (a signal) while a window holds an
// edit not yet sent (here the alarm properties of the simulated Pelm, one check box clicked). The
// way out asks the window's question "Changes not yet sent ... will be lost: continue?" and waits
// for an answer that nobody at a session's end gives: the box is not closed as the session's end
// closes a job's message box, a second signal is not listened to (the way out is under way), the
// settings are not written meanwhile, and the process runs on until the session manager kills it
// (then the settings, the clean close of pelm.db and the lock are all lost). Run on a display of
// its own (Xvfb and openbox), driven with xdotool; the clicks are at the places this build's
// windows have under openbox's decorations.
TEST_F(SessionEndProbe, DISABLED_ASignalWhileAWindowHoldsAnUnsentEditEndsTheProgram) {
    for (const char* tool : {"/usr/bin/Xvfb", "/usr/bin/openbox", "/usr/bin/xdotool"}) {
        if (!QFileInfo::exists(QString::fromLatin1(tool))) {
            GTEST_SKIP() << "no " << tool;
        }
    }
    int number = 0;
    for (int n = 141; n < 190 && number == 0; ++n) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) &&
            !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))) {
            number = n;
        }
    }
    ASSERT_NE(number, 0);
    const QString display = QStringLiteral(":%1").arg(number);
    QProcess server;
    server.start(QStringLiteral("/usr/bin/Xvfb"),
                 {display, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                  QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24")});
    ASSERT_TRUE(server.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)); },
        20000));
    QProcessEnvironment xenv = QProcessEnvironment::systemEnvironment();
    xenv.insert(QStringLiteral("DISPLAY"), display);
    QProcess manager;
    manager.setProcessEnvironment(xenv);
    manager.start(QStringLiteral("/usr/bin/openbox"), {});
    ASSERT_TRUE(manager.waitForStarted());

    QProcess sim;
    sim.start(QStringLiteral(PELM_TEST_BINARY_DIR "/pelm-sim"),
              {QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--demo")});
    ASSERT_TRUE(sim.waitForStarted());
    QString ready;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            ready += QString::fromLocal8Bit(sim.readAllStandardOutput());
            return ready.contains(QLatin1Char('\n'));
        },
        20000));
    const QString port = ready.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char(' '), 1, 1);
    ASSERT_FALSE(port.isEmpty()) << ready.toStdString();

    QStringList lines{QStringLiteral("[LAN]=ENG"),       QStringLiteral("[COM]=99,9600,n,8,1"),
                      QStringLiteral("[MOD]=0 "),        QStringLiteral("[SER]=0"),
                      QStringLiteral("[ADD]=03 001"),    QStringLiteral("001 PELM"),
                      QStringLiteral("001 TARV"),        QStringLiteral("001 NESK")};
    for (int i = 4; i <= 32; ++i) {
        lines << QStringLiteral("000 ");
    }
    lines << QStringLiteral("[LOG]=010030       060");
    for (int i = 1; i <= 64; ++i) {
        lines << QStringLiteral("000   000");
    }
    lines << QStringLiteral("[IP0]=127") << QStringLiteral("[IP1]=0") << QStringLiteral("[IP2]=0")
          << QStringLiteral("[IP3]=1") << (QStringLiteral("[IPP]=") + port)
          << QStringLiteral("[TTY]=") << QString();
    const QString settings = firstFile(QStringLiteral("Options.Ini"));
    ASSERT_TRUE(writeTextLines(settings, lines));
    const auto given = readTextLines(settings);
    ASSERT_TRUE(given.has_value());

    QProcessEnvironment env = first_.processEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display);
    first_.setProcessEnvironment(env);
    ASSERT_TRUE(startFirst()) << first_.readAllStandardError().toStdString();
    const QString xdotool = QStringLiteral("/usr/bin/xdotool");
    const auto windowNamed = [&](const QString& name) {
        QString found;
        static_cast<void>(QTest::qWaitFor(
            [&] {
                found = run(xdotool,
                            {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--name"), name},
                            xenv)
                            .section(QLatin1Char('\n'), 0, 0);
                return !found.isEmpty();
            },
            30000));
        return found;
    };
    const auto click = [&](const QString& window, int x, int y) {
        run(xdotool,
            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window,
             QStringLiteral("mousemove"), QStringLiteral("--window"), window,
             QString::number(x), QString::number(y), QStringLiteral("click"), QStringLiteral("1")},
            xenv);
    };
    const QString main = windowNamed(QStringLiteral("^PELM Remote Control"));
    ASSERT_FALSE(main.isEmpty());
    // On line to the Pelm first (the alarm properties are read from it); a wait, not a bound.
    QTest::qWait(12000);
    click(main, 380, 8);     // Parameters
    QTest::qWait(1000);
    click(main, 424, 116);   // Alarm properties
    const QString alarms = windowNamed(QStringLiteral("^Alarm properties$"));
    ASSERT_FALSE(alarms.isEmpty()) << "the alarm properties did not open";
    QTest::qWait(1000);
    click(alarms, 286, 106);  // A03's relay box: an edit not sent
    QTest::qWait(1000);

    const auto pid = static_cast<pid_t>(first_.processId());
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    bool ended = first_.waitForFinished(30000);
    if (!ended) {
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        ended = first_.waitForFinished(30000);
    }
    const auto written = readTextLines(settings);
    EXPECT_TRUE(ended) << "still running after two signals: it waits for an answer at the end";
    ASSERT_TRUE(written.has_value());
    EXPECT_NE(*written, *given) << "the settings were not written";

    first_.kill();
    first_.waitForFinished();
    sim.kill();
    sim.waitForFinished();
    manager.kill();
    manager.waitForFinished();
    server.terminate();
    server.waitForFinished(20000);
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
