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

// The advanced page is open (no poll). The operator moves the set-point from 1.00 to 0.90 IND
// with the bar: written, and the bar stands on -10. He then moves it on to a capacitive
// set-point, which the edition's block refuses (2274, nothing written): the bar goes back on the
// 0.90 the controller holds, which this program wrote and the controller answered, not on the
// 1.00 read before the page opened (the poll that would read it again is paused).
TEST(SetpointBarBesideAdvancedPage, ARefusedMovePutsTheBarBackOnWhatTheControllerHolds) {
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
    pelms.Mark();
    for (int pass = 0; pass < 3; ++pass) {
        pelms.Pass();
    }
    ASSERT_EQ(pelms.Requests(), 0);

    pelms.Mark();
    clickTrack(pelms, QAbstractSlider::SliderPageStepAdd, 3);  // to +5: 0.95 CAP
    ASSERT_TRUE(pelms.Messages().contains(GetText(2274)))
        << pelms.Messages().join('|').toStdString();
    ASSERT_EQ(pelm.registerValue(sim::kPelmSetpoint), 90);
    EXPECT_EQ(MainWindow().barSetPoint()->value(), 90 - 100)
        << "the bar shows code " << MainWindow().barSetPoint()->value() + 100
        << " while the controller holds 90";
}

// DISABLED, and left so: register 0x1617 is the controller's own block of capacitive set-points,
// which the set-point write reads; P.15 (register 0x2125, the generation mode) is a setting of the
// advanced page, which that page's rule judges together with the set-point. Nothing of the
// controller's register map ties the two (nothing says the block follows the generation mode),
// and the bar judges what the controller says of its set-points. Tying them in the simulator
// would make it a controller the map does not describe. Kept as the record of the question: the bar
// and the page judge different registers. As first written: a disagreement of the two checks of the
// edition's block, as the simulated Pelm holds its registers (its register 0x1617 is not tied to
// P.15). The advanced page, transmitted with the generation mode on (P.15 = 1) and an inductive
// set-point, is written and verified. The bar then moves the set-point to 0.95 CAP: its check reads
// register 0x1617 (0 here), not P.15, and writes it. The controller ends with P.15 = 1 and a
// capacitive set-point, the pair the advanced page refuses with 2274 (CheckSetupRules judges the
// page's own row 5; SetpointRefusal judges 0x1617). Whether a real controller's 0x1617 follows P.15
// is what decides if this is a fault of the program or only of the simulator; the two roads judge
// different registers either way.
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

// The controller holds P.15 (the generation mode, row 5 of the advanced page) outside the row's
// limits, so the parameter file saved from it marks that row KEPT: a load leaves the
// controller's own value there. The file's set-point is 0.95 CAP. Loaded in the edition that
// blocks capacitive set-points into the same controller (now at 0.95 IND, P.15 as before, above
// 0), the rule of the advanced page judges the P.15 the controller keeps, read from it, as the
// page's own Transmit judges the value it read: 2274, nothing written. (The freshly built page's
// row holds no value of the controller: for this list row its first item, 0.)
TEST(SetpointBarBesideAdvancedPage, AParameterFileIsJudgedWithTheRowItKeeps) {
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

// Going on line found the controller's capacitive set-points locked (its flag bit 1); the lock
// has since been cleared at the controller. The operator moves the bar from 0.95 IND to 0.95 CAP:
// the lock is judged where the write judges it, at the controller as it is now, so the 0.95 CAP
// is written; no 2195, and no 1.00 in place of the operator's move.
TEST(SetpointBarBesideAdvancedPage, TheBarJudgesTheLockTheControllerHoldsNow) {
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
