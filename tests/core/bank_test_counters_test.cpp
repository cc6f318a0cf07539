// The bank test asks before it runs on a bank whose operation counters show it has been in
// service. It judges the counts its own read of the controller in use brings: a count that no
// read brought is unknown, not a count of 0.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

#include "base/OpenWindows.h"
#include "core/TwoControllers.h"
#include "setup/pages/BankTest.h"
#include "setup/pages/frmTest.h"
#include "state/SetupJobs.h"
#include "texts/Texts.h"
#include "ui/main/Label.h"

namespace pelm::test {
namespace {

constexpr quint16 kPelmCounters = 0x0100;  // two registers per step, six steps per block
constexpr quint16 kPelmSecondCounterBlock = 0x010C;

// The operator opens the test window and presses Go; the test runs, with its window's timer,
// until it is past its question on the counters (or has stopped). The questions it asked.
QStringList QuestionsUpToTheCounters(TwoControllers& in) {
    in.Word("Test");
    auto* form = qobject_cast<frmTest*>(FindForm(QStringLiteral("frmTest")));
    EXPECT_NE(form, nullptr);
    if (form == nullptr) {
        return {};
    }
    form->Timer1()->stop();  // its ticks come from virtual time below
    // The test's inputs: the file is loaded only past the question, which is answered No.
    form->txtParFile()->setText(QStringLiteral("bank.par"));
    form->txtTestCT()->setCurrentIndex(30);
    form->txtTestTolerancePlu()->setText(QStringLiteral("10"));
    form->txtTestToleranceMin()->setText(QStringLiteral("5"));
    form->ValidTest();
    EXPECT_TRUE(form->cmdGo()->isEnabled());
    in.Mark();
    form->cmdGo()->click();
    for (int t = 0; t < 30000; t += 100) {
        in.RunFor(100);
        if (t % 200 == 0 && FindForm(QStringLiteral("frmTest")) == form) {
            form->Timer1_Timer();
        }
        const bool past =
            TestState > 3 || TestState == TestStates::None || TestState >= TestStates::Restore;
        if (past || !in.Shown(RecordingPrompts::Kind::Question).isEmpty()) {
            break;
        }
    }
    return in.Shown(RecordingPrompts::Kind::Question);
}

// A Pelm whose steps have switched 50 times each: read, the counts ask the
// question; refused (busy, or of another firmware), the counts are not known, and the test does not
// take the bank for one never in service: it reads them once more, and, still refused, asks whether
// to run on a bank that may have been in service.
TEST(BankTestCounters, ACountNoReadBroughtIsNotTakenForABankNeverInService) {
    struct Case {
        const char* name;
        bool refused;
        int question;
    };
    for (const Case& c :
         {Case{"the counters read", false, 346}, Case{"the counters refused", true, 9130}}) {
        SCOPED_TRACE(c.name);
        TwoControllers in(sim::Family::Pelm, 2, sim::Family::Pelm, 2);
        for (int i = 0; i < 3; ++i) {
            in.first->setRegister32(static_cast<quint16>(kPelmCounters + 2 * i), 50);
        }
        if (c.refused) {
            for (const int reg : {kPelmCounters, kPelmSecondCounterBlock}) {
                in.first->addFault(sim::Fault::exception(2).onFunction(4).onRegister(reg));
            }
        }
        in.Start();
        in.RunFor(12000);
        ASSERT_EQ(MainWindow().labStepCount(0)->text().contains(QStringLiteral("50")), !c.refused)
            << MainWindow().labStepCount(0)->text().toStdString();
        in.sims.prompts.defaultAnswer = PromptAnswer::No;
        const QStringList questions = QuestionsUpToTheCounters(in);
        ASSERT_EQ(questions.size(), 1) << questions.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(questions.first().startsWith(GetText(c.question)))
            << questions.first().toStdString();
        TestState = TestStates::None;
        TestSlot = 0;
        TestSetManual = false;
        TestCtStored = false;
        delete FindForm(QStringLiteral("frmTest"));
    }
}

}  // namespace
}  // namespace pelm::test
