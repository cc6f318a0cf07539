// The set-point bar of the main window while the Pelm's advanced page is open (the poll is paused
// while the page is shown, so the set-point last read is not renewed), and the two checks of a
// capacitive set-point in the edition that blocks them: the bar's and the advanced page's.
// Reviewer's probes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include "setup/pages/OperatorsPelms.h"
#include "sim/PelmSetupRegisters.h"
#include "sim/SimEngine.h"
#include "state/PelmSetpoint.h"
#include "texts/Texts.h"
#include "ui/main/SetpointBar.h"
#include "ui/main/frmMain.h"

namespace pelm::test {
namespace {

constexpr quint16 kCapBlockRegister = 0x1617;  // above 0: capacitive set-points blocked

void useEditionThatBlocks() {
    CustomSettings.ExpPass = CustomSettings.CapBlockMarker;
}

// The bar stands on the set-point read of the controller, as a poll leaves it.
void barAsRead(sim::SimController& pelm, int code) {
    pelm.setRegister(sim::kPelmSetpoint, static_cast<quint16>(code));
    PelmSetpoint = static_cast<int16_t>(code);
    QScrollBar* bar = MainWindow().barSetPoint();
    const QSignalBlocker asRead(bar);
    bar->setValue(code - 100);
}

// The operator clicks in the bar's track, n times (each click 5), and the passes serve the write.
void clickTrack(OperatorsPelms& pelms, QAbstractSlider::SliderAction action, int n) {
    QScrollBar* bar = MainWindow().barSetPoint();
    for (int i = 0; i < n; ++i) {
        bar->triggerAction(action);
    }
    for (int pass = 0; pass < 5 && PendingRequests.WriteSetpoint; ++pass) {
        pelms.Pass();
    }
}

// DISABLED: a fault. The advanced page is open (no poll). The operator moves the set-point from
// 1.00 to 0.90 IND with the bar: written, and the bar stands on -10. He then moves it on to a
// capacitive set-point, which the edition's block refuses (2274, nothing written): the bar is put
// back on "the set-point last read", the 1.00 read before the page opened, while the controller
// holds 0.90 (code 90) that this same program wrote a moment before. The bar shows a set-point the
// controller does not hold, and the operator's next click steps from it. The put-back takes
// PelmSetpoint, which only the poll renews; the write just made (or a read at the refusal) is
// not taken into account (SetpointPelm in devices/main/PelmCommands.cpp).
TEST(SetpointBarBesideAdvancedPage, DISABLED_ARefusedMovePutsTheBarBackOnWhatTheControllerHolds) {
    OperatorsPelms pelms;
    sim::SimController& pelm = *pelms.installation.engine.controller(1);
    useEditionThatBlocks();
    pelm.setRegister(kCapBlockRegister, 1);
    barAsRead(pelm, 100);
    pelms.Word("A Setup");
    ASSERT_NE(FindSetupForm(), nullptr);

    clickTrack(pelms, QAbstractSlider::SliderPageStepSub, 2);
    ASSERT_EQ(pelm.registerValue(sim::kPelmSetpoint), 90);
    ASSERT_EQ(MainWindow().barSetPoint()->value(), -10);
    // Passes go by with the page shown: nothing reads the set-point back.
    for (int pass = 0; pass < 3; ++pass) {
        pelms.Pass();
    }
    ASSERT_EQ(PelmSetpoint, 100);

    pelms.Mark();
    clickTrack(pelms, QAbstractSlider::SliderPageStepAdd, 3);  // to +5: 0.95 CAP
    ASSERT_TRUE(pelms.Messages().contains(GetText(2274)))
        << pelms.Messages().join('|').toStdString();
    ASSERT_EQ(pelm.registerValue(sim::kPelmSetpoint), 90);
    EXPECT_EQ(MainWindow().barSetPoint()->value(), 90 - 100)
        << "the bar shows code " << MainWindow().barSetPoint()->value() + 100
        << " while the controller holds 90";
}

// DISABLED: a disagreement of the two checks of the edition's block, as the simulated Pelm holds
// its registers (its register 0x1617 is not tied to P.15). The advanced page, transmitted with
// the generation mode on (P.15 = 1) and an inductive set-point, is written and verified. The bar
// then moves the set-point to 0.95 CAP: its check reads register 0x1617 (0 here), not P.15, and
// writes it. The controller ends with P.15 = 1 and a capacitive set-point, the pair the advanced
// page refuses with 2274 (CheckSetupRules judges the page's own row 5; SetpointRefusal judges
// 0x1617). Whether a real controller's 0x1617 follows P.15 is what decides if this is a fault of
// the program or only of the simulator; the two roads judge different registers either way.
TEST(SetpointBarBesideAdvancedPage, DISABLED_TheBarRefusesWhatTheAdvancedPageRefuses) {
    OperatorsPelms pelms;
    sim::SimController& pelm = *pelms.installation.engine.controller(1);
    useEditionThatBlocks();
    barAsRead(pelm, 95);
    pelm.setRegister(sim::kPelmGenerationMode, 0);
    pelms.Word("A Setup");
    frmSetup* page = FindSetupForm();
    ASSERT_NE(page, nullptr);
    page->row(5)->BasCombo->setCurrentIndex(1);
    ASSERT_EQ(SetupPage.Value[5], 1);
    pelms.Mark();
    page->TxButton()->click();
    pelms.Pass();
    ASSERT_EQ(pelm.registerValue(sim::kPelmGenerationMode), 1)
        << pelms.Messages().join('|').toStdString();
    ASSERT_TRUE(pelms.Messages().contains(GetText(331)))
        << pelms.Messages().join('|').toStdString();
    // The page is closed (the transmit restarted the controller); the poll reads the set-point.
    // (going on line again after the restart builds the page window afresh)
    if (frmSetup* shown = FindSetupForm()) {
        shown->close();
    }
    for (int pass = 0; pass < 10 && !PelmSetpointBarKnown(); ++pass) {
        pelms.Pass();
    }
    ASSERT_EQ(PelmSetpoint, 95);
    ASSERT_EQ(MainWindow().barSetPoint()->value(), -5);

    pelms.Mark();
    clickTrack(pelms, QAbstractSlider::SliderPageStepAdd, 2);  // 95 -> 105: 0.95 CAP
    EXPECT_TRUE(pelms.Messages().contains(GetText(2274)))
        << pelms.Messages().join('|').toStdString();
    EXPECT_EQ(pelm.registerValue(sim::kPelmSetpoint), 95)
        << "the controller now holds P.15 = 1 with a capacitive set-point";
}

// DISABLED: a fault. The controller holds P.15 (the generation mode, row 5 of the advanced page)
// outside the row's limits, so the parameter file saved from it marks that row KEPT: a load
// leaves the controller's own value there. The file's set-point is 0.95 CAP. Loaded in the
// edition that blocks capacitive set-points into the same controller (now at 0.95 IND, P.15 as
// before, above 0), the rule of the advanced page must judge the P.15 the controller keeps, which
// blocks a capacitive set-point (2274, nothing written), as the advanced page's own Transmit
// does with the value it read. The load's check (refusedByRules in setup/pages/ParFile.cpp)
// judges instead what the freshly built page's row holds (fillPage leaves a kept row as it
// stands: for this list row its first item, 0; for a slider row the record of the page before),
// and the set-point is written: the controller ends with P.15 above 0 and a capacitive
// set-point, "loaded and verified".
TEST(SetpointBarBesideAdvancedPage, DISABLED_AParameterFileIsJudgedWithTheRowItKeeps) {
    OperatorsPelms pelms;
    sim::SimController& pelm = *pelms.installation.engine.controller(1);
    constexpr quint16 kHeldOutside = 9;  // beyond the row's limits
    pelm.setRegister(sim::kPelmSetpoint, 105);
    pelm.setRegister(sim::kPelmGenerationMode, kHeldOutside);
    const QString path = pelms.user.file(QStringLiteral("kept.par"));
    pelms.dialogs.choose(path);
    pelms.Word("Save");
    pelms.Pass();
    ASSERT_TRUE(QFile::exists(path)) << pelms.Messages().join('|').toStdString();
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromLatin1(f.readAll());
        ASSERT_TRUE(text.contains(QStringLiteral("KEPT"))) << text.toStdString();
    }
    pelm.setRegister(sim::kPelmSetpoint, 95);
    PelmSetpoint = 95;
    useEditionThatBlocks();

    pelms.dialogs.choose(path);
    pelms.Mark();
    pelms.Word("Load");
    pelms.Pass();
    const QStringList told = pelms.Messages();
    EXPECT_TRUE(told.join('|').contains(GetText(2274))) << told.join('|').toStdString();
    EXPECT_EQ(pelm.registerValue(sim::kPelmSetpoint), 95)
        << "written: the controller keeps P.15 = " << pelm.registerValue(sim::kPelmGenerationMode)
        << " with a capacitive set-point";
}

// DISABLED: a fault. Going on line found the controller's capacitive set-points locked (its flag
// bit 1); the lock has since been cleared at the controller. The operator moves the bar from
// 0.95 IND to 0.95 CAP: the bar's own check (barSetPoint_Change in ui/main/frmMainEvents.cpp)
// judges the record of going on line, not the controller: it snaps the bar to 1.00, says 2195
// (locked) and posts code 100, which the write then sends. The controller, which takes capacitive
// set-points, is given 1.00, a set-point the operator never chose, and the words say it is
// locked. The write's check (SetpointRefusal) reads the flag now, but only for a capacitive code:
// the 100 the bar put in place of the operator's move goes unjudged. (A parameter file in the
// same case is judged by the flag read now and written.)
TEST(SetpointBarBesideAdvancedPage, DISABLED_TheBarJudgesTheLockTheControllerHoldsNow) {
    OperatorsPelms pelms;
    sim::SimController& pelm = *pelms.installation.engine.controller(1);
    CustomSettings.ExpPass = QStringLiteral("OTHER");
    barAsRead(pelm, 95);
    pelm.setRegister(0x2013, 0);                  // unlocked now
    InstrumentTable[1].CapSetpointLocked = true;  // locked as going on line read it
    pelms.Mark();
    clickTrack(pelms, QAbstractSlider::SliderPageStepAdd, 2);  // to +5: 0.95 CAP
    const QStringList told = pelms.Messages();
    EXPECT_FALSE(told.contains(GetText(2195))) << told.join('|').toStdString();
    EXPECT_EQ(pelm.registerValue(sim::kPelmSetpoint), 105)
        << "written instead: " << pelms.Writes(1).join(' ').toStdString();
}

}  // namespace
}  // namespace pelm::test
