// A command word whose meaning depends on the controller's mode is judged as it goes out: on the
// controller it was asked for, from a status of that controller read then, after any question it
// asks. Neither the mode that offered its menu item or button, nor a read made before the
// question stood open, lets it go. Two controllers on the simulators, the operator's own roads: a
// menu item, a click, a word posted as its item posts it, a pick in the list.

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <functional>
#include <utility>

#include "base/OpenWindows.h"
#include "base/Prompts.h"
#include "core/RequestDispatch.h"
#include "core/TwoControllers.h"
#include "state/AccessFlags.h"
#include "state/DeviceStatus.h"
#include "state/PendingRequests.h"
#include "texts/Texts.h"
#include "ui/main/Panel3D.h"
#include "ui/main/frmMain.h"

namespace pelm::test {
namespace {

using sim::Family;
using sim::Fault;

// The operator at a question: while the box stands, whileAsked is done (at the controller's own
// keypad, say), then the box is answered Yes. Messages are kept.
class OperatorAnswersYes final : public Prompts {
  public:
    explicit OperatorAnswersYes(Prompts& restore) : restore_(restore) { setPrompts(this); }
    ~OperatorAnswersYes() override { setPrompts(&restore_); }
    OperatorAnswersYes(const OperatorAnswersYes&) = delete;
    OperatorAnswersYes& operator=(const OperatorAnswersYes&) = delete;

    void message(const QString& text, const QString& /*title*/, PromptIcon /*icon*/) override {
        messages << text;
    }
    bool question(const QString& /*text*/, const QString& /*title*/) override {
        ++questions;
        if (whileAsked) {
            std::exchange(whileAsked, nullptr)();
        }
        return true;
    }
    PromptAnswer questionWithCancel(const QString& text, const QString& title) override {
        return question(text, title) ? PromptAnswer::Yes : PromptAnswer::No;
    }
    bool okCancel(const QString& text, const QString& title, PromptIcon /*icon*/) override {
        return question(text, title);
    }
    void beep() override {}

    std::function<void()> whileAsked;
    QStringList messages;
    int questions = 0;

  private:
    Prompts& restore_;
};

QStringList WritesTo(const TwoControllers& in, const char* registers) {
    return in.Writes(2).filter(QRegularExpression(QLatin1String(registers)));
}

// Controller B (a Tarv, or a Nesk) picked in manual mode, a user logged in: the structured setup
// item is offered. B is put in automatic mode at its keypad; every read of it answers. As soon as
// a status read tells the new mode the item is no longer offered; and the word the operator chose
// while it was offered, served after the switch, opens no structured setup and says why.
TEST(CommandJudgedAsSent, TheStructuredSetupFollowsTheModeReadNotTheModeThatOfferedIt) {
    for (const auto& [family, model] : {std::pair{Family::Tarv, 10}, std::pair{Family::Nesk, 12}}) {
        SCOPED_TRACE(model);
        TwoControllers in(family, model, family, model);
        in.first->setManual();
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
        for (int t = 0; t < 12000 && DeviceStatus.Manual; t += 100) {
            in.RunFor(100);
        }
        ASSERT_TRUE(DeviceStatus.Read);
        ASSERT_TRUE(DeviceStatus.Automatic);
        EXPECT_FALSE(item->isEnabled()) << "the item offered by the mode of a read before";

        // Back in manual mode, offered again; chosen, then the controller goes to automatic
        // before the word's turn.
        in.second->setManual();
        in.RunFor(12000);
        ASSERT_TRUE(item->isEnabled());
        in.Mark();
        item->trigger();
        in.second->setAutomatic();
        in.RunFor(200);
        QWidget* opened = FindForm(QStringLiteral("frmSetupX"));
        EXPECT_EQ(opened, nullptr) << "the structured setup opened in automatic mode";
        delete opened;
        EXPECT_FALSE(in.sims.prompts.shown.empty()) << "the word was dropped without a word";
    }
}

// Pelm B picked in manual mode, its step 1 offered, a user logged in; the operator clicks step 1
// IN. Before the click's turn B goes to automatic mode at its keypad, or refuses its status reads
// from then on: nothing is written to its step registers, and the operator is told once, by the
// step's name. B staying in manual mode, the step goes, untold.
TEST(CommandJudgedAsSent, APelmStepGoesOnlyToAPelmWhoseModeReadNowLetsIt) {
    struct Case {
        const char* name;
        std::function<void(sim::SimController&)> before;
        bool written;
    };
    const Case cases[] = {
        {"automatic at its keypad", [](sim::SimController& c) { c.setStatus(0x00); }, false},
        {"its status reads refused",
         [](sim::SimController& c) { c.addFault(Fault::exception(2).onFunction(7)); }, false},
        {"still in manual mode", [](sim::SimController& /*c*/) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoControllers in(Family::Pelm, 2, Family::Pelm, 2);
        in.first->setStatus(0x01);
        in.second->setStatus(0x01);
        in.Start();
        in.RunFor(3000);
        in.Pick(2);
        in.RunFor(7000);
        UserLogin = true;
        MainWindow().applyStepLogin();
        ASSERT_TRUE(DeviceStatus.Manual);
        ASSERT_TRUE(MainWindow().cmdStepIn(0)->isEnabled());
        in.Mark();
        MainWindow().cmdStepIn(0)->click();
        c.before(*in.second);
        in.RunFor(1000);
        if (c.written) {
            EXPECT_EQ(WritesTo(in, "^300[5-8]="), QStringList{QStringLiteral("3005=0")});
            EXPECT_TRUE(in.sims.prompts.shown.empty()) << "a step that went was told";
            continue;
        }
        EXPECT_EQ(WritesTo(in, "^300[5-8]="), QStringList{}) << "a step written to a Pelm whose "
                                                                "mode read now refuses it";
        ASSERT_EQ(in.sims.prompts.messages(), 1) << "a step click dropped without a word, or "
                                                    "told more than once";
        EXPECT_TRUE(in.sims.prompts.shown.front().text.contains(StepSwitchName(1, true)))
            << in.sims.prompts.shown.front().text.toStdString();
        EXPECT_EQ(PendingRequests.StepIn, 0) << "the refused step still waits";
    }
}

// Pelm B picked in manual mode, a user logged in; the operator clicks step 1 IN, then, while its
// status is read at the step's turn, chooses Automatic. The step, judged on that read, is
// written before the mode word chosen after it: the read at the step's turn lets nothing asked
// after it go first.
TEST(CommandJudgedAsSent, AWordChosenDuringAStepsModeReadGoesAfterTheStep) {
    TwoControllers in(Family::Pelm, 2, Family::Pelm, 2);
    in.first->setStatus(0x01);
    in.second->setStatus(0x01);
    in.Start();
    in.RunFor(3000);
    in.Pick(2);
    in.RunFor(7000);
    UserLogin = true;
    MainWindow().applyStepLogin();
    ASSERT_TRUE(MainWindow().cmdStepIn(0)->isEnabled());
    QAction* automatic = MainWindow().toolbarButton(QStringLiteral("Aut"));
    ASSERT_NE(automatic, nullptr);
    in.Mark();
    MainWindow().cmdStepIn(0)->click();
    bool chosen = false;
    const QMetaObject::Connection hook =
        QObject::connect(&in.sims.engine, &sim::SimEngine::requestHandled, &in.sims.engine,
                         [&](const sim::SimRequest& r) {
                             if (chosen || r.address != 2 || r.function != 7) {
                                 return;
                             }
                             chosen = true;
                             QTimer::singleShot(0, [automatic] { automatic->trigger(); });
                         });
    in.RunFor(1000);
    QObject::disconnect(hook);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(WritesTo(in, "^300[0-8]="),
              (QStringList{QStringLiteral("3005=0"), QStringLiteral("3000=2")}));
    EXPECT_TRUE(in.sims.prompts.shown.empty());
}

// Nesk B picked in manual mode; the operator asks for the keypad lock. While its question stands,
// B is put in test mode at its keypad; the operator answers Yes: the lock is judged on B's mode
// read after the answer, and 0x3007 (a step to switch in, in test mode) is not written.
TEST(CommandJudgedAsSent, TheKeypadLockIsJudgedOnTheModeReadAfterItsQuestion) {
    TwoControllers in(Family::Nesk, 12, Family::Nesk, 12);
    in.second->setManual();
    in.Start();
    in.RunFor(3000);
    in.Pick(2);
    in.RunFor(6000);
    ASSERT_TRUE(DeviceStatus.Manual);
    ASSERT_FALSE(in.second->stepOn(1));
    UserLogin = true;
    in.Mark();
    OperatorAnswersYes atTheBox(in.sims.prompts);
    sim::SimController* b = in.second;
    atTheBox.whileAsked = [b] { b->setTest(); };
    in.Word("Lock");
    in.RunFor(1000);
    ASSERT_EQ(atTheBox.questions, 1);
    EXPECT_EQ(WritesTo(in, "^3007="), QStringList{}) << "the lock sent on the mode judged before "
                                                        "its question";
    EXPECT_FALSE(in.second->stepOn(1));
    EXPECT_FALSE(atTheBox.messages.isEmpty()) << "the lock dropped without a word";
}

// The same lock, B staying in manual mode: judged again after the answer, it goes.
TEST(CommandJudgedAsSent, TheKeypadLockConfirmedInManualModeGoes) {
    TwoControllers in(Family::Nesk, 12, Family::Nesk, 12);
    in.second->setManual();
    in.Start();
    in.RunFor(3000);
    in.Pick(2);
    in.RunFor(6000);
    UserLogin = true;
    in.Mark();
    OperatorAnswersYes atTheBox(in.sims.prompts);
    in.Word("Lock");
    in.RunFor(1000);
    EXPECT_EQ(WritesTo(in, "^3007="), QStringList{QStringLiteral("3007=1")});
    EXPECT_TRUE(in.second->keypadLocked());
}

// Pelm B in autoset state 2: "B Setup" asks whether to put it in setup mode and restart it. While
// the question stands B leaves the autoset state; the operator answers Yes: judged on the state
// read after the answer, B is neither put in setup mode nor restarted, and the page opens.
TEST(CommandJudgedAsSent, TheSetupModeQuestionIsJudgedOnTheStateReadAfterIt) {
    TwoControllers in(Family::Pelm, 2, Family::Pelm, 2);
    in.second->setStatus(0x10);
    in.Start();
    in.RunFor(3000);
    in.Pick(2);
    in.RunFor(7000);
    ASSERT_EQ(DeviceStatus.AutosetState, 2);
    in.Mark();
    OperatorAnswersYes atTheBox(in.sims.prompts);
    sim::SimController* b = in.second;
    atTheBox.whileAsked = [b] { b->setStatus(0x00); };
    const int rebootsBefore = in.second->reboots();
    in.Word("B Setup");
    ASSERT_EQ(atTheBox.questions, 1);
    EXPECT_EQ(in.second->reboots(), rebootsBefore) << "restarted on the state judged before";
    EXPECT_EQ(WritesTo(in, "^3001="), QStringList{});
    EXPECT_NE(FindForm(QStringLiteral("frmSetup")), nullptr);
}

// An alarm the status flags while the alarm words cannot be read (their reads refused) is shown
// as an alarm, which one unknown: not as no alarm. Each family.
TEST(CommandJudgedAsSent, AnAlarmFlaggedWhoseWordsCannotBeReadIsShownAsAnAlarm) {
    struct Case {
        Family family;
        int model;
        int alarmRegister;
    };
    for (const Case& c : {Case{Family::Pelm, 2, 0x16}, Case{Family::Tarv, 10, 0x1400},
                          Case{Family::Nesk, 12, 0x16}}) {
        SCOPED_TRACE(c.model);
        TwoControllers in(c.family, c.model, c.family, c.model);
        in.second->setAlarm(true);
        in.second->addFault(Fault::exception(2).onFunction(4).onRegister(c.alarmRegister));
        in.Start();
        in.RunFor(3000);
        in.Pick(2);
        in.RunFor(12000);
        ASSERT_TRUE(DeviceStatus.Read);
        ASSERT_TRUE(DeviceStatus.AlarmActive);
        ASSERT_TRUE(DeviceStatus.AlarmBits.isEmpty());
        EXPECT_TRUE(MainWindow().pnlError()->isVisibleTo(&MainWindow()))
            << "an alarm flagged shown as none";
        EXPECT_FALSE(MainWindow().lblError()->caption().isEmpty());
    }
}

}  // namespace
}  // namespace pelm::test
