#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "base/Twips.h"
#include "setup/pages/ClockAndCustomFixture.h"
#include "setup/pages/CustomTransfer.h"
#include "setup/pages/SetupWait.h"
#include "setup/pages/frmCustom.h"
#include "setup/pages/frmInput.h"
#include "sim/SimFault.h"
#include "sim/SimPelmCustomValues.h"
#include "state/QueryOk.h"
#include "ui/main/Label.h"

namespace pelm::test {
namespace {

using sim::SimPelmCustomValues;

QStringList ReadsOfAllTwelve() {
    QStringList out;
    for (int i = 0; i < 12; ++i) {
        out << QStringLiteral("4:%1x1").arg(0x1900 + i, 0, 16);
    }
    return out;
}

class CustomValuesTest : public ClockAndCustomFixture {
  protected:
    CustomValuesTest() {
        // The controller restarts as the real reboot makes it: command, then a pause long
        // enough for it to answer again.
        rec_.ops.Comando_Reboot = [this] {
            rec_.record(QStringLiteral("Comando_Reboot"));
            QueryOk = pelm::ModBusQuery(CurrentInstrument.Slot, 6, 0x3001, 1);
            clock_.advance(1000);
        };
    }

    ~CustomValuesTest() override {
        while (frmCustom* form = FindCustomForm()) {
            delete form;
        }
        SetupWaitClose();
        CustomValues = {};
        CustomValuesFrom = {};
        CustomValuesChanged = false;
    }

    frmCustom* OpenCustom(int32_t mask) {
        CustomSettings.CustPar = mask;
        auto* form = qobject_cast<frmCustom*>(Create_frmCustom());
        form->show();
        return form;
    }

    SimPelmCustomValues& SimValues() { return *pelm_->extension<SimPelmCustomValues>(); }

    // Answers the next modal input dialog with the text and OK.
    static void AnswerInput(const QString& text) {
        QTimer::singleShot(0, [text] {
            auto* dialog = qobject_cast<frmInput*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->BasVal()->setText(text);
            dialog->OKButton_Click();
        });
    }
};

TEST_F(CustomValuesTest, RowsAreNamedByTheirPlaceAmongTheShownOnes) {
    CustomValues[1] = 7;
    CustomValues[3] = 65535;
    frmCustom* form = OpenCustom(0b101);
    EXPECT_FALSE(form->labCusD(0)->isVisible());
    EXPECT_EQ(form->labCusD(1)->text(), QStringLiteral("CU01"));
    EXPECT_EQ(form->labCusD(3)->text(), QStringLiteral("CU02"));
    EXPECT_FALSE(form->labCusD(2)->isVisible());
    EXPECT_FALSE(form->CusVal(2)->isVisible());
    EXPECT_EQ(topTw(form->labCusD(3)), 800.0);
    EXPECT_EQ(topTw(form->CusVal(3)), 750.0);
    EXPECT_EQ(leftTw(form->CusVal(3)), 1000.0);
    EXPECT_EQ(form->CusVal(1)->text(), QStringLiteral("7"));
    EXPECT_EQ(form->CusVal(3)->text(), QStringLiteral("65535"));
    EXPECT_FALSE(form->CusVal(1)->isEnabled());
    EXPECT_FALSE(CustomValuesChanged);  // the load changes nothing

    delete form;
    AdvancedLogin = true;
    form = OpenCustom(0xFFF);
    EXPECT_EQ(form->labCusD(12)->text(), QStringLiteral("CU12"));
    EXPECT_EQ(topTw(form->CusVal(12)), 4750.0);
    EXPECT_EQ(heightTw(form->Frame3()), 5250.0);
    EXPECT_FALSE(form->VScroll1()->isVisible());
    EXPECT_TRUE(form->CusVal(12)->isEnabled());
}

// Opened again from the toolbar while it shows unsent edits, the window reads only when the
// operator lets the edits go.
TEST_F(CustomValuesTest, ReadTakesAllTwelveRegistersAsTheyAre) {
    frmCustom* form = OpenCustom(0b101);
    SetupPage.Changed = true;  // the setup page's own flag is not this window's
    CustomValuesChanged = true;
    prompts_.answer(PromptAnswer::No);
    LeggoDev_Custom(true, false);
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_TRUE(CustomValuesChanged);
    EXPECT_EQ(Questions(), QStringList{T(102) + QStringLiteral(": ") + T(500)});

    prompts_.answer(PromptAnswer::Yes);
    LeggoDev_Custom(true, false);
    EXPECT_EQ(Requests(), ReadsOfAllTwelve());
    for (int i = 1; i <= 12; ++i) {
        EXPECT_EQ(CustomValues[static_cast<size_t>(i)], SimPelmCustomValues::kFactory[i - 1]);
    }
    EXPECT_EQ(form->CusVal(1)->text(), QStringLiteral("12"));
    EXPECT_EQ(form->CusVal(12)->text(), QStringLiteral("1000"));
    EXPECT_FALSE(CustomValuesChanged);
    EXPECT_TRUE(SetupPage.Changed);
    EXPECT_EQ(SetupWaitBar(), nullptr);
}

TEST_F(CustomValuesTest, AReadThatFailsHalfWayKeepsEveryValue) {
    frmCustom* form = OpenCustom(0xFFF);
    CustomValues[2] = 99;
    CustomValues[9] = 5;
    form->ShowValues();
    CustomValuesChanged = false;
    LetTimeOutPassAt(4, 0x1905);
    EXPECT_FALSE(ReadCustomValues(true, false));
    EXPECT_EQ(Requests(), ReadsOfAllTwelve().mid(0, 6));
    EXPECT_EQ(CustomValues[1], 0);
    EXPECT_EQ(CustomValues[2], 99);
    EXPECT_EQ(CustomValues[9], 5);
    EXPECT_EQ(form->CusVal(2)->text(), QStringLiteral("99"));
    EXPECT_EQ(SetupWaitBar(), nullptr);
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(CustomValuesTest, TransmitWritesTheMaskStoresRestartsAndVerifies) {
    AdvancedLogin = true;
    frmCustom* form = OpenCustom(0b101);
    LeggoDev_Custom(true, false);

    AnswerInput(QStringLiteral("44"));
    form->CusVal_Click(1);
    AnswerInput(QStringLiteral("9"));
    form->CusVal_Click(3);
    EXPECT_EQ(form->CusVal(1)->text(), QStringLiteral("44"));
    EXPECT_TRUE(CustomValuesChanged);
    EXPECT_FALSE(SetupPage.Changed);

    form->cmdTx_Click();
    EXPECT_TRUE(SetupJobs.WriteCustom);
    ClearRecords();
    TxCustom(true);
    QStringList expected{"6:1900=44", "6:1902=9", "6:3004=0", "6:3001=1"};
    expected << ReadsOfAllTwelve();
    EXPECT_EQ(Requests(), expected);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_FALSE(CustomValuesChanged);
    EXPECT_EQ(SimValues().kept()[0], 44);
    EXPECT_EQ(SimValues().kept()[2], 9);
    EXPECT_EQ(pelm_->reboots(), 1);
    EXPECT_EQ(SetupWaitBar(), nullptr);
}

TEST_F(CustomValuesTest, TransmissionFailuresAreShownAndKeepTheChanges) {
    AdvancedLogin = true;
    OpenCustom(0b11);
    LeggoDev_Custom(true, false);
    ClearRecords();
    CustomValues[1] = 44;
    CustomValues[2] = 45;
    CustomValuesChanged = true;

    // The second write fails: no store command; the restart takes the controller back to its
    // stored values, so the first value written does not stay in use unstored.
    pelm_->addFault(sim::Fault::exception(4).onFunction(6).onRegister(0x1901).forTimes(1));
    TxCustom(true);
    EXPECT_EQ(Requests(), (QStringList{"6:1900=44", "6:1901=45", "6:3001=1"}));
    EXPECT_EQ(pelm_->reboots(), 1);
    EXPECT_EQ(pelm_->registerValue(0x1900), SimPelmCustomValues::kFactory[0]);
    EXPECT_EQ(Messages(),
              QStringList{T(104) + QStringLiteral("|") + T(2198) + QLatin1Char(' ') + T(8023)});
    EXPECT_EQ(SetupWaitBar(), nullptr);
    EXPECT_TRUE(CustomValuesChanged);

    // The controller comes back with another value than the one written.
    ClearRecords();
    rec_.ops.Comando_Reboot = [this] { pelm_->setRegister(0x1900, 300); };
    TxCustom(true);
    EXPECT_EQ(Requests().mid(0, 3), (QStringList{"6:1900=44", "6:1901=45", "6:3004=0"}));
    EXPECT_EQ(Requests().last(), QStringLiteral("4:1900x1"));
    EXPECT_EQ(Messages(), QStringList{Message(97, 332)});
    EXPECT_TRUE(CustomValuesChanged);
    EXPECT_EQ(CustomValues[1], 44);
}

// After a read that failed on opening the window holds nothing the controller had: Transmit
// is refused until a read succeeds, whatever was edited or left over.
TEST_F(CustomValuesTest, TransmitNeedsAReadThatSucceededInThisWindow) {
    AdvancedLogin = true;
    LeggoDev_Custom(true, false);  // read before the window opened
    CustomValues[1] = 200;         // an edit discarded in an earlier window
    frmCustom* form = OpenCustom(0b1);
    pelm_->addFault(sim::Fault::exception(4).onFunction(4).onRegister(0x1900));
    LeggoDev_Custom(true, false);
    ClearRecords();
    form->cmdTx_Click();
    TxCustom(true);
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_FALSE(rec_.called(QStringLiteral("Comando_Reboot")));
    EXPECT_EQ(Messages(), QStringList{Message(104, 8024)});

    pelm_->clearFaults();
    LeggoDev_Custom(true, false);
    ClearRecords();
    TxCustom(true);
    EXPECT_EQ(Requests().mid(0, 2), (QStringList{"6:1900=12", "6:3004=0"}));
    EXPECT_TRUE(Messages().isEmpty());
}

// A register outside the mask is read but never written nor compared: its refusal judges
// nothing the transmit sends, and neither blocks the transmit nor fails its verification.
TEST_F(CustomValuesTest, ARefusedRegisterOutsideTheMaskBlocksNothing) {
    AdvancedLogin = true;
    frmCustom* form = OpenCustom(0b101);
    pelm_->addFault(sim::Fault::exception(4).onFunction(4).onRegister(0x1905));
    LeggoDev_Custom(true, false);
    EXPECT_EQ(Requests(), ReadsOfAllTwelve());
    EXPECT_EQ(form->CusVal(1)->text(), QStringLiteral("12"));
    ClearRecords();
    AnswerInput(QStringLiteral("44"));
    form->CusVal_Click(1);
    form->cmdTx_Click();
    TxCustom(true);
    QStringList expected{"6:1900=44", "6:1902=" + QString::number(SimPelmCustomValues::kFactory[2]),
                         "6:3004=0", "6:3001=1"};
    expected << ReadsOfAllTwelve();
    EXPECT_EQ(Requests(), expected);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_FALSE(CustomValuesChanged);
    EXPECT_EQ(SimValues().kept()[0], 44);
}

TEST_F(CustomValuesTest, WritesNeedTheAdvancedLoginWhenTheyAreSent) {
    AdvancedLogin = true;
    frmCustom* form = OpenCustom(0b1);
    AnswerInput(QStringLiteral("3"));
    form->CusVal_Click(1);
    form->cmdTx_Click();

    // Logged out before the job ran.
    AdvancedLogin = false;
    UserLogin = false;
    ClearRecords();
    TxCustom(true);
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_EQ(Messages(), QStringList{Message(104, 8022)});
    EXPECT_TRUE(CustomValuesChanged);
    EXPECT_FALSE(ScrivoDev_Custom(false));
    EXPECT_TRUE(Requests().isEmpty());

    // The rows follow the login as well.
    form->Form_Activate();
    EXPECT_FALSE(form->CusVal(1)->isEnabled());
    form->CusVal_Click(1);  // no dialog: nothing to answer
    EXPECT_EQ(CustomValues[1], 3);
}

TEST_F(CustomValuesTest, ExitAsksOnlyWhenValuesChanged) {
    AdvancedLogin = true;
    frmCustom* form = OpenCustom(0b1);
    form->ExitButton_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FindCustomForm(), nullptr);
    EXPECT_TRUE(Questions().isEmpty());

    form = OpenCustom(0b1);
    AnswerInput(QStringLiteral("200"));
    form->CusVal_Click(1);
    prompts_.answer(PromptAnswer::No);
    form->ExitButton_Click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Questions(), QStringList{T(102) + QStringLiteral(": ") + T(500)});

    prompts_.answer(PromptAnswer::Yes);
    form->ExitButton_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FindCustomForm(), nullptr);

    // What was left behind does not count as changed in the next window.
    prompts_.shown.clear();
    OpenCustom(0b1)->ExitButton_Click();
    EXPECT_TRUE(Questions().isEmpty());
}

}  // namespace
}  // namespace pelm::test
