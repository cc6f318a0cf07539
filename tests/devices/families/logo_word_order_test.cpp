// The logo window's two flag buttons are words of the window: clicked in one wait of a pass
// together with a step switch or a numbered menu command, they reach the Tarv in the order
// clicked.

#include <gtest/gtest.h>

#include <QPushButton>

#include "base/OpenWindows.h"
#include "core/MainLoop.h"
#include "devices/families/frmLogo.h"
#include "devices/main/PelmCommands.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/DeviceStatus.h"
#include "support/JobHarness.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

constexpr int kTarvCommandTwelve = 11;  // its menu item
constexpr int kMenuCommandRegister = 0x2FF0;
constexpr int kFirstFlagRegister = 0x8012;

// What the operator does inside the wait.
enum class Act { Step, Command, Flags, OtherFlags };

struct Case {
    const char* name;
    std::vector<Act> acts;
    const char* reached;  // what the Tarv received, in order
};

class LogoWordOrder : public ::testing::TestWithParam<Case> {
  protected:
    ~LogoWordOrder() override {
        delete LogoWindow();
        UserLogin = false;
        InitialConnectionDone = false;
        DeviceStatus = {};
    }

    // "step", "command" and "flags" for each step switch, numbered command and flag write (its
    // first register), in the order received.
    static QString Reached(const SimInstallation& installation) {
        QStringList order;
        for (const sim::SimRequest& r : installation.engine.requests()) {
            if (r.function != 6) {
                continue;
            }
            if (r.reg == PelmRegister::StepIn || r.reg == PelmRegister::StepInTest) {
                order << QStringLiteral("step");
            } else if (r.reg == kMenuCommandRegister && r.count == kTarvCommandTwelve + 1 &&
                       (order.isEmpty() || order.last() != QStringLiteral("command"))) {
                order << QStringLiteral("command");
            } else if (r.reg == kFirstFlagRegister) {
                order << QStringLiteral("flags");
            }
        }
        return order.join(QLatin1Char(' '));
    }
};

TEST_P(LogoWordOrder, WrittenInTheOrderClicked) {
    const Case& c = GetParam();
    SimInstallation installation;
    TarvOnLineAtSlotOne(installation, 4);
    installation.engine.controller(1)->setManual();
    // The poll has read the Tarv's mode: its step register is known.
    DeviceStatus.Read = true;
    installation.prompts.defaultAnswer = PromptAnswer::Yes;
    frmMainEvents* events = MainEvents(MainWindow());
    ASSERT_NE(events, nullptr);
    ShowForm(QStringLiteral("frmLogo"), FormShow::Free);
    frmLogo* window = LogoWindow();
    ASSERT_NE(window, nullptr);
    // The image's click shows the two buttons.
    window->Image1_Click();
    PassServingRequests();
    installation.engine.clearRequests();

    // The window pauses the poll: another job reads the Tarv, and the operator acts in its wait.
    const bool inside = WithTheOperatorInsideAJob(
        installation, [&] { AnotherJobReads(installation); },
        [&] {
            for (const Act act : c.acts) {
                switch (act) {
                    case Act::Step:
                        MainWindow().setStepSwitchable(0, true);
                        MainWindow().cmdStepIn(0)->click();
                        break;
                    case Act::Command:
                        events->mnuComandiList_Click(kTarvCommandTwelve);
                        break;
                    case Act::Flags:
                        window->Command1()->click();
                        break;
                    case Act::OtherFlags:
                        window->Command2()->click();
                        break;
                }
            }
        });
    ASSERT_TRUE(inside);
    for (int pass = 0; pass < 4; ++pass) {
        PassServingRequests();
    }
    EXPECT_EQ(Reached(installation).toStdString(), c.reached);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, LogoWordOrder,
    ::testing::Values(
        Case{"StepThenFlags", {Act::Step, Act::Flags}, "step flags"},
        Case{"FlagsThenStep", {Act::Flags, Act::Step}, "flags step"},
        Case{"CommandThenFlags", {Act::Command, Act::Flags}, "command flags"},
        Case{"FlagsThenCommand", {Act::Flags, Act::Command}, "flags command"},
        Case{"StepThenOtherFlags", {Act::Step, Act::OtherFlags}, "step flags"},
        Case{"StepFlagsCommand", {Act::Step, Act::Flags, Act::Command}, "step flags command"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelm::test
