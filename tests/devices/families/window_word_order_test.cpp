// A window's work for the controller it shows is a word like a numbered menu command: clicked
// after a step switched in the same wait of a pass, it reaches the controller after the step.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>

#include "core/MainLoop.h"
#include "devices/families/frmComandiMultipli.h"
#include "devices/main/PelmCommands.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "support/JobHarness.h"

namespace pelm::test {
namespace {

constexpr int kCommandWordRegister = 0x2FF0;

class WindowWordOrder : public ::testing::Test {
  protected:
    ~WindowWordOrder() override {
        UserLogin = false;
        InitialConnectionDone = false;
    }
};

// The Tarv at slot 1 on line, its multiple-command window open with one command checked; inside
// the first wait of a pass the operator switches step 1 in, then clicks Execute.
TEST_F(WindowWordOrder, ExecuteClickedAfterAStepSwitchIsWrittenAfterIt) {
    SimInstallation installation;
    TarvOnLineAtSlotOne(installation, 4);
    installation.engine.controller(1)->setManual();
    installation.prompts.defaultAnswer = PromptAnswer::Yes;
    auto* window = qobject_cast<frmComandiMultipli*>(ShownForm("frmComandiMultipli"));
    ASSERT_NE(window, nullptr);
    window->chkComando(0)->setChecked(true);
    PassServingRequests();
    installation.engine.clearRequests();

    const bool inside = PassWithTheOperator(installation, [window] {
        MainWindow().setStepSwitchable(0, true);
        MainWindow().cmdStepIn(0)->click();
        window->cmdEsegui()->click();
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
        } else if (r.reg == kCommandWordRegister && !order.contains(QStringLiteral("command"))) {
            order << QStringLiteral("command");
        }
    }
    EXPECT_EQ(order.join(QLatin1Char(' ')).toStdString(), "step command");
    delete window;
}

}  // namespace
}  // namespace pelm::test
