// Fresh look at the words judged by the mode as they go out, with two controllers on the
// simulators and the operator's own roads (a click, a menu item, a pick in the list): a step or a
// setup entry reaches only a controller in a mode that takes it; a refusal is told once, in its
// own words; an alarm the words cannot name is shown, and cleared, as the controller tells.

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <functional>

#include "base/OpenWindows.h"
#include "core/TwoControllers.h"
#include "state/AccessFlags.h"
#include "state/CurrentInstrument.h"
#include "state/DeviceStatus.h"
#include "state/PendingRequests.h"
#include "texts/Texts.h"
#include "ui/main/Panel3D.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

using sim::Family;
using sim::Fault;

QStringList StepWrites(const TwoControllers& in) {
    return in.Writes(2).filter(QRegularExpression(QStringLiteral("^300[5-8]=")));
}

// Tarv or Nesk B picked in a mode that offers its step buttons; the operator clicks step 2 IN.
// Before the click's turn B changes its mode at its keypad. The step goes to the register of the
// mode the poll read before: a Tarv or Nesk now in automatic mode gets 0x3005 written, untold.
// (A Nesk in test mode offers no step button, so the test-register case has no click to try.)
// The step is judged on a status read at its turn: nothing is written, and the operator is told
// once.
TEST(ModeJudgedReviewProbe, ATarvOrNeskStepFollowsTheModeAtItsTurnNotTheClick) {
    struct Case {
        const char* name;
        Family family;
        int model;
        std::function<void(sim::SimController&)> offered;
        std::function<void(sim::SimController&)> atTheKeypad;
    };
    const Case cases[] = {
        {"Tarv manual, then automatic", Family::Tarv, 10,
         [](sim::SimController& c) { c.setManual(); },
         [](sim::SimController& c) { c.setAutomatic(); }},
        {"Nesk manual, then automatic", Family::Nesk, 12,
         [](sim::SimController& c) { c.setManual(); },
         [](sim::SimController& c) { c.setAutomatic(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoControllers in(c.family, c.model, c.family, c.model);
        c.offered(*in.second);
        in.Start();
        in.RunFor(3000);
        in.Pick(2);
        in.RunFor(12000);
        UserLogin = true;
        MainWindow().applyStepLogin();
        in.RunFor(1000);
        ASSERT_TRUE(DeviceStatus.Read);
        ASSERT_TRUE(MainWindow().cmdStepIn(1)->isEnabled());
        in.Mark();
        MainWindow().cmdStepIn(1)->click();
        c.atTheKeypad(*in.second);
        in.RunFor(1000);
        EXPECT_EQ(StepWrites(in), QStringList{}) << "a step written for a mode the controller "
                                                    "left before its turn";
        EXPECT_FALSE(in.second->keypadLocked()) << "a step click locked the keypad";
        EXPECT_EQ(in.sims.prompts.messages(), 1) << "the refused step told other than once";
    }
}

// Tarv B picked in manual mode, its step 2 offered; the operator clicks step 2 IN and, before the
// click's turn, B is put in test mode at its keypad. The step goes to the register of the mode read
// at its turn (0x3007, a Tarv's step in test mode), not to the manual one the poll read before,
// and B switches the step in; nothing is told.
TEST(ModeJudgedReviewProbe, ATarvStepGoesToTheRegisterOfTheModeReadAtItsTurn) {
    TwoControllers in(Family::Tarv, 10, Family::Tarv, 10);
    in.second->setManual();
    in.Start();
    in.RunFor(3000);
    in.Pick(2);
    in.RunFor(12000);
    UserLogin = true;
    MainWindow().applyStepLogin();
    in.RunFor(1000);
    ASSERT_TRUE(DeviceStatus.Manual);
    ASSERT_TRUE(MainWindow().cmdStepIn(1)->isEnabled());
    in.Mark();
    MainWindow().cmdStepIn(1)->click();
    in.second->setTest();
    in.RunFor(1000);
    EXPECT_EQ(StepWrites(in), QStringList{QStringLiteral("3007=1")});
    EXPECT_TRUE(in.second->stepOn(1));
    EXPECT_TRUE(in.sims.prompts.shown.empty());
}

// "S Setup" chosen from its menu item (once, or twice in one beat) in manual mode; before its turn
// the controller goes to automatic mode at its keypad, or refuses its status reads from then on.
// It is refused, told once, in the words of a word refused for the mode, naming the word; and the
// item is no longer offered.
TEST(ModeJudgedReviewProbe, TheStructuredSetupRefusedForTheModeIsToldOnceByName) {
    struct Change {
        const char* name;
        std::function<void(sim::SimController&)> apply;
    };
    const Change changes[] = {
        {"automatic at its keypad", [](sim::SimController& c) { c.setAutomatic(); }},
        {"its status reads refused",
         [](sim::SimController& c) { c.addFault(Fault::exception(2).onFunction(7)); }},
    };
    for (const auto& [family, model] : {std::pair{Family::Tarv, 10}, std::pair{Family::Nesk, 12}}) {
        for (const Change& change : changes) {
            for (const int clicks : {1, 2}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 clicks %3")
                                 .arg(model)
                                 .arg(QLatin1String(change.name))
                                 .arg(clicks)
                                 .toStdString());
                TwoControllers in(family, model, family, model);
                in.second->setManual();
                in.Start();
                UserLogin = true;
                in.RunFor(3000);
                in.Pick(2);
                in.RunFor(12000);
                QAction* item = MainWindow().menuItem(QStringLiteral("mnuParSetup"));
                ASSERT_NE(item, nullptr);
                ASSERT_TRUE(item->isEnabled());
                in.Mark();
                for (int i = 0; i < clicks; ++i) {
                    item->trigger();
                }
                change.apply(*in.second);
                in.RunFor(3000);
                QWidget* opened = FindForm(QStringLiteral("frmSetupX"));
                EXPECT_EQ(opened, nullptr);
                delete opened;
                const QStringList told = in.Shown(RecordingPrompts::Kind::Message);
                ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('|')).toStdString();
                const QString head = GetText(9142).section(QLatin1Char(':'), 0, 0);
                EXPECT_TRUE(told.first().startsWith(head)) << told.first().toStdString();
                EXPECT_FALSE(told.first().contains(QStringLiteral("%1")));
                EXPECT_FALSE(item->isEnabled());
            }
        }
    }
}

// B's alarm flagged while its alarm words are refused: "ALARM ---". A pick back to A, which has
// no alarm, shows none of B's, before A's read and after; back at B, the alarm gone at its keypad
// hides the panel. Each family.
TEST(ModeJudgedReviewProbe, AnAlarmNoWordNamesIsClearedAsTheControllerTells) {
    struct Case {
        Family familyOfA;
        int modelOfA;
        Family familyOfB;
        int modelOfB;
        int alarmRegisterOfB;
    };
    for (const Case& c : {Case{Family::Pelm, 2, Family::Pelm, 2, 0x16},
                          Case{Family::Tarv, 10, Family::Tarv, 10, 0x1400},
                          Case{Family::Nesk, 12, Family::Nesk, 12, 0x16},
                          Case{Family::Tarv, 10, Family::Nesk, 12, 0x16},
                          Case{Family::Nesk, 12, Family::Tarv, 10, 0x1400},
                          Case{Family::Tarv, 10, Family::Pelm, 2, 0x16}}) {
        SCOPED_TRACE(c.modelOfA * 100 + c.modelOfB);
        TwoControllers in(c.familyOfA, c.modelOfA, c.familyOfB, c.modelOfB);
        in.second->setAlarm(true);
        in.second->addFault(Fault::exception(2).onFunction(4).onRegister(c.alarmRegisterOfB));
        in.Start();
        in.RunFor(3000);
        in.Pick(2);
        in.RunFor(12000);
        frmMain& w = MainWindow();
        ASSERT_TRUE(w.pnlError()->isVisibleTo(&w));
        const QString unknown = w.lblError()->caption();
        ASSERT_TRUE(unknown.endsWith(QStringLiteral("---"))) << unknown.toStdString();

        // Back at A before any read of it: nothing of B's alarm.
        in.Pick(1);
        EXPECT_FALSE(w.pnlError()->isVisibleTo(&w) &&
                     w.lblError()->caption().endsWith(QStringLiteral("---")))
            << "B's unknown alarm shown at A";
        in.RunFor(12000);
        EXPECT_FALSE(w.pnlError()->isVisibleTo(&w)) << w.lblError()->caption().toStdString();

        // B again, words still refused, then the alarm gone at B.
        in.Pick(2);
        in.RunFor(12000);
        ASSERT_TRUE(w.lblError()->caption().endsWith(QStringLiteral("---")));
        in.second->setAlarm(false);
        in.RunFor(12000);
        EXPECT_FALSE(DeviceStatus.AlarmActive);
        EXPECT_FALSE(w.pnlError()->isVisibleTo(&w)) << w.lblError()->caption().toStdString();
    }
}

// Pelm B's status reads refused: each setup page entry that judges B's autoset state refuses, told
// once, and nothing reaches B.
TEST(ModeJudgedReviewProbe, ASetupPageWhoseStatusCannotBeReadIsRefusedToldOnce) {
    for (const char* word : {"B Setup", "A Setup", "F Setup", "S Setup", "AlarmProp"}) {
        SCOPED_TRACE(word);
        TwoControllers in(Family::Pelm, 2, Family::Pelm, 2);
        in.second->setStatus(0x11);
        in.Start();
        in.RunFor(3000);
        in.Pick(2);
        in.RunFor(7000);
        UserLogin = true;
        in.second->addFault(Fault::exception(2).onFunction(7));
        const auto pageShown = [] {
            const QWidget* page = FindForm(QStringLiteral("frmSetup"));
            return page != nullptr && page->isVisible();
        };
        ASSERT_FALSE(pageShown());
        in.Mark();
        const int rebootsBefore = in.second->reboots();
        in.Word(word);
        in.RunFor(1000);
        EXPECT_EQ(in.Writes(2), QStringList{});
        EXPECT_EQ(in.second->reboots(), rebootsBefore);
        EXPECT_FALSE(pageShown());
        const QStringList told = in.Shown(RecordingPrompts::Kind::Message);
        EXPECT_EQ(told.size(), 1) << told.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(in.Shown(RecordingPrompts::Kind::Question).isEmpty());
    }
}

// A word chosen from its menu item while Pelm A is current; before the next pass the operator
// picks Pelm B in the list. The word was asked for A: nothing of it reaches B, neither the setup
// mode and restart that "B Setup" / "A Setup" ask of a Pelm in autoset state 2 (B is, A is not),
// nor the keypad lock.
// Disabled: it fails for the setup pages. The word is served while A is still in use, and its
// autoset question (ConfermaModoSetup) ends by asking, and on Yes writing, 0x3002 = 1 and
// 0x3001 = 1 to B, which restarts. The keypad lock, in the same beat, holds.
TEST(ModeJudgedReviewProbe, AWordAskedForOnePelmReachesNoOtherPickedJustAfter) {
    struct Case {
        const char* item;
        quint8 statusOfB;
    };
    for (const Case& c :
         {Case{"mnuParBase", 0x11}, Case{"mnuParAdv", 0x11}, Case{"mnuLock", 0x01}}) {
        SCOPED_TRACE(c.item);
        TwoControllers in(Family::Pelm, 2, Family::Pelm, 2);
        in.first->setStatus(0x01);
        in.second->setStatus(c.statusOfB);
        in.Start();
        in.RunFor(3000);
        ASSERT_EQ(CurrentInstrument.Slot, 1);
        UserLogin = true;
        in.RunFor(1000);
        in.sims.prompts.defaultAnswer = PromptAnswer::Yes;
        in.Mark();
        const int rebootsBefore = in.second->reboots();
        QAction* item = MainWindow().menuItem(QLatin1String(c.item));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        MainEvents(MainWindow())->InstList_Click(1);
        in.RunFor(3000);
        EXPECT_EQ(CurrentInstrument.Slot, 2);
        EXPECT_EQ(in.second->reboots(), rebootsBefore) << "B restarted on a word asked for A";
        EXPECT_EQ(in.Writes(2), QStringList{}) << "a word asked for A written to B";
        EXPECT_FALSE(in.second->keypadLocked());
        while (QWidget* page = FindForm(QStringLiteral("frmSetup"))) {
            delete page;
        }
    }
}

// Tarv A in manual mode, Nesk B in automatic mode: the structured setup item, offered for A, is
// off as soon as B is picked (before its first read), stays off after it, and comes on within a
// poll once B is put in manual mode at its keypad.
TEST(ModeJudgedReviewProbe, TheSetupItemFollowsThePickAndTheModeAtOnce) {
    TwoControllers in(Family::Tarv, 10, Family::Nesk, 12);
    in.first->setManual();
    in.second->setAutomatic();
    in.Start();
    UserLogin = true;
    in.RunFor(12000);
    QAction* item = MainWindow().menuItem(QStringLiteral("mnuParSetup"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    in.Pick(2);
    EXPECT_FALSE(item->isEnabled()) << "offered for B by A's mode";
    in.RunFor(12000);
    EXPECT_FALSE(item->isEnabled());
    in.second->setManual();
    for (int t = 0; t < 12000 && !DeviceStatus.Manual; t += 100) {
        in.RunFor(100);
    }
    ASSERT_TRUE(DeviceStatus.Manual);
    EXPECT_TRUE(item->isEnabled()) << "not offered once a read told manual mode";
}

// Tarv B in manual mode: the operator chooses "S Setup", and, while a status read of B waits for
// its reply (the poll's, or the one the word makes to judge the mode), a numbered menu command
// (Yes to its question). The command, chosen after, reaches B only once the structured setup has
// opened: the word's own status read lets nothing chosen after it overtake it.
TEST(ModeJudgedReviewProbe, AMenuCommandChosenAfterTheStructuredSetupGoesAfterItOpens) {
    constexpr int kTarvCommandTwelve = 11;
    constexpr int kMenuCommandRegister = 0x2FF0;
    // Chosen in the wait of the first status read of B after "S Setup": the one the word makes to
    // judge the mode (the window, once open, pauses the poll; no other status read comes).
    TwoControllers in(Family::Tarv, 10, Family::Tarv, 10);
    in.second->setManual();
    in.Start();
    UserLogin = true;
    in.RunFor(3000);
    in.Pick(2);
    in.RunFor(12000);
    QAction* item = MainWindow().menuItem(QStringLiteral("mnuParSetup"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    in.sims.prompts.defaultAnswer = PromptAnswer::Yes;
    bool chosen = false;
    int statusReads = 0;
    int commands = 0;
    int commandsBeforeTheSetup = 0;
    const QMetaObject::Connection hook = QObject::connect(
        &in.sims.engine, &sim::SimEngine::requestHandled, &in.sims.engine,
        [&](const sim::SimRequest& r) {
            if (r.address != 2) {
                return;
            }
            if (r.function == 6 && r.reg == kMenuCommandRegister) {
                ++commands;
                if (FindForm(QStringLiteral("frmSetupX")) == nullptr) {
                    ++commandsBeforeTheSetup;
                }
                return;
            }
            if (r.function == 7 && ++statusReads == 1) {
                chosen = true;
                QTimer::singleShot(
                    0, [] { MainEvents(MainWindow())->mnuComandiList_Click(kTarvCommandTwelve); });
            }
        });
    item->trigger();
    in.RunFor(3000);
    QObject::disconnect(hook);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(statusReads, 1) << "the command was not chosen in the word's own status read";
    delete FindForm(QStringLiteral("frmSetupX"));
    EXPECT_EQ(commands, 1);
    EXPECT_EQ(commandsBeforeTheSetup, 0) << "the command chosen after the structured setup reached "
                                            "B before it opened";
}

}  // namespace
}  // namespace pelm::test
