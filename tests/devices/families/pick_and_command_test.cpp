// A pick of another controller in the instrument list is a job of its own: a numbered menu
// command chosen after the pick goes to the controller picked (the question names it), one
// chosen before it goes to the controller current then, and one chosen from a menu of another
// family than the one picked is not sent at all.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <string>

#include "base/DeviceJob.h"
#include "base/LoopOperations.h"
#include "base/OpenWindows.h"
#include "base/PostedCommands.h"
#include "base/WindowRequests.h"
#include "core/MainLoop.h"
#include "core/RequestDispatch.h"
#include "devices/families/FamilyFrontWindow.h"
#include "devices/families/frmComandiMultipli.h"
#include "devices/families/frmLogo.h"
#include "devices/main/PelmCommands.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/FamilyData.h"
#include "state/LoopTimes.h"
#include "state/PelmSetpoint.h"
#include "support/JobHarness.h"
#include "texts/Texts.h"
#include "ui/main/CommandsMenu.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

using sim::Family;

constexpr int kTarvCommandTwelve = 11;  // its menu item: the menu word, then store and restart

constexpr int kMenuCommandRegister = 0x2FF0;
constexpr int kSaveRestartRegister = 0x2F03;

// The command writes (the menu word, store and restart) that reached the controller at the
// address, joined.
std::string CommandsTo(const SimInstallation& installation, int address) {
    QStringList out;
    for (const sim::SimRequest& r : installation.engine.requests()) {
        if (r.address == address && r.function == 6 &&
            (r.reg == kMenuCommandRegister || r.reg == kSaveRestartRegister)) {
            out << r.trace();
        }
    }
    return out.join(QLatin1Char(' ')).toStdString();
}

// The Tarv front-panel key writes that reached any controller, joined.
std::string TarvKeyWrites(const SimInstallation& installation) {
    QStringList keys;
    for (const sim::SimRequest& r : installation.engine.requests()) {
        if (r.function == 6 && r.reg == 0x2200) {
            keys << r.trace();
        }
    }
    return keys.join(' ').toStdString();
}

// The messages the operator was shown, joined.
std::string MessagesShown(const SimInstallation& installation) {
    QStringList messages;
    for (const auto& prompt : installation.prompts.shown) {
        if (prompt.kind == RecordingPrompts::Kind::Message) {
            messages << prompt.text;
        }
    }
    return messages.join('|').toStdString();
}

// The box that tells a word chosen by its menu name dropped for a controller left: it names the
// word (its menu text, without the mark of its access key).
std::string WordDroppedBox(int menuText) {
    return GetText(9045).arg(GetText(menuText).remove(QLatin1Char('&'))).toStdString();
}

// The box that tells several words chosen by their menu names dropped at one change of
// controller: it names each of them, one a line.
std::string WordsDroppedBox(std::initializer_list<int> menuTexts) {
    QStringList names;
    for (const int text : menuTexts) {
        names << GetText(text).remove(QLatin1Char('&'));
    }
    return GetText(9046).arg(names.join(QLatin1Char('\n'))).toStdString();
}

class PickAndCommand : public ::testing::Test {
  protected:
    ~PickAndCommand() override {
        UserLogin = false;
        InitialConnectionDone = false;
    }
};

TEST_F(PickAndCommand, ACommandGoesToTheControllerCurrentWhenItWasChosen) {
    struct Case {
        const char* name;
        Family second;   // the family at slot 2
        bool pickFirst;  // the pick comes before the command
        int writtenAt;   // the address the command's writes go to; 0: none
        bool refused;    // the operator is told that the command was not sent
    };
    const Case cases[] = {
        {"a Tarv picked, then the command", Family::Tarv, true, 2, false},
        {"the command, then a Tarv picked", Family::Tarv, false, 1, false},
        {"a Nesk picked, then the Tarv's command", Family::Nesk, true, 0, true},
    };
    const QStringList commandTwelve{QStringLiteral("6.%1.12").arg(0x2FF0),
                                    QStringLiteral("6.%1.1").arg(0x2F03),
                                    QStringLiteral("6.%1.4").arg(0x2F03)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimInstallation installation;
        TarvOnLineAtSlotOne(installation, 4);
        installation.engine.controller(1)->setManual();
        ASSERT_NE(InstrumentAt(installation, 2, c.second), nullptr);
        installation.engine.controller(2)->setManual();
        MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
        installation.prompts.answer(PromptAnswer::Yes);
        installation.engine.clearRequests();
        frmMainEvents* events = MainEvents(MainWindow());
        ASSERT_NE(events, nullptr);

        const bool inside = PassWithTheOperator(installation, [&] {
            if (c.pickFirst) {
                events->InstList_Click(1);
            }
            events->mnuComandiList_Click(kTarvCommandTwelve);
            if (!c.pickFirst) {
                events->InstList_Click(1);
            }
        });
        EXPECT_TRUE(inside);
        // A command chosen after the pick waits for the pass after it, behind what was asked
        // before it there.
        PassServingRequests();
        EXPECT_EQ(CurrentInstrument.Slot, 2);

        const auto expected = [&commandTwelve, &c](int address) {
            QStringList out;
            for (const QString& w : commandTwelve) {
                out << QString::number(address) + QLatin1Char('.') + w;
            }
            return c.writtenAt == address ? out.join(QLatin1Char(' ')).toStdString()
                                          : std::string();
        };
        EXPECT_EQ(CommandsTo(installation, 1), expected(1));
        EXPECT_EQ(CommandsTo(installation, 2), expected(2));
        const auto& shown = installation.prompts.shown;
        if (c.refused) {
            ASSERT_EQ(shown.size(), 1U);
            EXPECT_EQ(shown[0].kind, RecordingPrompts::Kind::Message);
            // Named as its menu item shows it: the operator knows which command to choose again.
            EXPECT_EQ(
                shown[0].text,
                GetText(9045).arg(
                    GetText(CommandTextId(true, kTarvCommandTwelve + 1)).remove(QLatin1Char('&'))));
            continue;
        }
        ASSERT_EQ(shown.size(), 1U);
        EXPECT_EQ(shown[0].kind, RecordingPrompts::Kind::Question);
        const QString name = c.writtenAt == 2 ? QStringLiteral("BANK 2") : QStringLiteral("BANK 1");
        EXPECT_TRUE(shown[0].text.contains(name)) << shown[0].text.toStdString();
    }
}

// The multiple-command window shows the commands of the Tarv current when it opened; a Nesk
// picked while a pass waits, then Execute clicked: the Tarv's boxes are sent to no controller.
TEST_F(PickAndCommand, CommandsCheckedForOneFamilyGoToNoControllerPickedSince) {
    SimInstallation installation;
    TarvOnLineAtSlotOne(installation, 4);
    installation.engine.controller(1)->setManual();
    ASSERT_NE(InstrumentAt(installation, 2, Family::Nesk), nullptr);
    installation.engine.controller(2)->setManual();
    MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
    auto* window = qobject_cast<frmComandiMultipli*>(ShownForm("frmComandiMultipli"));
    ASSERT_NE(window, nullptr);
    for (const int box : {0, 9, 12}) {
        window->chkComando(box)->setChecked(true);
    }
    installation.engine.clearRequests();
    frmMainEvents* events = MainEvents(MainWindow());
    const bool inside = PassWithTheOperator(installation, [&] {
        events->InstList_Click(1);
        window->cmdEsegui()->click();
    });
    EXPECT_TRUE(inside);
    // Execute, clicked after the pick, waits for the pass after it.
    PassServingRequests();
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_EQ(CommandsTo(installation, 1), std::string());
    EXPECT_EQ(CommandsTo(installation, 2), std::string());
    ASSERT_EQ(installation.prompts.shown.size(), 1U);
    EXPECT_EQ(installation.prompts.shown[0].text, GetText(8601));
    delete window;
}

// A set-point step asked for the Tarv at slot 1 during a pass's wait, then a pick of the Tarv at
// slot 2 in the same wait. The step was asked for slot 1: it goes there, or is dropped with the
// message that it was asked for another controller; it never goes into slot 2 (judged on slot
// 2's set-point, not read yet, it would be refused as out of range; read, slot 2 would get it).
TEST_F(PickAndCommand, ASetpointStepAskedBeforeAPickGoesToNoOtherController) {
    constexpr int kTarvSetpointRegister = 0x3004;
    SimInstallation installation;
    TarvOnLineAtSlotOne(installation, 4);
    installation.engine.controller(1)->setManual();
    ASSERT_NE(InstrumentAt(installation, 2, Family::Tarv), nullptr);
    installation.engine.controller(2)->setManual();
    MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
    // Slot 1's set-point read first: a step with nothing to step from is not asked at all.
    for (int pass = 0; pass < 12 && !TarvData.SetpointKnown(); ++pass) {
        LoopTimes = {};
        EXPECT_TRUE(MainLoopPass());
    }
    ASSERT_TRUE(TarvData.SetpointKnown());
    installation.engine.clearRequests();
    frmMainEvents* events = MainEvents(MainWindow());
    ASSERT_NE(events, nullptr);
    const bool inside = PassWithTheOperator(installation, [&] {
        events->udSetPoint_UpClick();
        events->InstList_Click(1);
    });
    EXPECT_TRUE(inside);
    for (int pass = 0; pass < 3; ++pass) {
        LoopTimes = {};
        EXPECT_TRUE(MainLoopPass());
    }
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    QStringList written;
    for (const sim::SimRequest& r : installation.engine.requests()) {
        if (r.function == 6 && r.reg == kTarvSetpointRegister) {
            written << r.trace();
        }
    }
    QStringList shown;
    for (const auto& prompt : installation.prompts.shown) {
        shown << prompt.text;
    }
    const bool toSlotOne = written.size() == 1 && written[0].startsWith(QStringLiteral("1."));
    const bool dropped = written.isEmpty() && shown == QStringList{GetText(8601)};
    EXPECT_TRUE(toSlotOne || dropped) << "written: " << written.join(' ').toStdString()
                                      << " shown: " << shown.join('|').toStdString();
}

// Every request word the main window and the front panels post, asked for the controller at slot
// 1 during a pass's wait and followed in the same wait by a pick of slot 2 (of the same family):
// none reaches slot 2 once the pick has run, nor slot 1 after it; each is dropped, and the operator
// is told once that it was asked for another controller, naming the word when it is one chosen
// from the menu by name. The same request without the pick reaches slot 1, so the table drives
// what it claims.
TEST_F(PickAndCommand, RequestsAskedBeforeAPickGoToNoOtherController) {
    struct Case {
        const char* name;
        Family family;
        int reg;
        std::function<void(frmMainEvents*)> ask;
        int menuText = 0;   // a word chosen by name: its menu text, which its drop names
        int step = 0;       // a step switch: the step (as its panel numbers it) its drop names
        int resetText = 0;  // a reset: its item's text, named after the reset menu's
    };
    const auto menu = [](const char* item) {
        return
            [item](frmMainEvents*) { MainWindow().menuItem(QString::fromLatin1(item))->trigger(); };
    };
    const auto tarvKey = [](frmMainEvents*) {
        auto* panel = qobject_cast<FamilyFrontWindow*>(FindForm(QStringLiteral("frmFrontTarv8")));
        ASSERT_NE(panel, nullptr);
        panel->Puls_MouseDown(0);
    };
    const std::vector<Case> cases{
        {"Tarv set-point step", Family::Tarv, PelmRegister::TarvSetpoint,
         [](frmMainEvents* e) { e->udSetPoint_DownClick(); }},
        {"step in", Family::Tarv, PelmRegister::StepIn,
         [](frmMainEvents* e) { e->cmdStepIn_Click(0); }, 0, 1},
        {"step out", Family::Tarv, PelmRegister::StepOut,
         [](frmMainEvents* e) { e->cmdStepOut_Click(0); }, 0, 1},
        {"manual mode", Family::Tarv, PelmRegister::Mode, menu("mnuModeMan"), 2015},
        {"Tarv front key", Family::Tarv, 0x2200, tarvKey},
        {"Pelm set-point bar", Family::Pelm, PelmRegister::Setpoint,
         [](frmMainEvents*) {
             MainWindow().barSetPoint()->triggerAction(QAbstractSlider::SliderSingleStepSub);
         }},
        {"voltage peaks reset", Family::Pelm, PelmRegister::Reset, menu("mnuResetVoltPeak"), 0, 0,
         2122},
        {"keypad lock", Family::Pelm, PelmRegister::KeypadLock, menu("mnuLock"), 2159},
        {"automatic mode", Family::Pelm, PelmRegister::Mode, menu("mnuModeAut"), 2014},
    };
    for (const Case& c : cases) {
        for (const bool pick : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (pick ? ", then a pick" : ", no pick"));
            delete FindForm(QStringLiteral("frmFrontTarv8"));
            PendingRequests = {};
            SimInstallation installation;
            ASSERT_NE(InstrumentAt(installation, 1, c.family), nullptr);
            installation.engine.controller(1)->setManual();
            ASSERT_NE(InstrumentAt(installation, 2, c.family), nullptr);
            installation.engine.controller(2)->setManual();
            SlotOneCurrentAndOnLine();
            MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
            if (c.family == Family::Pelm) {
                PelmSetpoint = 100;  // as read of slot 1
            }
            if (c.family == Family::Tarv) {
                TarvData.SetpointCode = 95;
                TarvData.SetpointRead = true;  // as read of slot 1
                ShowForm(QStringLiteral("frmFrontTarv8"), FormShow::Free);
            }
            installation.prompts.defaultAnswer = PromptAnswer::Yes;
            installation.engine.clearRequests();
            frmMainEvents* events = MainEvents(MainWindow());
            ASSERT_NE(events, nullptr);
            const bool inside = PassWithTheOperator(installation, [&] {
                c.ask(events);
                if (pick) {
                    events->InstList_Click(1);
                }
            });
            EXPECT_TRUE(inside);
            for (int pass = 0; pass < 3; ++pass) {
                LoopTimes = {};
                EXPECT_TRUE(MainLoopPass());
            }
            EXPECT_EQ(CurrentInstrument.Slot, pick ? 2 : 1);
            QStringList written;
            for (const sim::SimRequest& r : installation.engine.requests()) {
                if (r.function == 6 && r.reg == c.reg) {
                    written << r.trace();
                }
            }
            QStringList messages;
            for (const auto& prompt : installation.prompts.shown) {
                if (prompt.kind == RecordingPrompts::Kind::Message) {
                    messages << prompt.text;
                }
            }
            if (!pick) {
                ASSERT_EQ(written.size(), 1) << written.join(' ').toStdString();
                EXPECT_TRUE(written[0].startsWith(QStringLiteral("1.")))
                    << written[0].toStdString();
                continue;
            }
            EXPECT_EQ(written.join(' ').toStdString(), std::string());
            std::string told = GetText(8601).toStdString();
            if (c.menuText != 0) {
                told = WordDroppedBox(c.menuText);
            } else if (c.resetText != 0) {
                told = GetText(9045)
                           .arg(GetText(2115).remove(QLatin1Char('&')) + QStringLiteral(" - ") +
                                GetText(c.resetText).remove(QLatin1Char('&')))
                           .toStdString();
            } else if (c.step != 0) {
                told = GetText(9045)
                           .arg(StepSwitchName(static_cast<int16_t>(c.step),
                                               c.reg == PelmRegister::StepIn))
                           .toStdString();
            }
            EXPECT_EQ(messages.join('|').toStdString(), told);
        }
        delete FindForm(QStringLiteral("frmFrontTarv8"));
        PendingRequests = {};
    }
}

// A pass writes a step switch the operator asked for slot 1; inside the write's wait the operator
// picks slot 2, then asks a write from the main window. That write is asked for slot 2: the pass
// under way leaves it to the pick, and once slot 2 is current it is written there, with no
// message that it was asked for another controller.
TEST_F(PickAndCommand, ARequestAskedAfterAPickThatWaitsReachesTheControllerPicked) {
    struct Case {
        const char* name;
        int reg;
        std::function<void(frmMainEvents*)> ask;
    };
    const std::vector<Case> cases{
        {"Pelm set-point bar", PelmRegister::Setpoint,
         [](frmMainEvents*) {
             MainWindow().barSetPoint()->triggerAction(QAbstractSlider::SliderSingleStepSub);
         }},
        {"voltage peaks reset", PelmRegister::Reset,
         [](frmMainEvents*) {
             MainWindow().menuItem(QStringLiteral("mnuResetVoltPeak"))->trigger();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PendingRequests = {};
        SimInstallation installation;
        ASSERT_NE(InstrumentAt(installation, 1, Family::Pelm), nullptr);
        installation.engine.controller(1)->setManual();
        ASSERT_NE(InstrumentAt(installation, 2, Family::Pelm), nullptr);
        installation.engine.controller(2)->setManual();
        SlotOneCurrentAndOnLine();
        MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
        installation.prompts.defaultAnswer = PromptAnswer::Yes;
        installation.engine.clearRequests();
        frmMainEvents* events = MainEvents(MainWindow());
        ASSERT_NE(events, nullptr);
        // The write the pass serves first, before the writes asked from the main window.
        events->cmdStepIn_Click(0);
        const bool inside = PassWithTheOperator(installation, [&] {
            events->InstList_Click(1);
            c.ask(events);
        });
        EXPECT_TRUE(inside);
        for (int pass = 0; pass < 3; ++pass) {
            LoopTimes = {};
            EXPECT_TRUE(MainLoopPass());
        }
        EXPECT_EQ(CurrentInstrument.Slot, 2);
        QStringList stepIn;
        QStringList written;
        for (const sim::SimRequest& r : installation.engine.requests()) {
            if (r.function == 6 && r.reg == PelmRegister::StepIn) {
                stepIn << r.trace();
            }
            if (r.function == 6 && r.reg == c.reg) {
                written << r.trace();
            }
        }
        QStringList messages;
        for (const auto& prompt : installation.prompts.shown) {
            if (prompt.kind == RecordingPrompts::Kind::Message) {
                messages << prompt.text;
            }
        }
        ASSERT_EQ(stepIn.size(), 1);
        EXPECT_TRUE(stepIn[0].startsWith(QStringLiteral("1."))) << stepIn[0].toStdString();
        EXPECT_EQ(written.size(), 1) << written.join(' ').toStdString();
        EXPECT_TRUE(written.value(0).startsWith(QStringLiteral("2.")))
            << written.join(' ').toStdString();
        EXPECT_EQ(messages.join('|').toStdString(), std::string());
        PendingRequests = {};
    }
}

// The keypad lock chosen for slot 1 and a step-counter read asked before a pass: the pass serves
// the Lock word, then the read; inside the read's wait the operator picks slot 2. The lock was
// asked for slot 1: it goes there, or is dropped with the message; it never reaches slot 2.
TEST_F(PickAndCommand, AKeypadLockAskedBeforeAPickInTheSamePassGoesToNoOtherController) {
    SimInstallation installation;
    ASSERT_NE(InstrumentAt(installation, 1, Family::Pelm), nullptr);
    installation.engine.controller(1)->setManual();
    ASSERT_NE(InstrumentAt(installation, 2, Family::Pelm), nullptr);
    installation.engine.controller(2)->setManual();
    SlotOneCurrentAndOnLine();
    MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
    installation.prompts.defaultAnswer = PromptAnswer::Yes;
    installation.engine.clearRequests();
    frmMainEvents* events = MainEvents(MainWindow());
    ASSERT_NE(events, nullptr);
    MainWindow().menuItem(QStringLiteral("mnuLock"))->trigger();
    PostForPicked(PendingRequests.StepCounters, true);
    const bool inside = PassWithTheOperator(installation, [&] { events->InstList_Click(1); });
    EXPECT_TRUE(inside);
    for (int pass = 0; pass < 3; ++pass) {
        LoopTimes = {};
        EXPECT_TRUE(MainLoopPass());
    }
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    QStringList locks;
    for (const sim::SimRequest& r : installation.engine.requests()) {
        if (r.function == 6 && r.reg == PelmRegister::KeypadLock) {
            locks << r.trace();
        }
    }
    EXPECT_FALSE(locks.join(' ').contains(QStringLiteral("2.")))
        << "the lock asked for slot 1 was written into slot 2: " << locks.join(' ').toStdString();
}

// The keypad's lock and unlock are chosen for slot 1, then slot 2 is picked: the pick runs first
// and each word is dropped at its turn, one a pass. The program goes off line and back to slot 2
// between the two (a restart of the link, a reconnection): that is no change of controller, so
// the operator is told once for both words, not once again for the second; the one box names
// both words.
TEST_F(PickAndCommand, WorkDroppedByOnePickIsToldOnceAcrossAReconnection) {
    SimInstallation installation;
    ASSERT_NE(InstrumentAt(installation, 1, Family::Pelm), nullptr);
    installation.engine.controller(1)->setManual();
    ASSERT_NE(InstrumentAt(installation, 2, Family::Pelm), nullptr);
    installation.engine.controller(2)->setManual();
    SlotOneCurrentAndOnLine();
    MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
    installation.prompts.defaultAnswer = PromptAnswer::Yes;
    frmMainEvents* events = MainEvents(MainWindow());
    ASSERT_NE(events, nullptr);
    MainWindow().menuItem(QStringLiteral("mnuLock"))->trigger();
    MainWindow().menuItem(QStringLiteral("mnuUnlock"))->trigger();
    events->InstList_Click(1);
    LoopTimes = {};
    ASSERT_TRUE(MainLoopPass());
    ASSERT_EQ(CurrentInstrument.Slot, 2);
    ASSERT_EQ(MessagesShown(installation), WordsDroppedBox({2159, 2160}));

    loopOps().GoOffline();
    loopOps().GoOnline();
    ASSERT_EQ(CurrentInstrument.Slot, 2);
    for (int pass = 0; pass < 2; ++pass) {
        LoopTimes = {};
        EXPECT_TRUE(MainLoopPass());
    }
    EXPECT_TRUE(NextCommandWord().isEmpty());
    EXPECT_EQ(MessagesShown(installation), WordsDroppedBox({2159, 2160}));
    QStringList keypad;
    for (const sim::SimRequest& r : installation.engine.requests()) {
        if (r.function == 6 && r.reg == PelmRegister::KeypadLock) {
            keypad << r.trace();
        }
    }
    EXPECT_EQ(keypad, QStringList{});
}

// Three keys pressed on the Tarv's front panel during a pass's wait that can no longer be sent
// (another controller picked in the same wait, or the controller gone off line): no key reaches
// any controller, and the operator is told once, not once a key, nor never.
TEST_F(PickAndCommand, KeysPressedBeforeAPickAreDroppedWithOneMessage) {
    struct Case {
        const char* name;
        Family second;  // the family at slot 2
        bool pick;      // slot 2 is picked after the keys
        bool offLine;   // the controller goes off line after the keys
        int text;       // what the operator is told, once
    };
    const Case cases[] = {
        {"a Tarv picked", Family::Tarv, true, false, 8601},
        {"a Pelm picked", Family::Pelm, true, false, 8601},
        {"the controller off line", Family::Tarv, false, true, 8602},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimInstallation installation;
        TarvOnLineAtSlotOne(installation);
        ASSERT_NE(InstrumentAt(installation, 2, c.second), nullptr);
        installation.engine.controller(2)->setManual();
        MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
        ShowForm(QStringLiteral("frmFrontTarv8"), FormShow::Free);
        auto* panel = qobject_cast<FamilyFrontWindow*>(FindForm(QStringLiteral("frmFrontTarv8")));
        ASSERT_NE(panel, nullptr);
        installation.engine.clearRequests();
        frmMainEvents* events = MainEvents(MainWindow());
        ASSERT_NE(events, nullptr);
        const bool inside = PassWithTheOperator(installation, [&] {
            for (const int key : {0, 1, 2}) {
                panel->Puls_MouseDown(key);
                panel->Puls_MouseUp(key);
            }
            if (c.pick) {
                events->InstList_Click(1);
            }
            if (c.offLine) {
                CurrentInstrument.Online = false;
            }
        });
        EXPECT_TRUE(inside);
        for (int pass = 0; pass < 3; ++pass) {
            LoopTimes = {};
            EXPECT_TRUE(MainLoopPass());
        }
        EXPECT_EQ(CurrentInstrument.Slot, c.pick ? 2 : 1);
        EXPECT_EQ(TarvKeyWrites(installation), std::string());
        ASSERT_FALSE(GetText(c.text).isEmpty());
        EXPECT_EQ(MessagesShown(installation), GetText(c.text).toStdString());
        delete FindForm(QStringLiteral("frmFrontTarv8"));
        PendingRequests = {};
    }
}

// The same numbered command chosen for the Tarv at slot 1, the Tarv at slot 2 picked, and the
// command chosen again, all inside one wait of a pass: each choice is a command of its own
// controller, so slot 1 gets it and slot 2 gets it after the pick.
TEST_F(PickAndCommand, TheSameCommandForEachOfTwoControllersReachesBoth) {
    SimInstallation installation;
    TarvOnLineAtSlotOne(installation, 4);
    installation.engine.controller(1)->setManual();
    ASSERT_NE(InstrumentAt(installation, 2, Family::Tarv), nullptr);
    installation.engine.controller(2)->setManual();
    MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
    installation.prompts.answer(PromptAnswer::Yes);  // each command is confirmed
    installation.prompts.answer(PromptAnswer::Yes);
    installation.engine.clearRequests();
    frmMainEvents* events = MainEvents(MainWindow());
    ASSERT_NE(events, nullptr);
    const bool inside = PassWithTheOperator(installation, [&] {
        events->mnuComandiList_Click(kTarvCommandTwelve);
        events->InstList_Click(1);
        events->mnuComandiList_Click(kTarvCommandTwelve);
    });
    EXPECT_TRUE(inside);
    // The command chosen after the pick waits for the pass after it.
    PassServingRequests();
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_FALSE(CommandsTo(installation, 1).empty());
    EXPECT_FALSE(CommandsTo(installation, 2).empty())
        << "the command chosen for slot 2 was dropped";
}

}  // namespace
}  // namespace pelm::test

namespace pelm::test {
namespace {

// The operator picks the Tarv at slot 2 and then chooses a numbered command while no job runs (the
// switch is left to the next pass): the command, chosen for slot 2, waits for the switch and
// reaches slot 2; it is not dropped as asked for another controller.
TEST_F(PickAndCommand, ACommandChosenAfterAPickBetweenPassesReachesTheControllerPicked) {
    SimInstallation installation;
    TarvOnLineAtSlotOne(installation, 4);
    installation.engine.controller(1)->setManual();
    ASSERT_NE(InstrumentAt(installation, 2, Family::Tarv), nullptr);
    installation.engine.controller(2)->setManual();
    MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
    installation.prompts.defaultAnswer = PromptAnswer::Yes;
    installation.engine.clearRequests();
    frmMainEvents* events = MainEvents(MainWindow());
    ASSERT_NE(events, nullptr);
    ASSERT_FALSE(DeviceJob::Running());
    events->InstList_Click(1);
    events->mnuComandiList_Click(kTarvCommandTwelve);
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_EQ(CommandsTo(installation, 1), std::string());
    EXPECT_FALSE(CommandsTo(installation, 2).empty())
        << "the command chosen for slot 2 was dropped";
    EXPECT_EQ(MessagesShown(installation), std::string());
}

// A request the pass serves as a job of its own (the manual mode asked before the pass): inside
// that request's wait the operator picks the Tarv at slot 2, then chooses a numbered command.
// The command is chosen after the pick, for slot 2: it goes there once the pick has run, as it
// does when chosen inside a wait of the pass itself; it is not dropped as asked for another
// controller.
TEST_F(PickAndCommand, ACommandChosenAfterAPickInsideARequestsWaitReachesTheControllerPicked) {
    SimInstallation installation;
    TarvOnLineAtSlotOne(installation, 4);
    installation.engine.controller(1)->setManual();
    ASSERT_NE(InstrumentAt(installation, 2, Family::Tarv), nullptr);
    installation.engine.controller(2)->setManual();
    MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
    installation.prompts.defaultAnswer = PromptAnswer::Yes;
    frmMainEvents* events = MainEvents(MainWindow());
    ASSERT_NE(events, nullptr);
    PostForPicked(PendingRequests.ManualMode, true);
    installation.engine.clearRequests();
    bool insideRequest = false;
    const bool inside = PassWithTheOperator(installation, [&] {
        insideRequest = CurrentInstrument.Slot == 1 && PendingRequests.ManualMode == false;
        events->InstList_Click(1);
        events->mnuComandiList_Click(kTarvCommandTwelve);
    });
    EXPECT_TRUE(inside);
    EXPECT_TRUE(insideRequest);
    for (int pass = 0; pass < 2; ++pass) {
        LoopTimes = {};
        EXPECT_TRUE(MainLoopPass());
    }
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    QStringList modes;
    for (const sim::SimRequest& r : installation.engine.requests()) {
        if (r.function == 6 && r.reg == PelmRegister::Mode) {
            modes << r.trace();
        }
    }
    EXPECT_EQ(modes.join(' ').toStdString(),
              QStringLiteral("1.6.%1.1").arg(PelmRegister::Mode).toStdString());
    EXPECT_EQ(CommandsTo(installation, 1), std::string());
    EXPECT_FALSE(CommandsTo(installation, 2).empty())
        << "the command chosen for slot 2 was dropped";
    QStringList shown;
    for (const auto& prompt : installation.prompts.shown) {
        shown << prompt.text.left(60);
    }
    EXPECT_FALSE(shown.contains(GetText(8601).left(60))) << shown.join('|').toStdString();
}

// The multiple-command window's Execute clicked after a pick of a Nesk, both inside the wait of a
// request the pass serves as a job of its own (the manual mode asked before the pass): as when
// clicked inside a wait of the pass itself, the Tarv's boxes go to no controller; Execute does not
// run before the pick and send them to the Tarv left.
TEST_F(PickAndCommand, CommandsCheckedBeforeAPickInsideARequestsWaitGoToNoController) {
    SimInstallation installation;
    TarvOnLineAtSlotOne(installation, 4);
    installation.engine.controller(1)->setManual();
    ASSERT_NE(InstrumentAt(installation, 2, Family::Nesk), nullptr);
    installation.engine.controller(2)->setManual();
    MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
    auto* window = qobject_cast<frmComandiMultipli*>(ShownForm("frmComandiMultipli"));
    ASSERT_NE(window, nullptr);
    for (const int box : {0, 9, 12}) {
        window->chkComando(box)->setChecked(true);
    }
    PostForPicked(PendingRequests.ManualMode, true);
    installation.engine.clearRequests();
    frmMainEvents* events = MainEvents(MainWindow());
    const bool inside = PassWithTheOperator(installation, [&] {
        events->InstList_Click(1);
        window->cmdEsegui()->click();
    });
    EXPECT_TRUE(inside);
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_EQ(CommandsTo(installation, 1), std::string()) << "sent to the Tarv left";
    EXPECT_EQ(CommandsTo(installation, 2), std::string());
    delete window;
}

// The logo window shows the Tarv current when it opened. Slot 2, a Tarv too, is picked while a
// pass waits for a request, then the window's first flag button is clicked in the same wait: the
// flags were chosen in the window of slot 1, so they are not written into slot 2 once the pick has
// run.
TEST_F(PickAndCommand, LogoFlagsClickedAfterAPickGoToNoControllerPickedSince) {
    constexpr int kFirstLogoFlag = 0x8012;
    constexpr int kSecondLogoFlag = 0x8013;
    SimInstallation installation;
    TarvOnLineAtSlotOne(installation, 4);
    installation.engine.controller(1)->setManual();
    ASSERT_NE(InstrumentAt(installation, 2, Family::Tarv), nullptr);
    installation.engine.controller(2)->setManual();
    InstrumentTable[2].SwRevision = 4;
    MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
    UserLogin = true;
    auto* window = qobject_cast<frmLogo*>(ShownForm("frmLogo"));
    ASSERT_NE(window, nullptr);
    // The logo window pauses the polls: the pass waits for the mode write asked before it.
    PostForPicked(PendingRequests.ManualMode, true);
    installation.engine.clearRequests();
    frmMainEvents* events = MainEvents(MainWindow());
    const bool inside = PassWithTheOperator(installation, [&] {
        events->InstList_Click(1);
        window->Command1()->click();
    });
    EXPECT_TRUE(inside);
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    QStringList flags;
    for (const sim::SimRequest& r : installation.engine.requests()) {
        const bool flag = r.reg == kFirstLogoFlag || r.reg == kSecondLogoFlag;
        if (r.address == 2 && r.function == 6 && flag) {
            flags << r.trace();
        }
    }
    EXPECT_EQ(flags.join(' ').toStdString(), std::string()) << "written into the Tarv picked";
    delete window;
}

// The menu commands (register 0x2FF0) that reached the controller at the address, in order.
QList<int> MenuCommandsTo(const SimInstallation& installation, int address) {
    QList<int> out;
    for (const sim::SimRequest& r : installation.engine.requests()) {
        if (r.address == address && r.function == 6 && r.reg == kMenuCommandRegister) {
            out << r.count;
        }
    }
    return out;
}

// A Tarv on line with the multiple-command window shown and its first command checked; the
// requests written so far forgotten. nullptr when the window did not show.
frmComandiMultipli* FirstCommandCheckedOnATarv(SimInstallation& installation) {
    TarvOnLineAtSlotOne(installation, 4);
    installation.engine.controller(1)->setManual();
    auto* window = qobject_cast<frmComandiMultipli*>(ShownForm("frmComandiMultipli"));
    if (window == nullptr) {
        return nullptr;
    }
    window->chkComando(0)->setChecked(true);
    installation.engine.clearRequests();
    return window;
}

// Execute of the multiple-command window clicked while a pass waits for a reply runs once the pass
// has ended. What it runs is what the boxes held at the click: boxes changed before its turn ask
// for nothing until Execute is clicked again, and a second Execute after such a change is a run
// of its own, not a double click of the first. A window kept from use while Execute waits
// passes as well.
TEST_F(PickAndCommand, ExecuteRunsTheCommandsCheckedAtItsClick) {
    struct Case {
        const char* name;
        bool clickAgain;  // Execute clicked again after the boxes changed
        QList<int> sent;  // the Tarv commands written, in order
    };
    const Case cases[] = {
        {"Execute, then the boxes changed before its turn", false, {1}},
        {"Execute, the boxes changed, Execute again", true, {1, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimInstallation installation;
        frmComandiMultipli* window = FirstCommandCheckedOnATarv(installation);
        ASSERT_NE(window, nullptr);
        bool taken = false;  // the window took the changes made while Execute waited
        const bool inside = PassWithTheOperator(installation, [&] {
            QTest::mouseClick(window->cmdEsegui(), Qt::LeftButton);
            QTest::mouseClick(window->chkComando(0), Qt::LeftButton);
            QTest::mouseClick(window->chkComando(9), Qt::LeftButton);
            taken = window->chkComando(9)->isChecked();
            if (c.clickAgain) {
                QTest::mouseClick(window->cmdEsegui(), Qt::LeftButton);
            }
        });
        EXPECT_TRUE(inside);
        for (int pass = 0; pass < 3; ++pass) {
            LoopTimes = {};
            EXPECT_TRUE(MainLoopPass());
        }
        // A window kept from use while its Execute waits takes neither the boxes nor the
        // second click: only what was checked at the first click is sent.
        EXPECT_EQ(MenuCommandsTo(installation, 1), taken ? c.sent : QList<int>{1});
        delete window;
    }
}

// The window is activated (the operator brings it to the front) while its Execute waits for its
// turn: it stays busy. Neither the boxes nor Execute come back to the operator until the run, and
// the run sends what was checked at the click.
TEST_F(PickAndCommand, AnActivationWhileExecuteWaitsLeavesTheWindowBusy) {
    SimInstallation installation;
    frmComandiMultipli* window = FirstCommandCheckedOnATarv(installation);
    ASSERT_NE(window, nullptr);
    bool executeOffered = true;
    const bool inside = PassWithTheOperator(installation, [&] {
        QTest::mouseClick(window->cmdEsegui(), Qt::LeftButton);
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(window, &activate);
        executeOffered = window->cmdEsegui()->isEnabled();
        QTest::mouseClick(window->chkComando(0), Qt::LeftButton);
        QTest::mouseClick(window->chkComando(9), Qt::LeftButton);
        QTest::mouseClick(window->cmdEsegui(), Qt::LeftButton);
    });
    EXPECT_TRUE(inside);
    EXPECT_FALSE(executeOffered);
    EXPECT_TRUE(window->chkComando(0)->isChecked());
    EXPECT_FALSE(window->chkComando(9)->isChecked());
    for (int pass = 0; pass < 3; ++pass) {
        LoopTimes = {};
        EXPECT_TRUE(MainLoopPass());
    }
    EXPECT_EQ(MenuCommandsTo(installation, 1), QList<int>{1});
    delete window;
}

}  // namespace
}  // namespace pelm::test

namespace pelm::test {
namespace {

constexpr int kPelmCaptureRegister = 0x300D;

// The live spectrum's capture writes that reached any controller, joined.
std::string CaptureWrites(const SimInstallation& installation) {
    QStringList out;
    for (const sim::SimRequest& r : installation.engine.requests()) {
        if (r.function == 6 && r.reg == kPelmCaptureRegister) {
            out << r.trace();
        }
    }
    return out.join(QLatin1Char(' ')).toStdString();
}

class PickAndSpectrum : public ::testing::Test {
  protected:
    ~PickAndSpectrum() override {
        delete FindForm(QStringLiteral("frmFFT"));
        PendingRequests = {};
        UserLogin = false;
        InitialConnectionDone = false;
    }
};

// The live spectrum's Refresh (with Auto off) and the FFT menu item are reads the operator asks
// for the Pelm at slot 1. Asked inside a pass's wait and followed there by a pick of the Pelm at
// slot 2, neither captures at slot 2, and the operator is told once that what they asked was for
// another controller, as for the other windows' reads. Without the pick the capture reaches slot
// 1 and nothing is told, so the table drives what it claims.
TEST_F(PickAndSpectrum, AReadTheOperatorAskedOfTheSpectrumIsToldWhenAPickDropsIt) {
    struct Case {
        const char* name;
        bool windowOpen;  // the spectrum is open, filled, with Auto off, before the click
        std::function<void()> ask;
    };
    const std::vector<Case> cases{
        {"Refresh with Auto off", true,
         [] {
             auto* refresh = FindForm(QStringLiteral("frmFFT"))
                                 ->findChild<QPushButton*>(QStringLiteral("cmdRefresh"));
             ASSERT_NE(refresh, nullptr);
             refresh->click();
         }},
        {"the FFT menu item", false,
         [] { MainWindow().menuItem(QStringLiteral("mnuViewWaveFFT"))->trigger(); }},
    };
    for (const Case& c : cases) {
        for (const bool pick : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (pick ? ", then a pick" : ", no pick"));
            delete FindForm(QStringLiteral("frmFFT"));
            PendingRequests = {};
            SimInstallation installation;
            ASSERT_NE(InstrumentAt(installation, 1, Family::Pelm), nullptr);
            installation.engine.controller(1)->setManual();
            ASSERT_NE(InstrumentAt(installation, 2, Family::Pelm), nullptr);
            installation.engine.controller(2)->setManual();
            SlotOneCurrentAndOnLine();
            MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
            installation.prompts.defaultAnswer = PromptAnswer::Yes;
            if (c.windowOpen) {
                PostCommandWord(QStringLiteral("FFT"));
                for (int pass = 0; pass < 3; ++pass) {
                    LoopTimes = {};
                    EXPECT_TRUE(MainLoopPass());
                }
                QWidget* window = FindForm(QStringLiteral("frmFFT"));
                ASSERT_NE(window, nullptr);
                auto* automatic = window->findChild<QPushButton*>(QStringLiteral("chkAutoRefresh"));
                ASSERT_NE(automatic, nullptr);
                automatic->setChecked(false);
                ASSERT_EQ(CaptureWrites(installation), "1.6.12301.9");
            }
            installation.engine.clearRequests();
            installation.prompts.shown.clear();
            frmMainEvents* events = MainEvents(MainWindow());
            ASSERT_NE(events, nullptr);
            const bool inside = PassWithTheOperator(installation, [&] {
                c.ask();
                if (pick) {
                    events->InstList_Click(1);
                }
            });
            EXPECT_TRUE(inside);
            for (int pass = 0; pass < 3; ++pass) {
                LoopTimes = {};
                EXPECT_TRUE(MainLoopPass());
            }
            EXPECT_EQ(CurrentInstrument.Slot, pick ? 2 : 1);
            EXPECT_EQ(CaptureWrites(installation), pick ? std::string() : "1.6.12301.9");
            EXPECT_EQ(MessagesShown(installation),
                      pick ? GetText(8601).toStdString() : std::string());
        }
    }
}

}  // namespace
}  // namespace pelm::test
