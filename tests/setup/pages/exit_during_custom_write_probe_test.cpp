// Reviewer's probe: Exit chosen while the custom values are written ends the write without
// reporting its stop as a failure of the write.

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTimer>

#include "core/EndProcess.h"
#include "setup/pages/OperatorsPelms.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

constexpr int kWriteFailedText = 2198;

class ExitDuringACustomWrite : public ::testing::Test {
  protected:
    ~ExitDuringACustomWrite() override { setProcessEnd({}); }
};

// FAULT. The custom values window open on slot 1's two values; Transmit clicked, and inside the
// wait for the first value's write the operator chooses Exit. The write stops at the next value
// (rightly), but writeAll's stop is taken for a failed write: TxCustom runs
// RestartAfterFailedWrite, whose critical box ("the write failed", with the restart's outcome)
// is shown as the program ends, the stop asked by the operator reported as the write's failure,
// and the end held behind the box.
TEST_F(ExitDuringACustomWrite, DISABLED_EndsWithoutReportingAFailedWrite) {
    OperatorsPelms pelms;
    CustomSettings.CustPar = 0b11;
    AdvancedLogin = true;
    pelms.installation.prompts.defaultAnswer = PromptAnswer::Yes;
    int ended = 0;
    setProcessEnd([&ended](int) { ++ended; });
    pelms.Word("C Setup");
    frmCustom* window = FindCustomForm();
    ASSERT_TRUE(window != nullptr && window->ValuesRead());
    pelms.Mark();

    bool asked = false;
    const QMetaObject::Connection hook = QObject::connect(
        &pelms.installation.engine, &sim::SimEngine::requestHandled, &pelms.installation.engine,
        [&asked](const sim::SimRequest& r) {
            if (asked || r.function != 6 || r.reg != 0x1900) {
                return;
            }
            asked = true;
            QTimer::singleShot(0, [] { MainEvents(MainWindow())->mnuExit_Click(); });
        });
    window->cmdTx()->click();
    pelms.Pass();
    QObject::disconnect(hook);
    ASSERT_TRUE(asked) << "no value was written";
    EXPECT_EQ(ended, 1);
    for (const auto& prompt : pelms.installation.prompts.shown) {
        EXPECT_FALSE(prompt.text.startsWith(GetText(kWriteFailedText)))
            << "shown as the program ends: " << prompt.text.toStdString();
    }
}

}  // namespace
}  // namespace pelm::test
