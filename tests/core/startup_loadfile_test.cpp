#include <gtest/gtest.h>

#include <vector>

#include "core/EndProcess.h"
#include "core/LoopFixture.h"
#include "core/RequestDispatch.h"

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
        if (c.ends) {
            expected << QStringLiteral("EndProcess");
        }
        EXPECT_EQ(ops.operations(), expected);
        EXPECT_EQ(ExitStatus, c.status);
        EXPECT_FALSE(SetupJobs.LoadFile);
    }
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

TEST(EndProcessDeathTest, EndsTheProcessAtOnceWithTheExitStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ExitStatus = kExitFailure;
            EndProcess();
        },
        testing::ExitedWithCode(kExitFailure), "");
    EXPECT_EXIT(
        {
            ExitStatus = kExitOk;
            EndProcess();
        },
        testing::ExitedWithCode(kExitOk), "");
}

}  // namespace
}  // namespace pelm
