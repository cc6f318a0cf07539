// Reviewer's probes: a pick in the instrument list that waits, what the status bar tells of it,
// the words chosen meanwhile, and taking the pick back.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QStringList>
#include <QTest>

#include <algorithm>

#include "base/WindowRequests.h"
#include "core/EndProcess.h"
#include "core/MainLoop.h"
#include "core/RequestDispatch.h"
#include "devices/main/PelmCommands.h"
#include "link/JobSilence.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/CurrentInstrument.h"
#include "state/PendingRequests.h"
#include "support/JobHarness.h"
#include "texts/Texts.h"
#include "ui/main/CommandsMenu.h"
#include "ui/main/Label.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

constexpr int kPickWaitsText = 9031;

QString Told(int why, const QString& picked) {
    return GetText(kPickWaitsText).split(QLatin1Char('|')).value(why).arg(picked);
}

// What the status bar tells of a pick that waits: empty while it is hidden.
QString PickWaitsShown() {
    const Label* panel = MainWindow().lblPickWaits();
    return panel->isVisibleTo(&MainWindow()) ? panel->text() : QString();
}

QStringList Messages(const SimInstallation& installation) {
    QStringList out;
    for (const RecordingPrompts::Shown& s : installation.prompts.shown) {
        if (s.kind == RecordingPrompts::Kind::Message) {
            out << s.text;
        }
    }
    return out;
}

// The operator's writes (mode, steps, keypad, front key) that reached the controller at the
// address.
QStringList WritesTo(const SimInstallation& installation, int address) {
    QStringList out;
    for (const sim::SimRequest& r : installation.engine.requests()) {
        const bool command = r.reg >= PelmRegister::Mode && r.reg <= PelmRegister::FrontKey;
        if (r.address == address && (r.function == 6 || r.function == 16) && command) {
            out << r.trace();
        }
    }
    return out;
}

// The operator opens the list and clicks the row of the slot, as the mouse does it: the row
// already shown is chosen as well as another one.
void ChooseInTheList(int slot) {
    QComboBox* list = MainWindow().InstList();
    list->showPopup();
    QAbstractItemView* view = list->view();
    const QRect row = view->visualRect(list->model()->index(slot - 1, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
    QCoreApplication::processEvents();
    list->hidePopup();
}

class PickWaitsReview : public ::testing::Test {
  protected:
    ~PickWaitsReview() override {
        PendingRequests = {};
        UserLogin = false;
        InitialConnectionDone = false;
    }

    // Two controllers of the family given at slots 1 and 2, slot 1 current and on line.
    void TwoInTheList(sim::Family family) {
        if (family == sim::Family::Pelm) {
            ASSERT_NE(InstrumentAt(installation_, 1, family, 2), nullptr);
            SlotOneCurrentAndOnLine();
        } else {
            TarvOnLineAtSlotOne(installation_, 4);
        }
        ASSERT_NE(family == sim::Family::Pelm ? InstrumentAt(installation_, 2, family, 2)
                                              : InstrumentAt(installation_, 2, family),
                  nullptr);
        MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
        installation_.prompts.defaultAnswer = PromptAnswer::Yes;
        events_ = MainEvents(MainWindow());
        ASSERT_NE(events_, nullptr);
        PassServingRequests();
        installation_.engine.clearRequests();
        installation_.prompts.shown.clear();
    }

    SimInstallation installation_;
    frmMainEvents* events_ = nullptr;
};

// Holds. Two Pelms: slot 2 picked inside a pass's wait, then Lock chosen from the menu. The status
// bar names BANK 2 while the pick waits; once the pass is over BANK 2 is current, the Lock reaches
// it (not slot 1), the status bar is empty and no box is shown.
TEST_F(PickWaitsReview, ALockChosenWhileAPickWaitsReachesThePickedPelmAndTheWordGoes) {
    ASSERT_NO_FATAL_FAILURE(TwoInTheList(sim::Family::Pelm));
    QString shownInside;
    const bool inside = PassWithTheOperator(installation_, [&] {
        events_->InstList_Click(1);
        MainWindow().menuItem(QStringLiteral("mnuLock"))->trigger();
        shownInside = PickWaitsShown();
    });
    ASSERT_TRUE(inside);
    EXPECT_EQ(shownInside, Told(0, QStringLiteral("BANK 2")));
    for (int pass = 0; pass < 3; ++pass) {
        PassServingRequests();
    }
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_EQ(MainWindow().InstList()->currentIndex(), 1);
    EXPECT_EQ(WritesTo(installation_, 1), QStringList{});
    EXPECT_EQ(WritesTo(installation_, 2),
              QStringList{QStringLiteral("2.6.%1.1").arg(PelmRegister::KeypadLock)});
    EXPECT_EQ(PickWaitsShown(), QString());
    EXPECT_EQ(Messages(installation_), QStringList{});
}

// Off line, a closed bank test's restore waiting for going on line: slot 2 is picked, the list
// goes back to slot 1 and the status bar says BANK 2 waits. The operator changes his mind and
// chooses BANK 1, the row the list shows: no change of the list's index tells it, the choice does.
// The pick is taken back, the status bar says nothing more, and once Online has served the
// restore on slot 1 the program stays there.
TEST_F(PickWaitsReview, AWaitingPickIsTakenBackByChoosingTheControllerTheListShows) {
    ASSERT_NO_FATAL_FAILURE(TwoInTheList(sim::Family::Tarv));
    MainWindow().menuItem(QStringLiteral("mnuCommOffline"))->trigger();
    PassServingRequests();
    ASSERT_FALSE(CurrentInstrument.Online);
    PostRaisedByProgram(nullptr, PendingRequests.AutoMode, true, CurrentControllerAsked());
    installation_.prompts.shown.clear();

    ChooseInTheList(2);
    PassServingRequests();
    ASSERT_EQ(CurrentInstrument.RequestedSlot, 2);
    ASSERT_EQ(MainWindow().InstList()->currentIndex(), 0);
    ASSERT_EQ(PickWaitsShown(), Told(2, QStringLiteral("BANK 2")));

    ChooseInTheList(1);
    PassServingRequests();
    EXPECT_EQ(CurrentInstrument.RequestedSlot, 1);
    EXPECT_EQ(PickWaitsShown(), QString());

    MainWindow().menuItem(QStringLiteral("mnuCommOnline"))->trigger();
    for (int pass = 0; pass < 6; ++pass) {
        PassServingRequests();
    }
    EXPECT_EQ(CurrentInstrument.Slot, 1);
    EXPECT_EQ(MainWindow().InstList()->currentIndex(), 0);
}

// Slot 2 picked inside the wait of a job that is not a pass: the pick is served as that job ends,
// and the list shows slot 2. The status bar is set again where the switch goes on line, not only
// after a pass: it no longer says the pick waits once BANK 2 is current.
TEST_F(PickWaitsReview, APickServedAsAJobOfNoWindowEndsIsNoLongerToldAsWaiting) {
    ASSERT_NO_FATAL_FAILURE(TwoInTheList(sim::Family::Pelm));
    QString shownInside;
    const bool inside = WithTheOperatorInsideAJob(
        installation_, [&] { AnotherJobReads(installation_); },
        [&] {
            events_->InstList_Click(1);
            shownInside = PickWaitsShown();
        });
    ASSERT_TRUE(inside);
    EXPECT_EQ(shownInside, Told(0, QStringLiteral("BANK 2")));
    QCoreApplication::processEvents();
    ASSERT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_EQ(MainWindow().InstList()->currentIndex(), 1);
    EXPECT_EQ(PickWaitsShown(), QString());
}

// Slot 2 picked, Lock chosen, then Exit, all inside one pass's wait. The program ends without
// going to slot 2; the Lock, chosen for it, reaches no controller and the way out names it.
TEST_F(PickWaitsReview, ExitWhileAPickWaitsNamesTheWordChosenForThePickedController) {
    ASSERT_NO_FATAL_FAILURE(TwoInTheList(sim::Family::Pelm));
    int ended = 0;
    setProcessEnd([&ended](int) { ++ended; });
    const bool inside = PassWithTheOperator(installation_, [&] {
        events_->InstList_Click(1);
        MainWindow().menuItem(QStringLiteral("mnuLock"))->trigger();
        frmMainEvents::mnuExit_Click();
    });
    for (int round = 0; round < 3 && ended == 0; ++round) {
        QCoreApplication::processEvents();
    }
    setProcessEnd({});
    ASSERT_TRUE(inside);
    ASSERT_EQ(ended, 1);
    EXPECT_EQ(WritesTo(installation_, 1), QStringList{});
    EXPECT_EQ(WritesTo(installation_, 2), QStringList{});
    const QString lock = GetText(2159).remove(QLatin1Char('&'));
    const QStringList shown = Messages(installation_);
    ASSERT_EQ(shown.size(), 1) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.front().contains(lock)) << shown.front().toStdString();
}

// A Pelm current at slot 1, a controller of another family at slot 2, picked inside a pass's
// wait; then a word of the Pelm's own form. Once the pick has made slot 2 current the word's Pelm
// register is written to neither controller, and the one box names the word.
struct PelmWord {
    const char* name;
    sim::Family second;
    void (*choose)(frmMainEvents& events);
    QString (*named)();
};

class PelmWordAfterAPick : public PickWaitsReview,
                           public ::testing::WithParamInterface<PelmWord> {};

TEST_P(PelmWordAfterAPick, IsWrittenNowhereAndNamed) {
    const PelmWord word = GetParam();
    ASSERT_NE(InstrumentAt(installation_, 1, sim::Family::Pelm, 2), nullptr);
    SlotOneCurrentAndOnLine();
    ASSERT_NE(InstrumentAt(installation_, 2, word.second), nullptr);
    MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
    installation_.prompts.defaultAnswer = PromptAnswer::Yes;
    events_ = MainEvents(MainWindow());
    ASSERT_NE(events_, nullptr);
    PassServingRequests();
    MainWindow().setStepSwitchable(2, true);
    installation_.engine.clearRequests();
    installation_.prompts.shown.clear();

    const bool inside = PassWithTheOperator(installation_, [&] {
        events_->InstList_Click(1);
        word.choose(*events_);
    });
    ASSERT_TRUE(inside);
    for (int pass = 0; pass < 4; ++pass) {
        PassServingRequests();
    }
    ASSERT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_EQ(WritesTo(installation_, 1), QStringList{});
    EXPECT_EQ(WritesTo(installation_, 2), QStringList{});
    EXPECT_EQ(Messages(installation_), QStringList{GetText(9045).arg(word.named())});
}

INSTANTIATE_TEST_SUITE_P(
    PickWaitsReview, PelmWordAfterAPick,
    ::testing::Values(PelmWord{"LockForATarv", sim::Family::Tarv,
                               [](frmMainEvents&) {
                                   MainWindow().menuItem(QStringLiteral("mnuLock"))->trigger();
                               },
                               [] { return GetText(2159).remove(QLatin1Char('&')); }},
                      PelmWord{"UnlockForANesk", sim::Family::Nesk,
                               [](frmMainEvents&) {
                                   MainWindow().menuItem(QStringLiteral("mnuUnlock"))->trigger();
                               },
                               [] { return GetText(2160).remove(QLatin1Char('&')); }},
                      PelmWord{"StepInForATarv", sim::Family::Tarv,
                               [](frmMainEvents& events) { events.cmdStepIn_Click(2); },
                               [] { return StepSwitchName(3, true); }}),
    [](const ::testing::TestParamInfo<PelmWord>& info) { return std::string(info.param.name); });

// Two controllers of one family. A word chosen for slot 1; inside the wait of the pass that serves
// it the operator picks slot 2 and chooses the word that undoes the first. The first reaches slot
// 1, the second slot 2, nothing is dropped and no box is shown.
struct UndoingPair {
    const char* name;
    sim::Family family;
    const char* first;
    const char* second;
    int reg;
    int firstValue;
    int secondValue;
};

class UndoingWordAfterAPick : public PickWaitsReview,
                              public ::testing::WithParamInterface<UndoingPair> {};

TEST_P(UndoingWordAfterAPick, EachReachesTheControllerItWasChosenFor) {
    const UndoingPair pair = GetParam();
    ASSERT_NO_FATAL_FAILURE(TwoInTheList(pair.family));
    MainWindow().menuItem(QLatin1String(pair.first))->trigger();
    const bool inside = PassWithTheOperator(installation_, [&] {
        events_->InstList_Click(1);
        MainWindow().menuItem(QLatin1String(pair.second))->trigger();
    });
    ASSERT_TRUE(inside);
    for (int pass = 0; pass < 4; ++pass) {
        PassServingRequests();
    }
    ASSERT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_EQ(WritesTo(installation_, 1),
              QStringList{QStringLiteral("1.6.%1.%2").arg(pair.reg).arg(pair.firstValue)});
    EXPECT_EQ(WritesTo(installation_, 2),
              QStringList{QStringLiteral("2.6.%1.%2").arg(pair.reg).arg(pair.secondValue)});
    EXPECT_EQ(Messages(installation_), QStringList{});
    EXPECT_EQ(PickWaitsShown(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    PickWaitsReview, UndoingWordAfterAPick,
    ::testing::Values(UndoingPair{"LockThenUnlockPelms", sim::Family::Pelm, "mnuLock", "mnuUnlock",
                                  PelmRegister::KeypadLock, 1, 0},
                      UndoingPair{"ManualThenAutomaticTarvs", sim::Family::Tarv, "mnuModeMan",
                                  "mnuModeAut", PelmRegister::Mode, 1, 2}),
    [](const ::testing::TestParamInfo<UndoingPair>& info) { return std::string(info.param.name); });

// Slot 2 picked inside a pass's wait, then Off-line chosen: the words are served in the order
// chosen, so the program ends at slot 2, off line, and says nothing more of a waiting pick.
TEST_F(PickWaitsReview, OffLineChosenAfterAWaitingPickLeavesThePickedControllerOffLine) {
    ASSERT_NO_FATAL_FAILURE(TwoInTheList(sim::Family::Pelm));
    const bool inside = PassWithTheOperator(installation_, [&] {
        events_->InstList_Click(1);
        MainWindow().menuItem(QStringLiteral("mnuCommOffline"))->trigger();
    });
    ASSERT_TRUE(inside);
    for (int pass = 0; pass < 4; ++pass) {
        PassServingRequests();
    }
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_FALSE(CurrentInstrument.Online);
    EXPECT_EQ(MainWindow().InstList()->currentIndex(), CurrentInstrument.Slot - 1);
    EXPECT_EQ(PickWaitsShown(), QString());
}

// Two Tarvs: slot 2 picked, command 12 chosen from the commands menu, a step switched, then Exit,
// all inside one pass's wait. Nothing reaches either controller and the way out names both words
// in the order chosen, in one box.
TEST_F(PickWaitsReview, ExitWhileAPickWaitsNamesTheNumberedCommandAndTheStepInOrder) {
    ASSERT_NO_FATAL_FAILURE(TwoInTheList(sim::Family::Tarv));
    CreaMenuComandi();
    MostraMenuComandi();
    constexpr int kCommandTwelve = 11;
    const QString command =
        GetText(CommandTextId(true, kCommandTwelve + 1)).remove(QLatin1Char('&'));
    ASSERT_FALSE(command.isEmpty());
    int ended = 0;
    setProcessEnd([&ended](int) { ++ended; });
    const bool inside = PassWithTheOperator(installation_, [&] {
        events_->InstList_Click(1);
        MainWindow().mnuComandiList(kCommandTwelve)->trigger();
        events_->cmdStepIn_Click(3);
        frmMainEvents::mnuExit_Click();
    });
    for (int round = 0; round < 3 && ended == 0; ++round) {
        QCoreApplication::processEvents();
    }
    setProcessEnd({});
    ASSERT_TRUE(inside);
    ASSERT_EQ(ended, 1);
    constexpr int kMenuCommandRegister = 0x2FF0;
    for (const sim::SimRequest& r : installation_.engine.requests()) {
        EXPECT_FALSE((r.function == 6 || r.function == 16) &&
                     ((r.reg >= PelmRegister::Mode && r.reg <= PelmRegister::FrontKey) ||
                      r.reg == kMenuCommandRegister))
            << r.trace().toStdString();
    }
    const QStringList names{command, StepSwitchName(4, true)};
    const QStringList shown = Messages(installation_);
    ASSERT_EQ(shown.size(), 1) << shown.join('|').toStdString();
    EXPECT_EQ(shown.front(), GetText(9030).arg(names.join(QLatin1Char('\n'))));
}

// One Pelm step switched in, out and in again inside one pass's wait (the operator changing his
// mind twice): whatever is written, the step is written in order, the last switch written last
// (the register takes the step's index, 2 for step 3). The Pelm is in manual mode, where a step
// goes: its mode is read at each switch's turn.
TEST_F(PickWaitsReview, AStepSwitchedInOutAndInAgainEndsIn) {
    ASSERT_NO_FATAL_FAILURE(TwoInTheList(sim::Family::Pelm));
    installation_.engine.controller(1)->setManual();
    MainWindow().setStepSwitchable(2, true);
    const bool inside = PassWithTheOperator(installation_, [&] {
        events_->cmdStepIn_Click(2);
        events_->cmdStepOut_Click(2);
        events_->cmdStepIn_Click(2);
    });
    ASSERT_TRUE(inside);
    for (int pass = 0; pass < 5; ++pass) {
        PassServingRequests();
    }
    const QStringList writes = WritesTo(installation_, 1);
    const QStringList full{QStringLiteral("1.6.%1.2").arg(PelmRegister::StepIn),
                           QStringLiteral("1.6.%1.2").arg(PelmRegister::StepOut),
                           QStringLiteral("1.6.%1.2").arg(PelmRegister::StepIn)};
    const QStringList last{full.back()};
    EXPECT_TRUE(writes == full || writes == last) << writes.join(' ').toStdString();
    EXPECT_EQ(Messages(installation_), QStringList{});
}

// Two Pelms, the one at slot 2 fallen silent. Slot 2 picked inside a pass's wait, then Lock
// chosen (meant for slot 2). Going on line to slot 2 meets silence: slot 2 is current and off line,
// the Lock reaches neither controller, the operator hears of it by its name, and the status bar
// says nothing more of a waiting pick. (The box of the Lock dropped off line named no word.)
TEST_F(PickWaitsReview, ALockChosenForAPickedControllerFoundSilentIsNamed) {
    ASSERT_NO_FATAL_FAILURE(TwoInTheList(sim::Family::Pelm));
    sim::SimController* second = installation_.engine.controller(2);
    ASSERT_NE(second, nullptr);
    second->addFault(sim::Fault::silence());
    const bool inside = PassWithTheOperator(installation_, [&] {
        events_->InstList_Click(1);
        MainWindow().menuItem(QStringLiteral("mnuLock"))->trigger();
    });
    ASSERT_TRUE(inside);
    for (int pass = 0; pass < 4; ++pass) {
        PassServingRequests();
    }
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_FALSE(CurrentInstrument.Online);
    EXPECT_EQ(WritesTo(installation_, 1), QStringList{});
    EXPECT_EQ(PickWaitsShown(), QString());
    const QString lock = GetText(2159).remove(QLatin1Char('&'));
    QStringList shown;
    for (const RecordingPrompts::Shown& s : installation_.prompts.shown) {
        shown << s.text;
    }
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const QString& text) {
        return text.contains(lock);
    })) << shown.join('|').toStdString();
}

// Two Pelms, the one at slot 2 fallen silent; slot 2 picked outside any job, inside a pass's
// wait, or inside the wait of a job of no window. Going on line to it ends at the silent limit,
// off line, and the operator is told once that it stopped answering, however the pick was served.
// The pass inside whose wait the pick is made has every periodic task due, the hourly rescan among
// them: the rescan finds slot 2 silent, and going on line to it afterwards meets a controller whose
// identification went unanswered rather than silence of its own requests; it is told all the same.
enum class PickedWhere : uint8_t { OutsideAnyJob, InsideAPass, InsideAJobOfNoWindow };

class SilentPickedController : public PickWaitsReview,
                               public ::testing::WithParamInterface<PickedWhere> {
  protected:
    void IsToldAsStoppedAnswering() {
        ASSERT_NO_FATAL_FAILURE(TwoInTheList(sim::Family::Pelm));
        sim::SimController* second = installation_.engine.controller(2);
        ASSERT_NE(second, nullptr);
        second->addFault(sim::Fault::silence());
        const auto pick = [this] { events_->InstList_Click(1); };
        switch (GetParam()) {
            case PickedWhere::OutsideAnyJob:
                pick();
                break;
            case PickedWhere::InsideAPass:
                ASSERT_TRUE(PassWithTheOperator(installation_, pick));
                break;
            case PickedWhere::InsideAJobOfNoWindow:
                ASSERT_TRUE(WithTheOperatorInsideAJob(
                    installation_, [this] { AnotherJobReads(installation_); }, pick));
                break;
        }
        for (int pass = 0; pass < 3; ++pass) {
            PassServingRequests();
        }
        EXPECT_EQ(CurrentInstrument.Slot, 2);
        EXPECT_FALSE(CurrentInstrument.Online);
        int toSilent = 0;
        for (const sim::SimRequest& r : installation_.engine.requests()) {
            toSilent += r.address == 2 ? 1 : 0;
        }
        EXPECT_LE(toSilent, kSilentRequestsInARow);
        QStringList shown;
        for (const RecordingPrompts::Shown& s : installation_.prompts.shown) {
            shown << s.text;
        }
        EXPECT_EQ(shown.count(GetText(kControllerSilentText)), 1) << shown.join('|').toStdString();
    }
};

TEST_P(SilentPickedController, IsToldAsStoppedAnswering) {
    IsToldAsStoppedAnswering();
}

INSTANTIATE_TEST_SUITE_P(PickWaitsReview, SilentPickedController,
                         ::testing::Values(PickedWhere::OutsideAnyJob, PickedWhere::InsideAPass,
                                           PickedWhere::InsideAJobOfNoWindow));

}  // namespace
}  // namespace pelm::test
