// The capacitor-bank test judges on figures of its own controller and of this run only: the
// nominal powers come from the base page rows the last read brought (a row it did not reach
// leaves its step unjudged), and the report states the inputs the verdicts used, whatever the
// window shows since.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "base/TextFile.h"
#include "setup/pages/BankTestFixture.h"
#include "sim/PelmSetupRegisters.h"
#include "sim/SimFault.h"
#include "ui/main/Label.h"

namespace pelm::test {
namespace {

constexpr int kSteps = 12;

using BankTestFigures = BankTestFixture;

// The multiplier of step 5 (row M.05 of the base page) is refused by the controller once the
// test's parameter file has been written, the last page built then being another one than the
// base page: steps 1 to 4 are judged on their own powers, and the steps whose rows were not read
// are not judged at all, rather than on the values of the other page. The verdict says so: the
// four steps judged passed, eight were not judged, which is no pass of the bank.
TEST_F(BankTestFigures, ARowTheBaseReadDidNotReachLeavesItsStepUnjudged) {
    const QString parFile = SaveParameterFile();
    frmTest* form = OpenTestWindow(Inputs(parFile));
    ASSERT_NE(form, nullptr);
    form->cmdGo()->click();
    ASSERT_TRUE(RunUntil(5)) << "stuck in state " << TestState;
    pelm_->addFault(
        sim::Fault::exception(2).onFunction(4).onRegister(sim::kPelmStepMultipliers + 4));
    ASSERT_TRUE(RunUntil(TestStates::WaitFinish)) << "stuck in state " << TestState;

    const std::array<int32_t, 4> known{250, 250, 500, 500};
    for (size_t i = 0; i < kSteps; ++i) {
        if (i < known.size()) {
            EXPECT_EQ(StepKvar[i], known[i]) << "step " << i + 1;
            EXPECT_EQ(TestStepResult[i], kStepInside) << "step " << i + 1;
        } else {
            EXPECT_FALSE(StepKvar[i].has_value()) << "step " << i + 1;
            EXPECT_EQ(TestStepResult[i], kStepNotJudged) << "step " << i + 1;
        }
    }
    EXPECT_EQ(TestFailCount, 0);
    // The verdict is given on the steps judged, and names those left unjudged: no pass in green.
    EXPECT_EQ(form->labTestResult()->text(),
              T(335) + QLatin1Char('\n') +
                  GetText(8843).arg(QStringLiteral("5, 6, 7, 8, 9, 10, 11, 12")));
    EXPECT_NE(form->labTestResult()->backColor(), QColor(0, 255, 0));

    dialogs_.choose(folder_.file(QStringLiteral("rows.rep")));
    form->cmdTestRep()->click();
    frmReport* report = FindReportForm();
    ASSERT_NE(report, nullptr);
    report->cmdSave()->click();
    const auto saved = readTextLines(folder_.file(QStringLiteral("rows.rep")));
    ASSERT_TRUE(saved.has_value());
    const QString unjudged = QStringLiteral("STEP 05            ---");
    EXPECT_TRUE(saved->contains(unjudged + QString(12, QLatin1Char(' ')) +
                                QStringLiteral("100.0          ---            ") + T(353)))
        << saved->join('\n').toStdString();
}

// After the verdicts the operator retypes the band and picks another CT: the report states the
// band and the CT the verdicts were judged with.
TEST_F(BankTestFigures, TheReportStatesTheInputsTheVerdictsUsed) {
    const QString parFile = SaveParameterFile();
    frmTest* form = OpenTestWindow(Inputs(parFile));
    ASSERT_NE(form, nullptr);
    form->cmdGo()->click();
    ASSERT_TRUE(RunUntil(TestStates::WaitFinish)) << "stuck in state " << TestState;

    form->txtTestTolerancePlu()->setText(QStringLiteral("50"));
    form->txtTestToleranceMin()->setText(QStringLiteral("40"));
    form->txtTestCT()->setCurrentIndex(40);
    form->txtParFile()->setText(folder_.file(QStringLiteral("other.par")));
    dialogs_.choose(folder_.file(QStringLiteral("inputs.rep")));
    form->cmdTestRep()->click();
    frmReport* report = FindReportForm();
    ASSERT_NE(report, nullptr);
    report->cmdSave()->click();
    const auto saved = readTextLines(folder_.file(QStringLiteral("inputs.rep")));
    ASSERT_TRUE(saved.has_value());
    ASSERT_GE(saved->size(), 5);
    const QString pad(21, QLatin1Char(' '));
    EXPECT_EQ(saved->mid(1, 4),
              (QStringList{QStringLiteral("ENG T334") + pad + parFile,
                           QStringLiteral("ENG T340") + pad + QStringLiteral("500A"),
                           QStringLiteral("ENG T338") + pad + QStringLiteral("+10%"),
                           QStringLiteral("ENG T339") + pad + QStringLiteral("-5%")}))
        << saved->join('\n').toStdString();
}

}  // namespace
}  // namespace pelm::test
