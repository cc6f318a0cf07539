// Reviewer's probes: what a controller's mode and unit, once unknown (after a pick, or after a
// status read the controller refused), may still enable or colour. Each probe says what it shows.

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QRegularExpression>

#include <utility>

#include "base/OpenWindows.h"
#include "core/TwoControllers.h"
#include "state/AccessFlags.h"
#include "state/CurrentInstrument.h"
#include "state/DeviceStatus.h"
#include "state/FamilyData.h"
#include "ui/main/Label.h"
#include "ui/main/Panel3D.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

using sim::Family;
using sim::Fault;

// Tarv B picked, in manual mode, a user logged in: the structured setup item (enabled only in
// manual mode) is offered. Then B is put in automatic mode at its keypad and its status reads are
// refused from then on. The pass in which the refused read makes the mode unknown leaves the item
// enabled: the menus are judged again only at the ten-second tick, before the status read of the
// pass, so for up to ten seconds the item stays on offer by a mode no answer of B tells any more;
// and the word it posts ("S Setup") opens the window without judging the mode again.
TEST(ControllerFiguresUnknownModeProbe, TheSetupItemIsNotOfferedByAModeARefusedReadLeftUnknown) {
    TwoControllers in(Family::Tarv, 10, Family::Tarv, 10);
    in.first->setAutomatic();
    in.second->setManual();
    in.Start();
    UserLogin = true;
    in.RunFor(3000);
    in.Pick(2);
    in.RunFor(12000);
    QAction* item = MainWindow().menuItem(QStringLiteral("mnuParSetup"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(DeviceStatus.Read);
    ASSERT_TRUE(DeviceStatus.Manual);
    ASSERT_TRUE(item->isEnabled()) << "the item is offered in manual mode";

    in.second->setAutomatic();
    in.second->addFault(Fault::exception(2).onFunction(7));
    for (int t = 0; t < 12000 && DeviceStatus.Read; t += 100) {
        in.RunFor(100);
    }
    ASSERT_FALSE(DeviceStatus.Read);
    EXPECT_FALSE(item->isEnabled())
        << "the setup item is offered by the manual mode of a read before the refused one";
    // The operator takes the offer: the word is served for a controller whose mode is unknown.
    item->trigger();
    in.RunFor(100);
    QWidget* opened = FindForm(QStringLiteral("frmSetupX"));
    EXPECT_EQ(opened, nullptr) << "the structured setup opened on a mode no read tells";
    delete opened;
}

// The same controller B (a Tarv, or a Nesk), its setup item offered in manual mode. The operator
// chooses the item while a pass is under way, and the status read of that pass is refused: the
// word is served at the next pass, for a controller whose mode no read tells any more. It opens
// no structured setup, and the operator hears why.
TEST(ControllerFiguresUnknownModeProbe, TheSetupWordChosenBeforeARefusedReadOpensNothing) {
    for (const auto& [family, model] : {std::pair{Family::Tarv, 10}, std::pair{Family::Nesk, 12}}) {
        SCOPED_TRACE(model);
        TwoControllers in(family, model, family, model);
        in.first->setAutomatic();
        in.second->setManual();
        in.Start();
        UserLogin = true;
        in.RunFor(3000);
        in.Pick(2);
        in.RunFor(12000);
        QAction* item = MainWindow().menuItem(QStringLiteral("mnuParSetup"));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(DeviceStatus.Manual);
        ASSERT_TRUE(item->isEnabled());

        in.second->setAutomatic();
        in.second->addFault(Fault::exception(2).onFunction(7));
        in.Mark();
        bool offered = false;
        ASSERT_TRUE(PassWithTheOperator(in.sims, [item, &offered] {
            offered = item->isEnabled();
            item->trigger();
        }));
        ASSERT_TRUE(offered) << "the item was on offer when the operator chose it";
        ASSERT_FALSE(DeviceStatus.Read);
        in.RunFor(100);
        QWidget* opened = FindForm(QStringLiteral("frmSetupX"));
        EXPECT_EQ(opened, nullptr) << "the structured setup opened on a mode no read tells";
        delete opened;
        EXPECT_FALSE(in.sims.prompts.shown.empty()) << "the word was dropped without a word";
    }
}

// Pelm B (its status says Fahrenheit, its peak temperature 30 degrees Celsius) picked after Pelm
// A; every status read of B is refused. The temperature itself reads "---" (no unit told), yet the
// peak temperature of B is drawn converted by a unit bit no read of B brought: "030", a figure in
// Celsius beside a scale the controller reads in Fahrenheit ("086").
TEST(ControllerFiguresUnknownModeProbe, NoPeakTemperatureIsShownInAUnitNoReadBrought) {
    TwoControllers in(Family::Pelm, 2, Family::Pelm, 2);
    in.second->setStatus(0x04);
    in.second->setRegisters(0x18 + 6, {0x0000, 30});
    in.second->addFault(Fault::exception(2).onFunction(7));
    in.Start();
    in.RunFor(3000);
    in.Pick(2);
    in.RunFor(7000);
    ASSERT_FALSE(DeviceStatus.Read);
    const QString peak = MainWindow().labMaxTemp()->text();
    EXPECT_NE(peak, QStringLiteral("030")) << "a peak temperature in a unit no read brought";
    EXPECT_NE(peak, QStringLiteral("086"));
}

// Tarv B picked, in manual mode, set to sequential step insertion (menu 2, parameter 28 = 1), no
// step on: only step 1 may go in. Its parameter-window reads answer: the insertion order is read
// at the ten-second tick and step 3's buttons are not offered. This pins the setup of the probe
// below.
TEST(ControllerFiguresUnknownModeProbe, ASequentialOrderReadLetsOnlyTheNextStep) {
    TwoControllers in(Family::Tarv, 10, Family::Tarv, 10);
    in.second->setManual();
    in.second->parameters().set(2, 0, 28, 1);
    in.Start();
    in.RunFor(3000);
    in.Pick(2);
    in.RunFor(12000);
    ASSERT_TRUE(DeviceStatus.Read);
    ASSERT_TRUE(DeviceStatus.Manual);
    ASSERT_TRUE(TarvData.SequentialInsert);
    ASSERT_TRUE(ReadState(TarvData.Steps[2]).has_value());
    EXPECT_TRUE(MainWindow().stepSwitchable(0));
    EXPECT_FALSE(MainWindow().stepSwitchable(2));
}

// The same Tarv B, whose parameter-window reads it refuses (as a controller busy, or of another
// firmware): its insertion order is never read, yet the unknown order is taken as free
// (SequentialInsert false: every step let), so step 3's IN button is offered, and its click
// writes 0x3005 = 2 (step 3) to a controller that inserts in sequence. The step states, when
// unknown, let no step; the insertion order, unknown, lets every one. The same holds after every
// pick of a Tarv until the ten-second tick reads the order.
TEST(ControllerFiguresUnknownModeProbe, AnUnreadInsertionOrderLetsNoStepBeSwitched) {
    TwoControllers in(Family::Tarv, 10, Family::Tarv, 10);
    in.second->setManual();
    in.second->parameters().set(2, 0, 28, 1);
    in.second->addFault(Fault::exception(2).onFunction(4).onRegister(0x5004));
    in.second->addFault(Fault::exception(2).onFunction(3).onRegister(0x5004));
    in.Start();
    in.RunFor(3000);
    in.Pick(2);
    in.RunFor(12000);
    ASSERT_TRUE(DeviceStatus.Read);
    ASSERT_TRUE(DeviceStatus.Manual);
    ASSERT_TRUE(ReadState(TarvData.Steps[2]).has_value());
    EXPECT_FALSE(MainWindow().stepSwitchable(2))
        << "step 3 offered by an insertion order no read brought";
    UserLogin = true;
    in.Mark();
    MainWindow().cmdStepIn(2)->click();
    in.RunFor(1000);
    EXPECT_EQ(in.Writes(2).filter(QRegularExpression(QStringLiteral("^300[5-8]="))), QStringList{})
        << "a step switched in out of the controller's insertion order";
}

// Tarv A in free insertion order, Tarv B (manual, sequential, no step on) picked; every read of B
// answers. Between B's first status and step reads (the fast poll) and the ten-second tick that
// reads its insertion order, B's steps are offered as if its order were free: step 3's buttons
// are enabled on a controller that lets only step 1 in.
TEST(ControllerFiguresUnknownModeProbe, NoStepIsOfferedBeforeTheInsertionOrderIsRead) {
    TwoControllers in(Family::Tarv, 10, Family::Tarv, 10);
    in.first->setManual();
    in.second->setManual();
    in.second->parameters().set(2, 0, 28, 1);
    in.Start();
    in.RunFor(3000);
    in.Pick(2);
    // Until the main window offers step 1 (drawn from B's mode and step states).
    for (int t = 0; t < 12000 && !MainWindow().stepSwitchable(0); t += 100) {
        in.RunFor(100);
    }
    ASSERT_TRUE(DeviceStatus.Read);
    ASSERT_TRUE(DeviceStatus.Manual);
    ASSERT_TRUE(ReadState(TarvData.Steps[2]).has_value());
    ASSERT_TRUE(MainWindow().stepSwitchable(0));
    EXPECT_FALSE(MainWindow().stepSwitchable(2))
        << "step 3 offered before the insertion order of this controller was read";
    in.RunFor(12000);
    ASSERT_TRUE(TarvData.SequentialInsert);
    EXPECT_FALSE(MainWindow().stepSwitchable(2));
}

// Nesk B in test mode, its mode read (DeviceStatus.Test). The operator asks "Lock" (the keypad
// lock) and confirms: the lock goes to 0x3007 = 1 whatever the mode, and a Nesk in test mode
// takes 0x3007 as "switch in" of the step whose index is written: step 2 goes in. The lock judges
// no mode (PelmCommands.cpp Comando_Lock), where the step commands judge it for the same register.
// Latent: the menu item and toolbar button that post "Lock" are shown for a Pelm only, so the word
// is posted here as they post it; Comando_Lock admits a Nesk all the same.
TEST(ControllerFiguresUnknownModeProbe, ALockAskedOfANeskInTestModeSwitchesNoStep) {
    TwoControllers in(Family::Nesk, 12, Family::Nesk, 12);
    in.second->setTest();
    in.Start();
    in.RunFor(3000);
    in.Pick(2);
    in.RunFor(6000);
    ASSERT_TRUE(DeviceStatus.Read);
    ASSERT_TRUE(DeviceStatus.Test);
    ASSERT_FALSE(in.second->stepOn(1));
    UserLogin = true;
    in.Mark();
    in.sims.prompts.answer(PromptAnswer::Yes);
    in.Word("Lock");
    in.RunFor(1000);
    EXPECT_FALSE(in.second->stepOn(1)) << "the keypad lock switched step 2 in";
    EXPECT_EQ(in.Writes(2).filter(QRegularExpression(QStringLiteral("^3007="))), QStringList{})
        << "0x3007 written to a Nesk in test mode";
}

// Pelm A in autoset state 2, Pelm B picked: before B's first status read and after the reads B
// refuses, the autoset panel shows no text of A's state (going off line for the pick blanks it; a
// refused read writes "---").
TEST(ControllerFiguresUnknownModeProbe, TheAutosetPanelShowsNoStateOfTheControllerBefore) {
    TwoControllers in(Family::Pelm, 2, Family::Pelm, 2);
    in.first->setStatus(0x10);
    in.second->setStatus(0x00);
    in.second->addFault(Fault::exception(2).onFunction(7));
    in.Start();
    in.RunFor(3000);
    ASSERT_EQ(DeviceStatus.AutosetState, 2);
    const QString shownForA = MainWindow().statusPanel(QStringLiteral("Autoset"))->text();
    ASSERT_FALSE(shownForA.isEmpty());
    MainEvents(MainWindow())->InstList_Click(1);
    // The pass that switches: B's first status read is in it, refused.
    in.RunFor(100);
    ASSERT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_NE(MainWindow().statusPanel(QStringLiteral("Autoset"))->text(), shownForA);
    in.RunFor(6000);
    ASSERT_FALSE(DeviceStatus.Read);
    EXPECT_NE(MainWindow().statusPanel(QStringLiteral("Autoset"))->text(), shownForA);
}

// Tarv B picked, in manual mode, its steps offered. Its status reads are refused from then on.
// Right after the pass whose refused read made the mode unknown, no step button is offered by the
// mode of the read before (the refused read draws the mode, and the step buttons with it, at
// once).
TEST(ControllerFiguresUnknownModeProbe, NoStepIsOfferedOnceARefusedReadLeftTheModeUnknown) {
    TwoControllers in(Family::Tarv, 10, Family::Tarv, 10);
    in.second->setManual();
    in.Start();
    in.RunFor(3000);
    in.Pick(2);
    in.RunFor(12000);
    ASSERT_TRUE(MainWindow().stepSwitchable(0));
    in.second->addFault(Fault::exception(2).onFunction(7));
    for (int t = 0; t < 12000 && DeviceStatus.Read; t += 100) {
        in.RunFor(100);
    }
    ASSERT_FALSE(DeviceStatus.Read);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(MainWindow().stepSwitchable(i)) << "step " << i + 1;
    }
}

// The same, the operator's click made while the button was still on offer, in the pass whose
// read is refused: nothing is written, and the operator hears so.
TEST(ControllerFiguresUnknownModeProbe, AStepClickedBeforeARefusedReadIsToldNotWritten) {
    TwoControllers in(Family::Tarv, 10, Family::Tarv, 10);
    in.second->setManual();
    in.Start();
    in.RunFor(3000);
    in.Pick(2);
    in.RunFor(12000);
    UserLogin = true;
    MainWindow().applyStepLogin();
    ASSERT_TRUE(MainWindow().cmdStepIn(0)->isEnabled());
    in.second->addFault(Fault::exception(2).onFunction(7));
    in.Mark();
    ASSERT_TRUE(PassWithTheOperator(in.sims, [] { MainWindow().cmdStepIn(0)->click(); }));
    ASSERT_FALSE(DeviceStatus.Read);
    in.RunFor(1000);
    EXPECT_EQ(in.Writes(2).filter(QRegularExpression(QStringLiteral("^300[5-8]="))), QStringList{});
    EXPECT_FALSE(in.sims.prompts.shown.empty()) << "a step click dropped without a word";
}

}  // namespace
}  // namespace pelm::test
