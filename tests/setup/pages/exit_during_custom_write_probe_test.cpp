// Exit chosen while a window writes the controller's settings ends the write without reporting
// its stop as a failure of the write.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <vector>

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

// Each window that writes the controller's settings, its transmit clicked, and inside the wait for
// its first write the operator chooses Exit. The write stops at the next value (rightly), and
// the controller is restarted back to its stored values, but the stop is no failure of the
// write: no critical box ("the write failed", with the restart's outcome) is shown as the program
// ends, nor holds the end.
TEST_F(ExitDuringACustomWrite, EndsWithoutReportingAFailedWrite) {
    struct Case {
        const char* name;
        // Opens the window, changes a value and clicks its transmit.
        std::function<void(OperatorsPelms&)> transmit;
    };
    const std::vector<Case> cases{
        {"the custom values",
         [](OperatorsPelms& pelms) {
             CustomSettings.CustPar = 0b11;
             AdvancedLogin = true;
             pelms.Word("C Setup");
             frmCustom* window = FindCustomForm();
             ASSERT_TRUE(window != nullptr && window->ValuesRead());
             pelms.Mark();
             window->cmdTx()->click();
         }},
        {"a setup page",
         [](OperatorsPelms& pelms) {
             pelms.Word("A Setup");
             frmSetup* page = FindSetupForm();
             ASSERT_NE(page, nullptr);
             page->row(5)->BasCombo->setCurrentIndex(1);
             pelms.Mark();
             page->TxButton()->click();
         }},
        {"the alarm properties",
         [](OperatorsPelms& pelms) {
             pelms.Word("AlarmProp");
             frmAlarmProp* window = FindAlarmForm();
             ASSERT_NE(window, nullptr);
             window->row(2)->txtAlaDelay->setText(QStringLiteral("3"));
             window->txtAlaDelay_Validate(2);
             pelms.Mark();
             window->TxButton()->click();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OperatorsPelms pelms;
        pelms.installation.prompts.defaultAnswer = PromptAnswer::Yes;
        int ended = 0;
        setProcessEnd([&ended](int) { ++ended; });
        bool asked = false;
        const QMetaObject::Connection hook = QObject::connect(
            &pelms.installation.engine, &sim::SimEngine::requestHandled, &pelms.installation.engine,
            [&asked](const sim::SimRequest& r) {
                if (asked || (r.function != 6 && r.function != 16)) {
                    return;
                }
                asked = true;
                QTimer::singleShot(0, [] { MainEvents(MainWindow())->mnuExit_Click(); });
            });
        c.transmit(pelms);
        pelms.Pass();
        QObject::disconnect(hook);
        setProcessEnd({});
        ASSERT_TRUE(asked) << "no value was written";
        EXPECT_EQ(ended, 1);
        for (const auto& prompt : pelms.installation.prompts.shown) {
            EXPECT_FALSE(prompt.text.startsWith(GetText(kWriteFailedText)))
                << "shown as the program ends: " << prompt.text.toStdString();
        }
    }
}

}  // namespace
}  // namespace pelm::test
