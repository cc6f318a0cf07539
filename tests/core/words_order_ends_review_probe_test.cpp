// Tried as an operator would, two controllers against the simulators: a word chosen off line with
// Online chosen after it, and words chosen with Offline and Exit inside one wait, are each either
// written or named, never both, never twice, and the way out ends once.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QStringList>

#include "core/EndProcess.h"
#include "core/RequestDispatch.h"
#include "devices/main/PelmCommands.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/CurrentInstrument.h"
#include "state/PendingRequests.h"
#include "support/JobHarness.h"
#include "texts/Texts.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace words_order_ends_review_probe {

QStringList Messages(const SimInstallation& installation) {
    QStringList out;
    for (const RecordingPrompts::Shown& s : installation.prompts.shown) {
        if (s.kind == RecordingPrompts::Kind::Message) {
            out << s.text;
        }
    }
    return out;
}

// The mode writes that reached any controller, as "<slot>.<value>".
QStringList ModeWrites(const SimInstallation& installation) {
    QStringList out;
    for (const sim::SimRequest& r : installation.engine.requests()) {
        if ((r.function == 6 || r.function == 16) && r.reg == PelmRegister::Mode) {
            out << r.trace();
        }
    }
    return out;
}

QString MenuName(const char* item) {
    return MainWindow().menuItem(QLatin1String(item))->text().remove(QLatin1Char('&'));
}

void Choose(const char* item) {
    QAction* action = MainWindow().menuItem(QLatin1String(item));
    EXPECT_TRUE(action->isEnabled()) << item << " is not offered now";
    action->trigger();
}

int BoxesNaming(const QStringList& messages, const QString& word) {
    int n = 0;
    for (const QString& m : messages) {
        n += m.contains(word) ? 1 : 0;
    }
    return n;
}

class WordsOrderEndsReview : public ::testing::Test {
  protected:
    ~WordsOrderEndsReview() override {
        setProcessEnd({});
        PendingRequests = {};
        UserLogin = false;
        InitialConnectionDone = false;
    }

    void TwoTarvs() {
        TarvOnLineAtSlotOne(installation_, 4);
        ASSERT_NE(InstrumentAt(installation_, 2, sim::Family::Tarv), nullptr);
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

// Off line, Manual chosen and then Online, before the pass serves either: Manual's turn comes
// first, off line. It is either written (once the program is on line) or named as not sent, never
// both, and named once at most.
TEST_F(WordsOrderEndsReview, AWordChosenOffLineBeforeOnlineIsWrittenOrNamedNotBoth) {
    ASSERT_NO_FATAL_FAILURE(TwoTarvs());
    Choose("mnuCommOffline");
    PassServingRequests();
    ASSERT_FALSE(CurrentInstrument.Online);
    installation_.engine.clearRequests();
    installation_.prompts.shown.clear();

    Choose("mnuModeMan");
    Choose("mnuCommOnline");
    for (int pass = 0; pass < 4; ++pass) {
        PassServingRequests();
    }
    EXPECT_TRUE(CurrentInstrument.Online);
    const bool written = !ModeWrites(installation_).isEmpty();
    const QStringList told = Messages(installation_);
    const int named = BoxesNaming(told, MenuName("mnuModeMan"));
    EXPECT_LE(named, 1) << told.join('|').toStdString();
    EXPECT_NE(written, named == 1)
        << "written: " << ModeWrites(installation_).join(' ').toStdString()
        << " told: " << told.join('|').toStdString();
}

// Inside a pass's wait the operator chooses Offline, then Manual, then Exit. The program ends
// once; Manual, chosen after Offline, reaches no controller; it is named once at most (as left
// unwritten at the end, or as dropped off line), and no box names it twice.
TEST_F(WordsOrderEndsReview, OfflineThenAWordThenExitInOneWaitEndOnceAndNameTheWordOnce) {
    ASSERT_NO_FATAL_FAILURE(TwoTarvs());
    int ended = 0;
    setProcessEnd([&ended](int) { ++ended; });
    ASSERT_TRUE(PassWithTheOperator(installation_, [this] {
        Choose("mnuCommOffline");
        Choose("mnuModeMan");
        events_->mnuExit_Click();
    }));
    for (int pass = 0; pass < 3 && ended == 0; ++pass) {
        PassServingRequests();
    }
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(ModeWrites(installation_), QStringList{});
    const QStringList told = Messages(installation_);
    EXPECT_LE(BoxesNaming(told, MenuName("mnuModeMan")), 1) << told.join('|').toStdString();
    EXPECT_LE(told.size(), 1) << told.join('|').toStdString();
}

// Inside a pass's wait the operator chooses Manual, then Offline, then Exit: Manual, chosen while
// on line, is written before the program goes off line or is named once as left unwritten; the
// program ends once.
TEST_F(WordsOrderEndsReview, AWordThenOfflineThenExitInOneWaitIsWrittenOrNamedOnce) {
    ASSERT_NO_FATAL_FAILURE(TwoTarvs());
    int ended = 0;
    setProcessEnd([&ended](int) { ++ended; });
    ASSERT_TRUE(PassWithTheOperator(installation_, [this] {
        Choose("mnuModeMan");
        Choose("mnuCommOffline");
        events_->mnuExit_Click();
    }));
    for (int pass = 0; pass < 3 && ended == 0; ++pass) {
        PassServingRequests();
    }
    EXPECT_EQ(ended, 1);
    const bool written = !ModeWrites(installation_).isEmpty();
    const QStringList told = Messages(installation_);
    const int named = BoxesNaming(told, MenuName("mnuModeMan"));
    EXPECT_LE(named, 1) << told.join('|').toStdString();
    EXPECT_NE(written, named == 1)
        << "written: " << ModeWrites(installation_).join(' ').toStdString()
        << " told: " << told.join('|').toStdString();
}

// Two Pelms. Inside a pass's wait the operator chooses Lock for slot 1, picks slot 2, picks slot 1
// back and chooses Unlock. Both words were chosen for slot 1, which ends current: the keypad lock
// there ends as the later word left it (unlocked), nothing reaches slot 2, and Unlock, which went,
// is told dropped by nobody.
TEST_F(WordsOrderEndsReview, LockThenUnlockAcrossAPickThereAndBackLeavesTheKeypadUnlocked) {
    ASSERT_NE(InstrumentAt(installation_, 1, sim::Family::Pelm), nullptr);
    SlotOneCurrentAndOnLine();
    ASSERT_NE(InstrumentAt(installation_, 2, sim::Family::Pelm), nullptr);
    MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
    installation_.prompts.defaultAnswer = PromptAnswer::Yes;
    events_ = MainEvents(MainWindow());
    ASSERT_NE(events_, nullptr);
    PassServingRequests();
    installation_.engine.clearRequests();
    installation_.prompts.shown.clear();

    ASSERT_TRUE(PassWithTheOperator(installation_, [this] {
        Choose("mnuLock");
        events_->InstList_Click(1);
        events_->InstList_Click(0);
        Choose("mnuUnlock");
    }));
    for (int pass = 0; pass < 5; ++pass) {
        PassServingRequests();
    }
    ASSERT_EQ(CurrentInstrument.Slot, 1);
    QStringList lockWrites;
    for (const sim::SimRequest& r : installation_.engine.requests()) {
        if ((r.function == 6 || r.function == 16) && r.reg == PelmRegister::KeypadLock) {
            lockWrites << r.trace();
        }
    }
    ASSERT_FALSE(lockWrites.isEmpty());
    for (const QString& w : lockWrites) {
        EXPECT_TRUE(w.startsWith(QStringLiteral("1."))) << lockWrites.join(' ').toStdString();
    }
    EXPECT_TRUE(lockWrites.last().endsWith(QStringLiteral(".0")))
        << lockWrites.join(' ').toStdString();
    const QStringList told = Messages(installation_);
    EXPECT_EQ(BoxesNaming(told, MenuName("mnuUnlock")), 0) << told.join('|').toStdString();
}

// Off line, the operator chooses Manual, Automatic and Manual again before any pass: none is
// written; what is told names them so that choosing them again in the order told leaves the
// controller as the operator last asked (Manual named after Automatic).
TEST_F(WordsOrderEndsReview, WordsThatUndoEachOtherDroppedOffLineAreNamedEndingWithTheLast) {
    ASSERT_NO_FATAL_FAILURE(TwoTarvs());
    Choose("mnuCommOffline");
    PassServingRequests();
    ASSERT_FALSE(CurrentInstrument.Online);
    installation_.engine.clearRequests();
    installation_.prompts.shown.clear();

    Choose("mnuModeMan");
    Choose("mnuModeAut");
    Choose("mnuModeMan");
    for (int pass = 0; pass < 5; ++pass) {
        PassServingRequests();
    }
    EXPECT_EQ(ModeWrites(installation_), QStringList{});
    const QString told = Messages(installation_).join(QLatin1Char('\n'));
    const QString manual = MenuName("mnuModeMan");
    const QString automatic = MenuName("mnuModeAut");
    ASSERT_TRUE(told.contains(manual)) << told.toStdString();
    ASSERT_TRUE(told.contains(automatic)) << told.toStdString();
    EXPECT_GT(told.lastIndexOf(manual), told.lastIndexOf(automatic)) << told.toStdString();
}

// Off line, the operator switches step 3 in and then out before any pass: neither is written, and
// each click is told (the step named once a click, with the button clicked), so that the operator
// knows both went and which to give again.
TEST_F(WordsOrderEndsReview, AStepSwitchedInAndOutOffLineIsToldForEachClick) {
    ASSERT_NO_FATAL_FAILURE(TwoTarvs());
    MainWindow().setStepSwitchable(2, true);
    Choose("mnuCommOffline");
    PassServingRequests();
    ASSERT_FALSE(CurrentInstrument.Online);
    installation_.engine.clearRequests();
    installation_.prompts.shown.clear();

    events_->cmdStepIn_Click(2);
    events_->cmdStepOut_Click(2);
    for (int pass = 0; pass < 4; ++pass) {
        PassServingRequests();
    }
    QStringList stepWrites;
    for (const sim::SimRequest& r : installation_.engine.requests()) {
        if ((r.function == 6 || r.function == 16) && r.reg >= 0x3005 && r.reg <= 0x3008) {
            stepWrites << r.trace();
        }
    }
    EXPECT_EQ(stepWrites, QStringList{});
    const QString told = Messages(installation_).join(QLatin1Char('\n'));
    EXPECT_EQ(told.count(StepSwitchName(3, true)), 1) << told.toStdString();
    EXPECT_EQ(told.count(StepSwitchName(3, false)), 1) << told.toStdString();
}

// Off line, a step switch and Manual chosen before any pass, in either order: neither is written,
// and what is told names them in the order the operator chose them.
TEST_F(WordsOrderEndsReview, WordsOfTwoKindsDroppedOffLineAreNamedInTheOrderChosen) {
    for (const bool stepFirst : {true, false}) {
        SCOPED_TRACE(stepFirst ? "step first" : "Manual first");
        PendingRequests = {};
        installation_.engine.clearRequests();
        if (events_ == nullptr) {
            ASSERT_NO_FATAL_FAILURE(TwoTarvs());
        }
        MainWindow().setStepSwitchable(2, true);
        if (CurrentInstrument.Online) {
            Choose("mnuCommOffline");
            PassServingRequests();
        }
        ASSERT_FALSE(CurrentInstrument.Online);
        installation_.engine.clearRequests();
        installation_.prompts.shown.clear();
        if (stepFirst) {
            events_->cmdStepIn_Click(2);
            Choose("mnuModeMan");
        } else {
            Choose("mnuModeMan");
            events_->cmdStepIn_Click(2);
        }
        for (int pass = 0; pass < 4; ++pass) {
            PassServingRequests();
        }
        const QString told = Messages(installation_).join(QLatin1Char('\n'));
        const qsizetype step = told.indexOf(StepSwitchName(3, true));
        const qsizetype manual = told.indexOf(MenuName("mnuModeMan"));
        ASSERT_GE(step, 0) << told.toStdString();
        ASSERT_GE(manual, 0) << told.toStdString();
        EXPECT_EQ(step < manual, stepFirst) << told.toStdString();
    }
}

}  // namespace words_order_ends_review_probe
}  // namespace pelm::test
