// Reviewer's probe: a request and a setup job asked one after the other inside one wait of a pass
// reach the controller in the order asked.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "devices/main/PelmCommands.h"
#include "setup/pages/OperatorsPelms.h"
#include "support/JobHarness.h"

namespace pelm::test {
namespace {

// The place of the first write to the register in the writes, -1 when none.
qsizetype FirstWriteTo(const QStringList& writes, int reg) {
    const QString prefix = QString::number(reg, 16) + QLatin1Char('=');
    for (qsizetype i = 0; i < writes.size(); ++i) {
        if (writes[i].startsWith(prefix)) {
            return i;
        }
    }
    return -1;
}

// FAULT. The custom values window is open (it does not pause the poll) on slot 1's values. Inside
// the first wait of a pass (its hourly rescan, after the pass served its asked work), the operator
// switches step 1 in on the main window, then clicks the window's Transmit. The step was asked
// first, yet the custom values (and the restart that follows them) are written before it: the
// pass's service had found nothing to serve and handed the setup jobs their turn
// (ServeAskedWork returns true), and GestioneSetupFile then serves, after the poll, the setup job
// posted inside the pass's waits, while the step posted before it waits for the next pass (seen:
// 1900=44 3004=0 3001=1 3005=0, the step last, after the restart).
TEST(SetupJobAfterARequest, AStepSwitchedBeforeATransmitIsWrittenFirst) {
    OperatorsPelms pelms;
    CustomSettings.CustPar = 0b1;
    AdvancedLogin = true;
    pelms.installation.prompts.defaultAnswer = PromptAnswer::Yes;
    pelms.installation.engine.controller(1)->setRegister(0x1900, 44);
    pelms.installation.engine.controller(1)->setManual();
    pelms.Word("C Setup");
    frmCustom* window = FindCustomForm();
    ASSERT_TRUE(window != nullptr && window->ValuesRead());
    pelms.Pass();
    pelms.Mark();

    const bool inside = PassWithTheOperator(pelms.installation, [window] {
        MainWindow().setStepSwitchable(0, true);
        MainWindow().cmdStepIn(0)->click();
        window->cmdTx()->click();
    });
    ASSERT_TRUE(inside);
    for (int pass = 0; pass < 6; ++pass) {
        pelms.Pass();
    }
    const QStringList writes = pelms.Writes(1);
    const qsizetype step = FirstWriteTo(writes, PelmRegister::StepIn);
    const qsizetype custom = FirstWriteTo(writes, 0x1900);
    ASSERT_GE(step, 0) << writes.join(QLatin1Char(' ')).toStdString();
    ASSERT_GE(custom, 0) << writes.join(QLatin1Char(' ')).toStdString();
    EXPECT_LT(step, custom) << writes.join(QLatin1Char(' ')).toStdString();
}

}  // namespace
}  // namespace pelm::test
