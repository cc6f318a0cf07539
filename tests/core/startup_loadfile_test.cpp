#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cstdlib>
#include <vector>

#include "base/ParFileLoads.h"
#include "core/CommandLine.h"
#include "core/EndProcess.h"
#include "core/LoopFixture.h"
#include "core/MainLoop.h"
#include "core/RequestDispatch.h"
#include "support/TempDir.h"

namespace pelm {
namespace {

class CommandLineLoad : public test::LoopFixture {
  protected:
    CommandLineLoad() {
        // The load job is a Pelm's.
        UseInstrument(1, 1);
        ExitStatus = kExitOk;
        ParFilePath = QStringLiteral("/data/line7.par");
    }
    ~CommandLineLoad() override { ExitStatus = kExitOk; }

    test::RecordingLoopOps ops;
};

// The load job writes the file, checks it after a write that succeeded, and after a
// command-line load the program ends with a status that says whether both passes succeeded.
TEST_F(CommandLineLoad, TheExitStatusTellsWhetherTheLoadSucceeded) {
    struct Case {
        bool loadFileMode;
        bool written;
        bool checked;
        bool ends;
        int status;
    };
    const Case cases[] = {
        {true, true, true, true, kExitOk},       {true, false, true, true, kExitFailure},
        {true, true, false, true, kExitFailure}, {true, false, false, true, kExitFailure},
        {false, false, false, false, kExitOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loadFileMode << c.written << c.checked);
        ExitStatus = kExitOk;
        ops.clear();
        CommandLineOptions.LoadFileMode = c.loadFileMode;
        SetupJobs.LoadFile = true;
        ops.ops.LoadParFile = [&](const QString& path, bool verifyOnly) {
            ops.record(path + (verifyOnly ? QStringLiteral(" check") : QStringLiteral(" write")));
            return verifyOnly ? c.checked : c.written;
        };

        GestioneSetupFile();

        // The check follows only a write pass that succeeded.
        QStringList expected{QStringLiteral("/data/line7.par write")};
        if (c.written) {
            expected << QStringLiteral("/data/line7.par check");
        }
        // The end takes the program's one way out: a bank test's restores are offered first.
        if (c.ends) {
            expected << QStringLiteral("RestoreTestOnQuit") << QStringLiteral("EndProcess");
        }
        EXPECT_EQ(ops.operations(), expected);
        EXPECT_EQ(ExitStatus, c.status);
        EXPECT_FALSE(SetupJobs.LoadFile);
    }
}

// The file named on the command line is asked while the command line is read: before the
// settings and the scan, when no controller is known yet. It is meant for the controller the
// program then goes on line to: the first pass with that Pelm current writes and checks it, and the
// program ends as succeeded, with no message that it was asked for another controller.
TEST_F(CommandLineLoad, TheFileNamedOnTheCommandLineIsWrittenIntoTheControllerFoundAtStart) {
    InstrumentTable = {};
    test::TempDir data;
    {
        QFile file(data.file(QStringLiteral("line7.par")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QByteArray dataDirBefore = qgetenv("PELM_DATA_DIR");
    qputenv("PELM_DATA_DIR", QFile::encodeName(data.path()));
    const auto read = LeggoCommandLine(QStringLiteral("/NO_PI /LOADFILE line7.par"));
    qputenv("PELM_DATA_DIR", dataDirBefore);
    ASSERT_TRUE(read.has_value());
    ASSERT_TRUE(CommandLineOptions.LoadFileMode);
    const QString written = QDir(data.path()).filePath(QStringLiteral("line7.par"));
    UseInstrument(1, 1);  // the scan found a Pelm at slot 1, and the program went on line
    ops.ops.LoadParFile = [&](const QString& path, bool verifyOnly) {
        ops.record(path + (verifyOnly ? QStringLiteral(" check") : QStringLiteral(" write")));
        return true;
    };

    ASSERT_TRUE(pelm::MainLoopPass());
    // The way out asked inside the pass runs from the event loop once the pass is over.
    QCoreApplication::processEvents();

    QStringList loads;
    for (const QString& op : ops.operations()) {
        if (op.startsWith(written) || op == QLatin1String("EndProcess")) {
            loads << op;
        }
    }
    EXPECT_EQ(loads,
              QStringList({written + QStringLiteral(" write"), written + QStringLiteral(" check"),
                           QStringLiteral("EndProcess")}));
    EXPECT_EQ(ExitStatus, kExitOk);
    EXPECT_TRUE(prompts_.shown.empty());
}

TEST(EndProcess, EndsWithTheExitStatusThroughItsSeam) {
    std::vector<int> ended;
    setProcessEnd([&ended](int status) { ended.push_back(status); });
    ExitStatus = kExitFailure;
    EndProcess();
    ExitStatus = kExitOk;
    EndProcess();
    setProcessEnd({});
    EXPECT_EQ(ended, (std::vector<int>{kExitFailure, kExitOk}));
}

// The real end leaves the event loop with the exit status (main closes what outlives the
// windows behind it), also when it is asked inside a nested wait.
TEST(EndProcessDeathTest, LeavesTheEventLoopWithTheExitStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int status : {kExitFailure, kExitOk}) {
        EXPECT_EXIT(
            {
                ExitStatus = status;
                QTimer::singleShot(0, [] {
                    QEventLoop wait;
                    QTimer::singleShot(0, [] { EndProcess(); });
                    wait.exec();
                });
                const int left = QCoreApplication::exec();
                std::exit(ProcessEndAsked() ? left : -1);
            },
            testing::ExitedWithCode(status), "");
    }
}

}  // namespace
}  // namespace pelm
