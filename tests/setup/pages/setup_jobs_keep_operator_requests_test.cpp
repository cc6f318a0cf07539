// The printout and the bank test's load of its parameter file against the simulated Pelm: a
// Receive or Transmit the operator clicks in another window while they wait for the controller
// is served after them, while the reads of the windows they build for themselves are dropped.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/WindowRequests.h"
#include "setup/pages/BankTestFixture.h"
#include "setup/pages/PrintSetupFixture.h"
#include "state/SetupJobs.h"

namespace pelm::test {
namespace {

using SetupJob = bool SetupJobsRecord::*;

struct ClickedDuringJob {
    const char* name;
    SetupJob clicked;
    QWidget* (*window)();  // the window clicked in
    const char* served;
};

QWidget* AlarmWindow() {
    return FindAlarmForm();
}

QWidget* PageWindow() {
    return FindSetupForm();
}

const std::vector<ClickedDuringJob> kClicks{
    {"AlarmsReceive", &SetupJobsRecord::ReadAlarms, &AlarmWindow, "RxAlarmProp(true)"},
    {"PageReceive", &SetupJobsRecord::ReadPage, &PageWindow, "RxSetup(true)"},
    {"PageTransmit", &SetupJobsRecord::WritePage, &PageWindow, "TxSetup"},
};

// The operator clicks in the window at every round of window events while `during` holds. A job
// that builds its pages anew replaces the page window, and a click in a window replaced goes
// with it; the last click, in the window the job leaves, is the one that stays.
std::function<void(int)> ClickAtEachWait(const ClickedDuringJob& c, const bool& during,
                                         int& clicks) {
    return [&c, &during, &clicks](int) {
        if (during) {
            ++clicks;
            PostFor(c.window(), SetupJobs.*c.clicked, true);
        }
    };
}

void PrintTo(const ClickedDuringJob& c, std::ostream* os) {
    *os << c.name;
}

// The setup requests raised other than the one clicked.
QStringList OthersRaised(SetupJob clicked) {
    QStringList raised;
    for (const ClickedDuringJob& c : kClicks) {
        if (c.clicked != clicked && SetupJobs.*c.clicked) {
            raised << QString::fromLatin1(c.served);
        }
    }
    return raised;
}

class PrintoutKeepsClicks : public PrintSetupFixture {
  protected:
    ~PrintoutKeepsClicks() override {
        StopPrinting();
        AlarmTable = {};
        AlarmCount = 12;
    }
};

TEST_F(PrintoutKeepsClicks, ARequestClickedWhileThePrintoutReadsIsServedAfterIt) {
    for (const ClickedDuringJob& c : kClicks) {
        SCOPED_TRACE(c.name);
        SetupJobs = {};
        const bool printing = true;
        int clicks = 0;
        rec_.onEvents = ClickAtEachWait(c, printing, clicks);
        PrintSetup();
        rec_.onEvents = {};
        EXPECT_GT(clicks, 0);
        EXPECT_TRUE(SetupJobs.*c.clicked);
        EXPECT_EQ(OthersRaised(c.clicked), QStringList());
    }
}

class BankTestLoadKeepsClicks : public BankTestFixture,
                                public ::testing::WithParamInterface<ClickedDuringJob> {};

TEST_P(BankTestLoadKeepsClicks, ARequestClickedWhileTheTestLoadsItsFileIsServedAfterIt) {
    const ClickedDuringJob& c = GetParam();
    const QString parFile = SaveParameterFile();
    // The save ran here without the dispatcher, which would have dropped the reads it raised.
    for (const ClickedDuringJob& each : kClicks) {
        DropRequest(SetupJobs.*each.clicked);
    }
    bool loading = false;
    rec_.ops.LoadParFile = [&loading](const QString& path, bool verifyOnly) {
        loading = true;
        const bool loaded = pelm::LoadParFile(path, verifyOnly);
        loading = false;
        return loaded;
    };
    int clicks = 0;
    rec_.onEvents = ClickAtEachWait(c, loading, clicks);
    frmTest* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartTestUntil(parFile, 5, form));
    rec_.onEvents = {};
    Tick();
    EXPECT_GT(clicks, 0);
    EXPECT_TRUE(rec_.called(QString::fromLatin1(c.served)))
        << rec_.operations().join(QLatin1Char(' ')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Clicks, BankTestLoadKeepsClicks, ::testing::ValuesIn(kClicks),
                         [](const ::testing::TestParamInfo<ClickedDuringJob>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace pelm::test
