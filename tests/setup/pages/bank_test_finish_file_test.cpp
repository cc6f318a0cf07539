// Finish writes back the parameter file the test began with: a path typed into the window
// while the test waits (the next test's file, say) is no file of this test.

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "setup/pages/BankTestFixture.h"

namespace pelm::test {
namespace {

class BankTestFinishFile : public BankTestFixture {
  protected:
    struct Files {
        QString own;
        QString other;
    };

    // b.par with P.11 at 300 (the next test's file), then the test's own file with P.11 at 60.
    Files SaveOwnAndOtherFile() {
        pelm_->setRegister(0x2121, 300);
        const QString other = folder_.file(QStringLiteral("b.par"));
        dialogs_.choose(other);
        SaveParFile();
        pelm_->setRegister(0x2121, 60);
        return {SaveParameterFile(), other};
    }
};

// The test runs on a.par (P.11 at 60). While the result is shown, the operator types the path
// of b.par (P.11 at 300) for the next test, then presses Finish: the controller gets a.par
// back, not b.par.
TEST_F(BankTestFinishFile, FinishWritesBackTheFileTheTestBeganWith) {
    const auto [own, other] = SaveOwnAndOtherFile();

    frmTest* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartTestUntil(own, TestStates::WaitFinish, form));
    ASSERT_EQ(pelm_->registerValue(0x2121), 60);

    TypeParFile(form, other);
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
    const auto [own, other] = SaveOwnAndOtherFile();

    frmTest* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartTestUntil(own, TestStates::WaitFinish, form));
    TypeParFile(form, other);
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

// The test ran on a.par and waits for Finish, the test CT in the controller. The operator types
// the path of a file of a model with another step count and starts the test again: that file is
// refused, nothing of it is written. The controller still holds the test CT, so the file written
// back is a.par, the one the test wrote; the file that was never written is neither written back
// nor offered.
TEST_F(BankTestFinishFile, AFileNotWrittenIsNeverTheOneWrittenBack) {
    pelm_->setRegister(0x2121, 60);
    const QString own = SaveParameterFile();
    QFile saved(own);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QByteArray bytes = saved.readAll();
    const qsizetype steps = bytes.indexOf("[NRE=");
    ASSERT_GE(steps, 0);
    bytes.replace(steps + 5, 2, bytes.mid(steps + 5, 2) == "12" ? "08" : "12");
    const QString other = folder_.file(QStringLiteral("twelve.par"));
    QFile twelve(other);
    ASSERT_TRUE(twelve.open(QIODevice::WriteOnly));
    twelve.write(bytes);
    twelve.close();

    frmTest* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartTestUntil(own, TestStates::WaitFinish, form));
    ASSERT_TRUE(TestCtStored);
    pelm_->setRegister(0x2121, 300);  // only a.par written back sets it to 60 again

    TypeParFile(form, other);
    ASSERT_TRUE(form->cmdGo()->isEnabled());
    prompts_.defaultAnswer = PromptAnswer::Yes;  // the operation counters, the close
    ClearRecords();
    form->cmdGo()->click();
    ASSERT_TRUE(RunUntil(TestStates::Ready)) << "stuck in state " << TestState;
    EXPECT_TRUE(Messages().contains(T(104) + QLatin1Char('|') + T(2143) + QLatin1Char(' ') + other))
        << Messages().join('/').toStdString();
    EXPECT_EQ(pelm_->registerValue(0x2121), 60);

    // Written back, the test CT is gone: the close has nothing to offer.
    form->close();
    EXPECT_TRUE(Questions().filter(T(3790)).isEmpty()) << Questions().join('/').toStdString();
}

// Finish cannot write a.par back (the file went away meanwhile): the controller keeps the test
// CT, and the close offers a.par, the file the test wrote, not the path the window shows now.
TEST_F(BankTestFinishFile, AFileNotWrittenBackIsStillTheOneTheCloseOffers) {
    const QString own = SaveParameterFile();
    const QString other = folder_.file(QStringLiteral("b.par"));
    frmTest* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartTestUntil(own, TestStates::WaitFinish, form));

    TypeParFile(form, other);
    ASSERT_TRUE(QFile::remove(own));
    form->cmdFinish()->click();
    ASSERT_TRUE(RunUntil(TestStates::Ready)) << "stuck in state " << TestState;
    ASSERT_TRUE(TestCtStored);

    prompts_.defaultAnswer = PromptAnswer::Yes;
    ClearRecords();
    form->close();
    const QStringList restore = Questions().filter(T(3790));
    ASSERT_EQ(restore.size(), 1) << Questions().join('/').toStdString();
    EXPECT_TRUE(restore.first().startsWith(T(3790) + QLatin1Char(' ') + own))
        << restore.first().toStdString();
}

}  // namespace
}  // namespace pelm::test
