// A pick in the instrument list that cannot be served yet says so in the status bar, and why; the
// list goes on showing the controller in use, the one going on line connects. A word chosen for
// one family and served after a pick to another family's controller is named as not written, and
// a word left waiting at Exit is named there, whatever queue it waits in.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

#include "base/WindowRequests.h"
#include "core/EndProcess.h"
#include "core/MainLoop.h"
#include "core/RequestDispatch.h"
#include "devices/main/PelmCommands.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/CurrentInstrument.h"
#include "state/DeviceStatus.h"
#include "state/LoopTimes.h"
#include "state/PendingRequests.h"
#include "support/JobHarness.h"
#include "texts/Texts.h"
#include "ui/main/CommandsMenu.h"
#include "ui/main/Label.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

constexpr int kTarvCommandTwelve = 11;  // its menu item
constexpr int kPickWaitsText = 9031;

// The status bar's word on a pick that waits, for the reason given (0: a job under way, 1: the
// bank test holds the controller in use, 2: its restores wait for going on line).
QString Told(int why, const QString& picked) {
    return GetText(kPickWaitsText).split(QLatin1Char('|')).value(why).arg(picked);
}

// What the status bar tells of a pick that waits: empty while it is hidden.
QString PickWaitsShown() {
    const Label* panel = MainWindow().lblPickWaits();
    return panel->isVisibleTo(&MainWindow()) ? panel->text() : QString();
}

// The messages the operator was shown.
QStringList Messages(const SimInstallation& installation) {
    QStringList out;
    for (const RecordingPrompts::Shown& s : installation.prompts.shown) {
        if (s.kind == RecordingPrompts::Kind::Message) {
            out << s.text;
        }
    }
    return out;
}

// The command writes (mode, steps, keypad, restart, front key, a numbered command and its store)
// that reached the controller at the address: the poll's own writes are left out.
QStringList WritesTo(const SimInstallation& installation, int address) {
    constexpr int kMenuCommandRegister = 0x2FF0;
    constexpr int kSaveRestartRegister = 0x2F03;
    QStringList out;
    for (const sim::SimRequest& r : installation.engine.requests()) {
        const bool command = (r.reg >= PelmRegister::Mode && r.reg <= PelmRegister::FrontKey) ||
                             r.reg == kMenuCommandRegister || r.reg == kSaveRestartRegister;
        if (r.address == address && (r.function == 6 || r.function == 16) && command) {
            out << r.trace();
        }
    }
    return out;
}

// The name of a Tarv's numbered command as its item in the commands menu shows it.
QString CommandItemName(int item) {
    return GetText(CommandTextId(true, item + 1)).remove(QLatin1Char('&'));
}

class PickWaitsTold : public ::testing::Test {
  protected:
    ~PickWaitsTold() override {
        PendingRequests = {};
        UserLogin = false;
        InitialConnectionDone = false;
    }

    // A Tarv current and on line at slot 1, a controller of the family given at slot 2, both in
    // the list, the commands menu shown for the Tarv.
    void TwoInTheList(sim::Family second) {
        TarvOnLineAtSlotOne(installation_, 4);
        ASSERT_NE(InstrumentAt(installation_, 2, second), nullptr);
        MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
        CreaMenuComandi();
        MostraMenuComandi();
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

// Slot 2 picked while a pass waits for a reply: until the pass has ended the pick cannot be
// served. The list shows slot 1, the status bar says slot 2 waits for the work under way; once the
// pass is over slot 2 is current, and the status bar says nothing more.
TEST_F(PickWaitsTold, APickInsideAPassIsToldInTheStatusBarUntilItIsServed) {
    ASSERT_NO_FATAL_FAILURE(TwoInTheList(sim::Family::Tarv));
    ASSERT_EQ(PickWaitsShown(), QString());
    QString shownInside;
    int listInside = -1;
    const bool inside = PassWithTheOperator(installation_, [&] {
        events_->InstList_Click(1);
        shownInside = PickWaitsShown();
        listInside = MainWindow().InstList()->currentIndex();
    });
    ASSERT_TRUE(inside);
    EXPECT_EQ(listInside, 0);
    EXPECT_EQ(shownInside, Told(0, QStringLiteral("BANK 2")));
    PassServingRequests();
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_EQ(MainWindow().InstList()->currentIndex(), 1);
    EXPECT_EQ(PickWaitsShown(), QString());
    EXPECT_EQ(Messages(installation_), QStringList{});
}

// Off line, with a closed bank test's restore (the automatic mode) waiting for going on line, slot
// 2 picked cannot be served: the list shows slot 1 and the status bar says the pick waits for the
// restores, which wait for Online. Online connects slot 1, the one the list shows; the restore
// reaches it, then the pick is served and the status bar says nothing more.
TEST_F(PickWaitsTold, APickHeldByRestoresWaitingForOnLineIsToldUntilOnlineServesThem) {
    ASSERT_NO_FATAL_FAILURE(TwoInTheList(sim::Family::Tarv));
    MainWindow().menuItem(QStringLiteral("mnuCommOffline"))->trigger();
    PassServingRequests();
    ASSERT_FALSE(CurrentInstrument.Online);
    PostRaisedByProgram(nullptr, PendingRequests.AutoMode, true, CurrentControllerAsked());
    installation_.engine.clearRequests();
    installation_.prompts.shown.clear();

    MainWindow().InstList()->setCurrentIndex(1);
    PassServingRequests();
    EXPECT_EQ(CurrentInstrument.Slot, 1);
    EXPECT_EQ(MainWindow().InstList()->currentIndex(), 0);
    EXPECT_EQ(PickWaitsShown(), Told(2, QStringLiteral("BANK 2")));

    MainWindow().menuItem(QStringLiteral("mnuCommOnline"))->trigger();
    for (int pass = 0; pass < 6 && CurrentInstrument.Slot != 2; ++pass) {
        PassServingRequests();
    }
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_TRUE(CurrentInstrument.Online);
    EXPECT_EQ(WritesTo(installation_, 1),
              QStringList{QStringLiteral("1.6.%1.2").arg(PelmRegister::Mode)});
    EXPECT_EQ(WritesTo(installation_, 2), QStringList{});
    EXPECT_EQ(PickWaitsShown(), QString());
}

// A Nesk at slot 2 picked while a pass waits, then a word chosen from the Tarv's menus: it was
// chosen for the Tarv's form of the word. Once the pick has made the Nesk current it is written
// to neither controller, and the one box names it.
struct WordOfTheTarv {
    const char* name;
    void (*choose)(frmMainEvents& events);
    QString (*named)();
};

class WordForAnotherFamily : public PickWaitsTold,
                             public ::testing::WithParamInterface<WordOfTheTarv> {};

TEST_P(WordForAnotherFamily, IsWrittenNowhereAndNamedAsNotDone) {
    const WordOfTheTarv word = GetParam();
    ASSERT_NO_FATAL_FAILURE(TwoInTheList(sim::Family::Nesk));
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
    PickWaitsTold, WordForAnotherFamily,
    ::testing::Values(
        WordOfTheTarv{
            "NumberedCommand",
            [](frmMainEvents&) { MainWindow().mnuComandiList(kTarvCommandTwelve)->trigger(); },
            [] { return CommandItemName(kTarvCommandTwelve); }},
        WordOfTheTarv{
            "Manual",
            [](frmMainEvents&) { MainWindow().menuItem(QStringLiteral("mnuModeMan"))->trigger(); },
            [] { return GetText(2015).remove(QLatin1Char('&')); }},
        WordOfTheTarv{"StepIn", [](frmMainEvents& events) { events.cmdStepIn_Click(3); },
                      [] { return StepSwitchName(4, true); }}),
    [](const ::testing::TestParamInfo<WordOfTheTarv>& info) {
        return std::string(info.param.name);
    });

// Exit chosen while a step switch waits for its controller's mode and a numbered command chosen
// after it waits behind it for the pass: no pass comes, nothing is written, and the one box names
// both, in the order chosen.
TEST_F(PickWaitsTold, ExitNamesANumberedCommandLeftWaitingBehindAStep) {
    ASSERT_NO_FATAL_FAILURE(TwoInTheList(sim::Family::Tarv));
    DeviceStatus.Read = false;
    events_->cmdStepIn_Click(3);
    MainWindow().mnuComandiList(kTarvCommandTwelve)->trigger();
    const QStringList names{StepSwitchName(4, true), CommandItemName(kTarvCommandTwelve)};
    ASSERT_FALSE(names.back().isEmpty());
    int ended = 0;
    setProcessEnd([&ended](int) { ++ended; });
    frmMainEvents::mnuExit_Click();
    for (int round = 0; round < 3 && ended == 0; ++round) {
        QCoreApplication::processEvents();
    }
    setProcessEnd({});
    ASSERT_EQ(ended, 1);
    EXPECT_EQ(WritesTo(installation_, 1), QStringList{});
    const QStringList shown = Messages(installation_);
    ASSERT_EQ(shown.size(), 1) << shown.join('|').toStdString();
    EXPECT_EQ(shown.front(), GetText(9030).arg(names.join(QLatin1Char('\n'))));
}

}  // namespace
}  // namespace pelm::test
