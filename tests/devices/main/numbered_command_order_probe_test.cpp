// Reviewer's probe: a step switched on the main window, then a numbered command chosen from the
// Tarv's command menu, both inside one wait of a pass, reach the controller in the order chosen.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QPushButton>

#include "core/MainLoop.h"
#include "devices/main/PelmCommands.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "support/JobHarness.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

constexpr int kTarvCommandTwelve = 11;  // its menu item
constexpr int kMenuCommandRegister = 0x2FF0;

class NumberedCommandOrder : public ::testing::Test {
  protected:
    ~NumberedCommandOrder() override {
        UserLogin = false;
        InitialConnectionDone = false;
    }
};

// The Tarv at slot 1 on line; inside the first wait of a pass the operator switches step 1 in,
// then chooses command 12 from the Tarv's command menu (and confirms it). The step was chosen
// first and is written first: the command, a word, waits for the pass that serves the step and is
// served there after it, rather than running as the pass's job ends.
TEST_F(NumberedCommandOrder, AStepSwitchedBeforeAMenuCommandIsWrittenFirst) {
    SimInstallation installation;
    TarvOnLineAtSlotOne(installation, 4);
    installation.engine.controller(1)->setManual();
    installation.prompts.defaultAnswer = PromptAnswer::Yes;
    frmMainEvents* events = MainEvents(MainWindow());
    ASSERT_NE(events, nullptr);
    PassServingRequests();
    installation.engine.clearRequests();

    const bool inside = PassWithTheOperator(installation, [events] {
        MainWindow().setStepSwitchable(0, true);
        MainWindow().cmdStepIn(0)->click();
        events->mnuComandiList_Click(kTarvCommandTwelve);
    });
    ASSERT_TRUE(inside);
    for (int pass = 0; pass < 4; ++pass) {
        PassServingRequests();
    }
    QStringList order;
    for (const sim::SimRequest& r : installation.engine.requests()) {
        if (r.function != 6) {
            continue;
        }
        if (r.reg == PelmRegister::StepIn || r.reg == PelmRegister::StepInTest) {
            order << QStringLiteral("step");
        } else if (r.reg == kMenuCommandRegister) {
            order << QStringLiteral("command");
        }
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("step"), QStringLiteral("command")}));
}

}  // namespace
}  // namespace pelm::test
