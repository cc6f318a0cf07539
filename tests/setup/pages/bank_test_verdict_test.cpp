// The capacitor-bank test's verdict says "passed" only for a bank whose steps were judged: a
// test that could judge no step (the base step power not read) shows no pass.

#include <QPushButton>

#include "setup/pages/BankTestFixture.h"
#include "sim/PelmSetupRegisters.h"
#include "sim/SimFault.h"
#include "ui/main/Label.h"

namespace pelm::test {
namespace {

using BankTestVerdict = BankTestFixture;

// Once the test's parameter file is written, the controller refuses the read of its base step
// power (P.02): the nominal power of every step is unknown and no step is judged. The window
// must not show the pass text in green, as for a bank whose every step was inside the band.
TEST_F(BankTestVerdict, NoStepJudgedIsNoPass) {
    const QString parFile = SaveParameterFile();
    frmTest* form = OpenTestWindow(Inputs(parFile));
    ASSERT_NE(form, nullptr);
    form->cmdGo()->click();
    ASSERT_TRUE(RunUntil(5)) << "stuck in state " << TestState;
    pelm_->addFault(sim::Fault::exception(2).onFunction(4).onRegister(sim::kPelmBaseStepPower));
    ASSERT_TRUE(RunUntil(TestStates::WaitFinish, 120000)) << "stuck in state " << TestState;

    for (size_t i = 0; i < 12; ++i) {
        ASSERT_EQ(TestStepResult[i], kStepNotJudged) << "step " << i + 1;
    }
    EXPECT_NE(form->labTestResult()->text(), T(335));
    EXPECT_NE(form->labTestResult()->backColor(), QColor(0, 255, 0));
}

}  // namespace
}  // namespace pelm::test
