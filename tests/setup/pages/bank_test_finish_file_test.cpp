// Finish writes back the parameter file the test began with: a path typed into the window
// while the test waits (the next test's file, say) is no file of this test.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "setup/pages/BankTestFixture.h"

namespace pelm::test {
namespace {

using BankTestFinishFile = BankTestFixture;

// The test runs on a.par (P.11 at 60). While the result is shown, the operator types the path
// of b.par (P.11 at 300) for the next test, then presses Finish: the controller gets a.par
// back, not b.par.
TEST_F(BankTestFinishFile, FinishWritesBackTheFileTheTestBeganWith) {
    pelm_->setRegister(0x2121, 300);
    const QString other = folder_.file(QStringLiteral("b.par"));
    dialogs_.choose(other);
    SaveParFile();
    pelm_->setRegister(0x2121, 60);
    const QString own = SaveParameterFile();

    frmTest* form = OpenTestWindow(Inputs(own));
    ASSERT_NE(form, nullptr);
    form->cmdGo()->click();
    ASSERT_TRUE(RunUntil(TestStates::WaitFinish)) << "stuck in state " << TestState;
    ASSERT_EQ(pelm_->registerValue(0x2121), 60);

    form->txtParFile()->selectAll();
    QTest::keyClicks(form->txtParFile(), other);
    ASSERT_EQ(form->txtParFile()->text(), other);
    ClearRecords();
    form->cmdFinish()->click();
    ASSERT_TRUE(RunUntil(TestStates::Ready)) << "stuck in state " << TestState;

    EXPECT_EQ(pelm_->registerValue(0x2121), 60);
    EXPECT_FALSE(Writes({0x2121}).contains(QStringLiteral("2121=300")))
        << Writes({0x2121}).join(' ').toStdString();
}

// The same when the window is closed instead of Finish: the question names the test's own file,
// and that file is the one written back.
TEST_F(BankTestFinishFile, TheCloseOffersTheFileTheTestBeganWith) {
    pelm_->setRegister(0x2121, 300);
    const QString other = folder_.file(QStringLiteral("b.par"));
    dialogs_.choose(other);
    SaveParFile();
    pelm_->setRegister(0x2121, 60);
    const QString own = SaveParameterFile();

    frmTest* form = OpenTestWindow(Inputs(own));
    ASSERT_NE(form, nullptr);
    form->cmdGo()->click();
    ASSERT_TRUE(RunUntil(TestStates::WaitFinish)) << "stuck in state " << TestState;
    form->txtParFile()->selectAll();
    QTest::keyClicks(form->txtParFile(), other);
    prompts_.defaultAnswer = PromptAnswer::Yes;
    ClearRecords();
    form->close();
    const QStringList restore = Questions().filter(T(3790));
    ASSERT_EQ(restore.size(), 1) << Questions().join('/').toStdString();
    EXPECT_TRUE(restore.first().startsWith(T(3790) + QLatin1Char(' ') + own))
        << restore.first().toStdString();
    EXPECT_EQ(ParFilePath, own);
    RunFor(3000);
    EXPECT_EQ(pelm_->registerValue(0x2121), 60);
    EXPECT_FALSE(Writes({0x2121}).contains(QStringLiteral("2121=300")))
        << Writes({0x2121}).join(' ').toStdString();
}

}  // namespace
}  // namespace pelm::test
