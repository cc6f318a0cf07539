// Tried as an operator would, two controllers against the simulators: each word dropped is told by
// its name and once; a controller found silent at going on line is told once, and only when the
// program went on line to it; what is told waiting or dropped matches what reached the
// controllers.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QStringList>

#include <algorithm>
#include <utility>

#include "base/PostedCommands.h"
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
namespace words_named_review_probe {

constexpr int kWordsDroppedText = 9046;
constexpr int kWordDroppedOffLineText = 9048;

QStringList Messages(const SimInstallation& installation) {
    QStringList out;
    for (const RecordingPrompts::Shown& s : installation.prompts.shown) {
        if (s.kind == RecordingPrompts::Kind::Message) {
            out << s.text;
        }
    }
    return out;
}

int SilentTold(const SimInstallation& installation) {
    return static_cast<int>(Messages(installation).count(GetText(kControllerSilentText)));
}

// The operator's writes (mode, steps, keypad, front key) that reached any controller.
QStringList CommandWrites(const SimInstallation& installation) {
    QStringList out;
    for (const sim::SimRequest& r : installation.engine.requests()) {
        const bool write = r.function == 6 || r.function == 16;
        if (write && r.reg >= PelmRegister::Mode && r.reg <= PelmRegister::FrontKey) {
            out << r.trace();
        }
    }
    return out;
}

QString MenuName(const char* item) {
    return MainWindow().menuItem(QLatin1String(item))->text().remove(QLatin1Char('&'));
}

// Of the names, those the text gives, in the order it gives them.
QStringList NamedIn(const QString& text, const QStringList& names) {
    QList<std::pair<qsizetype, QString>> found;
    for (const QString& name : names) {
        if (const qsizetype at = text.indexOf(name); at >= 0) {
            found.push_back({at, name});
        }
    }
    std::sort(found.begin(), found.end());
    QStringList out;
    for (const auto& f : found) {
        out << f.second;
    }
    return out;
}

// A reset as the operator chose it: the reset menu, then its item.
QString ResetName(const char* item) {
    return MainWindow().menu(QStringLiteral("mnuReset"))->title().remove(QLatin1Char('&')) +
           QStringLiteral(" - ") + MenuName(item);
}

// The operator chooses the item: one the menu does not offer now cannot be chosen.
void Choose(const char* item) {
    QAction* action = MainWindow().menuItem(QLatin1String(item));
    EXPECT_TRUE(action->isEnabled()) << item << " is not offered now";
    action->trigger();
}

class WordsNamedReview : public ::testing::Test {
  protected:
    ~WordsNamedReview() override {
        PendingRequests = {};
        UserLogin = false;
        InitialConnectionDone = false;
    }

    // Two Tarvs at slots 1 and 2, slot 1 current and on line.
    void TwoTarvs() { TwoOf(sim::Family::Tarv); }

    // Two controllers of the family at slots 1 and 2, slot 1 current and on line.
    void TwoOf(sim::Family family) {
        if (family == sim::Family::Tarv) {
            TarvOnLineAtSlotOne(installation_, 4);
        } else {
            ASSERT_NE(InstrumentAt(installation_, 1, family), nullptr);
            SlotOneCurrentAndOnLine();
            static_cast<void>(MainWindow());
        }
        ASSERT_NE(InstrumentAt(installation_, 2, family), nullptr);
        MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
        installation_.prompts.defaultAnswer = PromptAnswer::Yes;
        events_ = MainEvents(MainWindow());
        ASSERT_NE(events_, nullptr);
        PassServingRequests();
        installation_.engine.clearRequests();
        installation_.prompts.shown.clear();
    }

    void TakenOffLine() {
        Choose("mnuCommOffline");
        PassServingRequests();
        ASSERT_FALSE(CurrentInstrument.Online);
        installation_.engine.clearRequests();
        installation_.prompts.shown.clear();
    }

    SimInstallation installation_;
    frmMainEvents* events_ = nullptr;
};

// The operator takes the program off line and, before the pass serves it (Lock and the resets are
// offered only on line), chooses Manual and Lock: both are dropped at their turns, off line; each
// is one the operator must give again, so each is named, once, in the order chosen. (They are
// served one a pass, so each comes in the box of its pass; what one pass drops shares one box.)
TEST_F(WordsNamedReview, TwoWordsDroppedOffLineInOnePassAreBothNamed) {
    ASSERT_NO_FATAL_FAILURE(TwoOf(sim::Family::Pelm));
    Choose("mnuCommOffline");
    Choose("mnuModeMan");
    Choose("mnuLock");
    for (int pass = 0; pass < 3; ++pass) {
        PassServingRequests();
    }
    ASSERT_FALSE(CurrentInstrument.Online);
    EXPECT_EQ(CommandWrites(installation_), QStringList{});
    const QStringList names{MenuName("mnuModeMan"), MenuName("mnuLock")};
    const QStringList messages = Messages(installation_);
    const QString told = messages.join(QLatin1Char('\n'));
    EXPECT_EQ(NamedIn(told, names), names) << told.toStdString();
    for (const QString& name : names) {
        EXPECT_EQ(told.count(name), 1) << told.toStdString();
    }
    EXPECT_LE(messages.size(), names.size()) << told.toStdString();
}

// Off line, Manual chosen and told dropped by its name; later in the same spell off line the
// operator chooses Automatic: it too is dropped, and is named in a box of its own; Manual is not
// told again.
TEST_F(WordsNamedReview, ALaterWordDroppedInTheSameSpellOffLineIsNamed) {
    ASSERT_NO_FATAL_FAILURE(TwoTarvs());
    ASSERT_NO_FATAL_FAILURE(TakenOffLine());
    Choose("mnuModeMan");
    PassServingRequests();
    ASSERT_EQ(Messages(installation_),
              QStringList{GetText(kWordDroppedOffLineText).arg(MenuName("mnuModeMan"))});
    installation_.prompts.shown.clear();

    Choose("mnuModeAut");
    PassServingRequests();
    PassServingRequests();
    EXPECT_EQ(CommandWrites(installation_), QStringList{});
    EXPECT_EQ(Messages(installation_),
              QStringList{GetText(kWordDroppedOffLineText).arg(MenuName("mnuModeAut"))});
}

// A reset chosen as the program goes off line (Offline chosen, not served yet) is dropped at its
// turn, off line, and named by its menu: the reset menu, then its item.
TEST_F(WordsNamedReview, AResetDroppedOffLineIsNamed) {
    ASSERT_NO_FATAL_FAILURE(TwoOf(sim::Family::Pelm));
    Choose("mnuCommOffline");
    Choose("mnuResetVoltPeak");
    for (int pass = 0; pass < 3; ++pass) {
        PassServingRequests();
    }
    ASSERT_FALSE(CurrentInstrument.Online);
    EXPECT_EQ(CommandWrites(installation_), QStringList{});
    EXPECT_EQ(Messages(installation_),
              QStringList{GetText(kWordDroppedOffLineText).arg(ResetName("mnuResetVoltPeak"))});
}

// Manual and a reset chosen for slot 1, then slot 2 picked: the pass switches first, and neither
// word, asked for slot 1, reaches a controller. The one box of the change names both, in the
// order chosen: the reset by its menu, as the other words are.
TEST_F(WordsNamedReview, AResetLeftBehindByAPickIsNamedWithTheOtherWords) {
    ASSERT_NO_FATAL_FAILURE(TwoOf(sim::Family::Pelm));
    Choose("mnuModeMan");
    Choose("mnuResetVoltPeak");
    events_->InstList_Click(1);
    for (int pass = 0; pass < 4; ++pass) {
        PassServingRequests();
    }
    ASSERT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_EQ(CommandWrites(installation_), QStringList{});
    const QStringList names{MenuName("mnuModeMan"), ResetName("mnuResetVoltPeak")};
    EXPECT_EQ(Messages(installation_),
              QStringList{GetText(kWordsDroppedText).arg(names.join(QLatin1Char('\n')))});
}

// Picking in the list a slot whose controller has fallen silent: going on line to it ends, and
// that is told once; the passes after it, off line, tell nothing more.
TEST_F(WordsNamedReview, ASilentControllerPickedIsToldOnceNotAtEveryPass) {
    ASSERT_NO_FATAL_FAILURE(TwoTarvs());
    installation_.engine.controller(2)->setSilent(true);
    events_->InstList_Click(1);
    for (int pass = 0; pass < 5; ++pass) {
        PassServingRequests();
    }
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_FALSE(CurrentInstrument.Online);
    EXPECT_EQ(SilentTold(installation_), 1) << Messages(installation_).join('|').toStdString();
}

// Online chosen while slot 1 is on line and slot 2 has fallen silent: the rescan finds slot 2
// silent, and the program goes on line to slot 1, which answers. Nothing tells that the
// controller in use stopped answering.
TEST_F(WordsNamedReview, ARescanThatFindsAnotherSlotSilentTellsNoSilence) {
    ASSERT_NO_FATAL_FAILURE(TwoTarvs());
    installation_.engine.controller(2)->setSilent(true);
    PostCommandWord(QStringLiteral("Online"));
    for (int pass = 0; pass < 3; ++pass) {
        PassServingRequests();
    }
    EXPECT_EQ(CurrentInstrument.Slot, 1);
    EXPECT_TRUE(CurrentInstrument.Online);
    EXPECT_EQ(SilentTold(installation_), 0) << Messages(installation_).join('|').toStdString();
}

// Online chosen after the controller in use fell silent: the rescan finds it silent (slot 2 still
// answers, so something was found) and going on line to it ends; that is told once, and nothing
// else is boxed about it.
TEST_F(WordsNamedReview, ARescanThatFindsTheCurrentSlotSilentTellsItOnce) {
    ASSERT_NO_FATAL_FAILURE(TwoTarvs());
    installation_.engine.controller(1)->setSilent(true);
    PostCommandWord(QStringLiteral("Online"));
    for (int pass = 0; pass < 3; ++pass) {
        PassServingRequests();
    }
    EXPECT_FALSE(CurrentInstrument.Online);
    EXPECT_EQ(Messages(installation_), QStringList{GetText(kControllerSilentText)});
}

// Start-up: slot 1 (the controller in use at start) is silent, slot 2 answers. The start-up scan
// finds one controller and the program goes on line to slot 1, which never answered: one box.
TEST_F(WordsNamedReview, AtStartUpASilentFirstSlotIsToldOnce) {
    ASSERT_NO_FATAL_FAILURE(TwoTarvs());
    installation_.engine.controller(1)->setSilent(true);
    CurrentInstrument.Online = false;
    InitialConnectionDone = false;
    installation_.engine.clearRequests();
    installation_.prompts.shown.clear();
    ConnessioneIniziale();
    for (int pass = 0; pass < 3; ++pass) {
        PassServingRequests();
    }
    EXPECT_FALSE(CurrentInstrument.Online);
    // Told once, as the controller having stopped answering, though it answered nothing since the
    // program started.
    EXPECT_EQ(Messages(installation_), QStringList{GetText(kControllerSilentText)});
}

// Manual chosen for slot 1; slot 2 picked; Automatic chosen (for slot 2) before the pass serves
// any of it. Slot 1 does not get Manual after the switch; slot 2 gets Automatic; the one box
// names Manual, never Automatic, which was sent.
TEST_F(WordsNamedReview, AWordChosenAfterAPickGoesToThePickedControllerAndIsNotToldDropped) {
    ASSERT_NO_FATAL_FAILURE(TwoTarvs());
    Choose("mnuModeMan");
    events_->InstList_Click(1);
    Choose("mnuModeAut");
    for (int pass = 0; pass < 4; ++pass) {
        PassServingRequests();
    }
    ASSERT_EQ(CurrentInstrument.Slot, 2);
    const QStringList writes = CommandWrites(installation_);
    for (const QString& w : writes) {
        EXPECT_FALSE(w.startsWith(QStringLiteral("1."))) << w.toStdString();
    }
    EXPECT_FALSE(writes.isEmpty());
    const QString told = Messages(installation_).join(QLatin1Char('\n'));
    EXPECT_TRUE(told.contains(MenuName("mnuModeMan"))) << told.toStdString();
    EXPECT_FALSE(told.contains(MenuName("mnuModeAut"))) << told.toStdString();
}

}  // namespace words_named_review_probe
}  // namespace pelm::test

namespace pelm::test {
namespace words_named_review_probe {

// Off line, Online then Manual chosen before the pass: Online is served first, and Manual, its
// turn coming on line, is written and told dropped by nobody.
TEST_F(WordsNamedReview, AWordChosenBehindOnlineIsWrittenNotToldDropped) {
    ASSERT_NO_FATAL_FAILURE(TwoTarvs());
    ASSERT_NO_FATAL_FAILURE(TakenOffLine());
    Choose("mnuCommOnline");
    Choose("mnuModeMan");
    for (int pass = 0; pass < 3; ++pass) {
        PassServingRequests();
    }
    EXPECT_TRUE(CurrentInstrument.Online);
    EXPECT_FALSE(CommandWrites(installation_).isEmpty());
    EXPECT_EQ(Messages(installation_), QStringList{})
        << Messages(installation_).join('|').toStdString();
}

// On line, Manual then Offline chosen before the pass: Manual is written first, and nothing tells
// it dropped.
TEST_F(WordsNamedReview, AWordChosenBeforeOfflineIsWrittenNotToldDropped) {
    ASSERT_NO_FATAL_FAILURE(TwoTarvs());
    Choose("mnuModeMan");
    Choose("mnuCommOffline");
    for (int pass = 0; pass < 3; ++pass) {
        PassServingRequests();
    }
    EXPECT_FALSE(CurrentInstrument.Online);
    EXPECT_FALSE(CommandWrites(installation_).isEmpty());
    EXPECT_EQ(Messages(installation_), QStringList{})
        << Messages(installation_).join('|').toStdString();
}

// Inside a pass's wait the operator chooses Manual (slot 1 current), picks slot 2 and chooses
// Automatic. The pick is served first, as it is outside a wait: Manual, chosen for slot 1, goes to
// neither controller and is told by its name; Automatic goes to slot 2 and is told dropped by
// nobody.
TEST_F(WordsNamedReview, WordsAroundAPickInsideAWaitGoToTheirOwnControllerOrAreNamed) {
    ASSERT_NO_FATAL_FAILURE(TwoTarvs());
    const bool inside = PassWithTheOperator(installation_, [this] {
        Choose("mnuModeMan");
        events_->InstList_Click(1);
        Choose("mnuModeAut");
    });
    ASSERT_TRUE(inside);
    for (int pass = 0; pass < 4; ++pass) {
        PassServingRequests();
    }
    ASSERT_EQ(CurrentInstrument.Slot, 2);
    const QStringList writes = CommandWrites(installation_);
    ASSERT_FALSE(writes.isEmpty());
    for (const QString& w : writes) {
        EXPECT_TRUE(w.startsWith(QStringLiteral("2."))) << writes.join(' ').toStdString();
    }
    EXPECT_EQ(Messages(installation_), QStringList{GetText(9045).arg(MenuName("mnuModeMan"))});
}

// Slot 2 has fallen silent; the operator picks it, and while going on line to it waits for its
// silent replies chooses Manual (for slot 2, the one picked). Going on line ends, told once; then
// Manual's turn comes off line and it is told by its name; nothing reaches a controller.
TEST_F(WordsNamedReview, AWordChosenWhileGoingOnLineToASilentControllerIsNamedAfterTheSilence) {
    ASSERT_NO_FATAL_FAILURE(TwoTarvs());
    installation_.engine.controller(2)->setSilent(true);
    const bool inside = WithTheOperatorInsideAJob(
        installation_,
        [this] {
            events_->InstList_Click(1);
            PassServingRequests();
        },
        [] { Choose("mnuModeMan"); });
    ASSERT_TRUE(inside);
    for (int pass = 0; pass < 4; ++pass) {
        PassServingRequests();
    }
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_FALSE(CurrentInstrument.Online);
    EXPECT_EQ(CommandWrites(installation_), QStringList{});
    EXPECT_EQ(Messages(installation_),
              (QStringList{GetText(kControllerSilentText),
                           GetText(kWordDroppedOffLineText).arg(MenuName("mnuModeMan"))}));
}

// Slot 2 has fallen silent; the operator picks it inside a pass's wait: the pick is served when
// that job ends, going on line to slot 2 ends, and that is told once, whatever passes follow.
TEST_F(WordsNamedReview, ASilentControllerPickedInsideAWaitIsToldOnce) {
    ASSERT_NO_FATAL_FAILURE(TwoTarvs());
    installation_.engine.controller(2)->setSilent(true);
    ASSERT_TRUE(PassWithTheOperator(installation_, [this] { events_->InstList_Click(1); }));
    for (int pass = 0; pass < 5; ++pass) {
        PassServingRequests();
    }
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_FALSE(CurrentInstrument.Online);
    EXPECT_EQ(Messages(installation_), QStringList{GetText(kControllerSilentText)});
}

// The same, across the kinds of word chosen by name: two words chosen off line before the pass,
// of any two kinds (a menu request, a step switch, a numbered menu command), are each named.
struct WordPair {
    const char* name;
    void (*chooseFirst)(frmMainEvents& events);
    void (*chooseSecond)(frmMainEvents& events);
    QString (*firstNamed)();
    QString (*secondNamed)();
};

class TwoKindsOffLine : public WordsNamedReview, public ::testing::WithParamInterface<WordPair> {};

TEST_P(TwoKindsOffLine, BothAreNamed) {
    const WordPair pair = GetParam();
    ASSERT_NO_FATAL_FAILURE(TwoTarvs());
    CreaMenuComandi();
    MostraMenuComandi();
    MainWindow().setStepSwitchable(2, true);
    ASSERT_NO_FATAL_FAILURE(TakenOffLine());
    pair.chooseFirst(*events_);
    pair.chooseSecond(*events_);
    for (int pass = 0; pass < 3; ++pass) {
        PassServingRequests();
    }
    EXPECT_EQ(CommandWrites(installation_), QStringList{});
    const QString told = Messages(installation_).join(QLatin1Char('\n'));
    EXPECT_TRUE(told.contains(pair.firstNamed())) << told.toStdString();
    EXPECT_TRUE(told.contains(pair.secondNamed())) << told.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    WordsNamedReview, TwoKindsOffLine,
    ::testing::Values(
        WordPair{"StepThenManual", [](frmMainEvents& events) { events.cmdStepIn_Click(2); },
                 [](frmMainEvents&) { Choose("mnuModeMan"); },
                 [] { return StepSwitchName(3, true); }, [] { return MenuName("mnuModeMan"); }},
        WordPair{"ManualThenNumberedCommand", [](frmMainEvents&) { Choose("mnuModeMan"); },
                 [](frmMainEvents&) { MainWindow().mnuComandiList(11)->trigger(); },
                 [] { return MenuName("mnuModeMan"); },
                 [] { return GetText(CommandTextId(true, 12)).remove(QLatin1Char('&')); }},
        WordPair{"ManualThenStep", [](frmMainEvents&) { Choose("mnuModeMan"); },
                 [](frmMainEvents& events) { events.cmdStepIn_Click(2); },
                 [] { return MenuName("mnuModeMan"); }, [] { return StepSwitchName(3, true); }}),
    [](const ::testing::TestParamInfo<WordPair>& info) { return std::string(info.param.name); });

// Inside a pass's wait the operator chooses Manual and command 12 for slot 1, picks slot 2 and
// picks slot 1 back. Both words were chosen for the controller that ends current: each is either
// written to it, in the order chosen, or named as dropped; none goes to slot 2.
TEST_F(WordsNamedReview, WordsChosenBeforeAPickThereAndBackAreWrittenOrNamed) {
    ASSERT_NO_FATAL_FAILURE(TwoTarvs());
    CreaMenuComandi();
    MostraMenuComandi();
    const QString twelve = GetText(CommandTextId(true, 12)).remove(QLatin1Char('&'));
    ASSERT_TRUE(PassWithTheOperator(installation_, [this] {
        Choose("mnuModeMan");
        MainWindow().mnuComandiList(11)->trigger();
        events_->InstList_Click(1);
        events_->InstList_Click(0);
    }));
    for (int pass = 0; pass < 5; ++pass) {
        PassServingRequests();
    }
    ASSERT_EQ(CurrentInstrument.Slot, 1);
    QStringList written;
    for (const sim::SimRequest& r : installation_.engine.requests()) {
        const bool word = r.reg == PelmRegister::Mode || r.reg == 0x2FF0;
        if ((r.function != 6 && r.function != 16) || !word) {
            continue;
        }
        EXPECT_EQ(r.address, 1) << r.trace().toStdString();
        if (r.reg == PelmRegister::Mode) {
            written << MenuName("mnuModeMan");
        } else if (r.reg == 0x2FF0) {
            written << twelve;
        }
    }
    const QString told = Messages(installation_).join(QLatin1Char('\n'));
    for (const QString& word : {MenuName("mnuModeMan"), twelve}) {
        EXPECT_NE(written.contains(word), told.contains(word))
            << word.toStdString() << " written: " << written.join(',').toStdString()
            << " told: " << told.toStdString();
    }
    if (written.size() == 2) {
        EXPECT_EQ(written.first(), MenuName("mnuModeMan"));
    }
}

// Two words that undo each other, chosen inside a pass's wait for the controller in use: the later
// one stands at the controller (both written in order, or the later in place of the earlier), and
// nothing is told dropped.
struct UndoPair {
    const char* name;
    const char* first;
    const char* second;
    int reg;
    int secondValue;
    sim::Family family;
};

class UndoPairInsideAWait : public WordsNamedReview,
                            public ::testing::WithParamInterface<UndoPair> {};

TEST_P(UndoPairInsideAWait, TheLaterWordStands) {
    const UndoPair pair = GetParam();
    ASSERT_NO_FATAL_FAILURE(TwoOf(pair.family));
    ASSERT_TRUE(PassWithTheOperator(installation_, [&pair] {
        Choose(pair.first);
        Choose(pair.second);
    }));
    for (int pass = 0; pass < 4; ++pass) {
        PassServingRequests();
    }
    QList<sim::SimRequest> writes;
    for (const sim::SimRequest& r : installation_.engine.requests()) {
        if ((r.function == 6 || r.function == 16) && r.reg == pair.reg) {
            writes << r;
        }
    }
    ASSERT_FALSE(writes.isEmpty());
    EXPECT_EQ(writes.last().address, 1);
    EXPECT_TRUE(
        writes.last().trace().endsWith(QLatin1Char('.') + QString::number(pair.secondValue)))
        << writes.last().trace().toStdString();
    EXPECT_EQ(Messages(installation_), QStringList{})
        << Messages(installation_).join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    WordsNamedReview, UndoPairInsideAWait,
    ::testing::Values(UndoPair{"TarvManualThenAutomatic", "mnuModeMan", "mnuModeAut",
                               PelmRegister::Mode, 2, sim::Family::Tarv},
                      UndoPair{"TarvAutomaticThenManual", "mnuModeAut", "mnuModeMan",
                               PelmRegister::Mode, 1, sim::Family::Tarv},
                      UndoPair{"PelmManualThenAutomatic", "mnuModeMan", "mnuModeAut",
                               PelmRegister::Mode, 2, sim::Family::Pelm},
                      UndoPair{"PelmLockThenUnlock", "mnuLock", "mnuUnlock",
                               PelmRegister::KeypadLock, 0, sim::Family::Pelm},
                      UndoPair{"PelmUnlockThenLock", "mnuUnlock", "mnuLock",
                               PelmRegister::KeypadLock, 1, sim::Family::Pelm}),
    [](const ::testing::TestParamInfo<UndoPair>& info) { return std::string(info.param.name); });

// Slot 2 has fallen silent; the operator picks it, and while going on line to it waits for its
// silent replies picks slot 1 back. Meanwhile the list shows slot 2 (being gone on line to) and
// the status bar says why slot 1 waits; then slot 1 is current and on line, the list shows it, and
// the silence of slot 2 is told once at most.
TEST_F(WordsNamedReview, APickBackDuringASilentGoingOnLineIsToldWaitingThenServed) {
    ASSERT_NO_FATAL_FAILURE(TwoTarvs());
    installation_.engine.controller(2)->setSilent(true);
    QString waitingShown;
    const bool inside = WithTheOperatorInsideAJob(
        installation_,
        [this] {
            events_->InstList_Click(1);
            PassServingRequests();
        },
        [this, &waitingShown] {
            events_->InstList_Click(0);
            const Label* panel = MainWindow().lblPickWaits();
            waitingShown = panel->isVisibleTo(&MainWindow()) ? panel->text() : QString();
        });
    ASSERT_TRUE(inside);
    EXPECT_EQ(waitingShown,
              GetText(9031).split(QLatin1Char('|')).value(0).arg(QStringLiteral("BANK 1")));
    for (int pass = 0; pass < 4; ++pass) {
        PassServingRequests();
    }
    EXPECT_EQ(CurrentInstrument.Slot, 1);
    EXPECT_TRUE(CurrentInstrument.Online);
    EXPECT_EQ(MainWindow().InstList()->currentIndex(), 0);
    EXPECT_LE(SilentTold(installation_), 1) << Messages(installation_).join('|').toStdString();
}

// A first start: slot 1 is configured but its controller has never answered (silent from the
// start), slot 2 answers. The start-up scan finds slot 2 and the program goes on line to slot 1,
// the controller in use at start: the operator, who has done nothing yet, is told at most once
// that something failed there.
// Shows: two boxes, "Unknown DEVICE model: scan the instruments again." and then "The device
// stopped answering; the work was stopped." (the second told because the slot's identification
// went unanswered at the scan), though no work was asked.
TEST_F(WordsNamedReview, AFirstStartWithTheFirstSlotNeverAnsweringShowsOneBoxAtMost) {
    ASSERT_NE(installation_.add(1, sim::Family::Tarv), nullptr);
    ASSERT_NE(installation_.add(2, sim::Family::Tarv), nullptr);
    installation_.engine.controller(1)->setSilent(true);
    CurrentInstrument.Slot = 1;
    CurrentInstrument.RequestedSlot = 1;
    static_cast<void>(MainWindow());
    InitialConnectionDone = false;
    ConnessioneIniziale();
    for (int pass = 0; pass < 3; ++pass) {
        PassServingRequests();
    }
    EXPECT_FALSE(CurrentInstrument.Online);
    EXPECT_EQ(InstrumentsFound, 1);
    EXPECT_LE(Messages(installation_).size(), 1) << Messages(installation_).join('|').toStdString();
}

// Slot 2 is configured but its controller has never answered; slot 1 is on line. The operator
// picks slot 2 in the list: going on line to it ends, and that is told in one box.
// Shows: two boxes, the unknown model's and the silence's.
TEST_F(WordsNamedReview, PickingASlotThatNeverAnsweredShowsOneBox) {
    TarvOnLineAtSlotOne(installation_, 4);
    ASSERT_NE(installation_.add(2, sim::Family::Tarv), nullptr);
    installation_.engine.controller(2)->setSilent(true);
    MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
    events_ = MainEvents(MainWindow());
    ASSERT_NE(events_, nullptr);
    PassServingRequests();
    installation_.prompts.shown.clear();
    events_->InstList_Click(1);
    for (int pass = 0; pass < 3; ++pass) {
        PassServingRequests();
    }
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_FALSE(CurrentInstrument.Online);
    EXPECT_EQ(Messages(installation_).size(), 1) << Messages(installation_).join('|').toStdString();
}

// Manual dropped off line is named; Online, then Offline again: a new spell off line, and Lock
// dropped in it is named in its turn.
TEST_F(WordsNamedReview, EachSpellOffLineNamesItsFirstWordDropped) {
    ASSERT_NO_FATAL_FAILURE(TwoTarvs());
    ASSERT_NO_FATAL_FAILURE(TakenOffLine());
    Choose("mnuModeMan");
    PassServingRequests();
    Choose("mnuCommOnline");
    PassServingRequests();
    ASSERT_TRUE(CurrentInstrument.Online);
    ASSERT_NO_FATAL_FAILURE(TakenOffLine());
    Choose("mnuModeAut");
    PassServingRequests();
    EXPECT_EQ(CommandWrites(installation_), QStringList{});
    EXPECT_EQ(Messages(installation_),
              QStringList{GetText(kWordDroppedOffLineText).arg(MenuName("mnuModeAut"))});
}

// Off line, Manual chosen for slot 1, then slot 2 picked, before the pass: the pick is served,
// slot 2 goes on line, and Manual, chosen for slot 1, reaches neither controller and is named
// once, as asked for another controller.
TEST_F(WordsNamedReview, AWordChosenOffLineThenLeftByAPickIsNamedOnce) {
    ASSERT_NO_FATAL_FAILURE(TwoTarvs());
    ASSERT_NO_FATAL_FAILURE(TakenOffLine());
    Choose("mnuModeMan");
    events_->InstList_Click(1);
    for (int pass = 0; pass < 3; ++pass) {
        PassServingRequests();
    }
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_TRUE(CurrentInstrument.Online);
    EXPECT_EQ(CommandWrites(installation_), QStringList{});
    EXPECT_EQ(Messages(installation_), QStringList{GetText(9045).arg(MenuName("mnuModeMan"))});
}

// Slot 2 has fallen silent; the operator picks it, and while going on line to it waits chooses
// Exit: the program ends once, and no box tells the silence (nor anything else) on the way out.
TEST_F(WordsNamedReview, ExitWhileGoingOnLineToASilentControllerTellsNothing) {
    ASSERT_NO_FATAL_FAILURE(TwoTarvs());
    installation_.engine.controller(2)->setSilent(true);
    int ended = 0;
    setProcessEnd([&ended](int) { ++ended; });
    const bool inside = WithTheOperatorInsideAJob(
        installation_,
        [this] {
            events_->InstList_Click(1);
            PassServingRequests();
        },
        [this] { events_->mnuExit_Click(); });
    setProcessEnd({});
    ASSERT_TRUE(inside);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(Messages(installation_), QStringList{})
        << Messages(installation_).join('|').toStdString();
}

// Inside a pass's wait, command 12 and Offline chosen in either order: the command chosen first is
// written and told of nobody; chosen after Offline it is not written and is named off line.
class CommandAndOffline : public WordsNamedReview, public ::testing::WithParamInterface<bool> {};

TEST_P(CommandAndOffline, KeepTheirOrderInOneWait) {
    const bool commandFirst = GetParam();
    SimInstallation& installation = installation_;
    {
        TarvOnLineAtSlotOne(installation, 4);
        MainWindow().InstList()->addItems({QStringLiteral("BANK 1")});
        installation.prompts.defaultAnswer = PromptAnswer::Yes;
        CreaMenuComandi();
        MostraMenuComandi();
        PassServingRequests();
        installation.engine.clearRequests();
        installation.prompts.shown.clear();
        const QString twelve = GetText(CommandTextId(true, 12)).remove(QLatin1Char('&'));
        ASSERT_TRUE(PassWithTheOperator(installation, [commandFirst] {
            if (commandFirst) {
                MainWindow().mnuComandiList(11)->trigger();
            }
            Choose("mnuCommOffline");
            if (!commandFirst) {
                MainWindow().mnuComandiList(11)->trigger();
            }
        }));
        for (int pass = 0; pass < 3; ++pass) {
            PassServingRequests();
        }
        EXPECT_FALSE(CurrentInstrument.Online);
        int commandWrites = 0;
        for (const sim::SimRequest& r : installation.engine.requests()) {
            commandWrites += (r.function == 6 || r.function == 16) && r.reg == 0x2FF0 ? 1 : 0;
        }
        EXPECT_EQ(commandWrites > 0, commandFirst);
        const QStringList told = Messages(installation);
        if (commandFirst) {
            EXPECT_EQ(told, QStringList{}) << told.join('|').toStdString();
        } else {
            EXPECT_EQ(told, QStringList{GetText(kWordDroppedOffLineText).arg(twelve)})
                << told.join('|').toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WordsNamedReview, CommandAndOffline, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "CommandThenOffline"
                                                           : "OfflineThenCommand");
                         });

// Online chosen when both controllers have fallen silent: the rescan finds none; one box says so,
// and the silence of the controller in use is not told besides.
TEST_F(WordsNamedReview, ARescanThatFindsNothingShowsOneBox) {
    ASSERT_NO_FATAL_FAILURE(TwoTarvs());
    installation_.engine.controller(1)->setSilent(true);
    installation_.engine.controller(2)->setSilent(true);
    PostCommandWord(QStringLiteral("Online"));
    for (int pass = 0; pass < 3; ++pass) {
        PassServingRequests();
    }
    EXPECT_FALSE(CurrentInstrument.Online);
    EXPECT_EQ(Messages(installation_).size(), 1) << Messages(installation_).join('|').toStdString();
    EXPECT_EQ(SilentTold(installation_), 0);
}

}  // namespace words_named_review_probe
}  // namespace pelm::test
