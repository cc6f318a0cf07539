// Probes: a Tarv's or Nesk's step switch waits for its controller's mode to be read. A controller
// that answers every request but refuses the status read (an exception reply, which the protocol
// allows) never lets that read succeed, and the program stays on line to it, since it answers.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

#include "core/EndProcess.h"
#include "core/MainLoop.h"
#include "core/RequestDispatch.h"
#include "devices/main/PelmCommands.h"
#include "sim/SimFault.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/CurrentInstrument.h"
#include "state/DeviceStatus.h"
#include "state/LoopTimes.h"
#include "state/PendingRequests.h"
#include "support/JobHarness.h"
#include "texts/Texts.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

constexpr int kWireReadStatus = 7;
constexpr int kIllegalFunction = 1;

// A write to one of the command registers (mode, steps, keypad, restart, ...).
bool CommandWrite(const sim::SimRequest& r) {
    return (r.function == 6 || r.function == 16) && r.reg >= PelmRegister::Mode &&
           r.reg <= PelmRegister::FrontKey;
}

// The step switch whose mode the controller refused was not written and is gone from its queues;
// one message named it (the button's index + 1, as the step panel numbers them); the Manual chosen
// after it reached the controller.
void ExpectStepDroppedToldAndManualWritten(SimInstallation& installation, int button, bool in) {
    QStringList writes;
    for (const sim::SimRequest& r : installation.engine.requests()) {
        if (CommandWrite(r)) {
            writes << QString::number(r.reg, 16);
        }
    }
    EXPECT_EQ(writes, QStringList{QString::number(PelmRegister::Mode, 16)})
        << writes.join(' ').toStdString();
    EXPECT_EQ(PendingRequests.StepIn, 0);
    EXPECT_EQ(PendingRequests.StepOut, 0);
    EXPECT_TRUE(PendingRequests.StepsEarlier.isEmpty());
    ASSERT_EQ(installation.prompts.messages(), 1);
    const QString stepName = StepSwitchName(static_cast<int16_t>(button + 1), in);
    EXPECT_TRUE(installation.prompts.shown.front().text.contains(stepName))
        << installation.prompts.shown.front().text.toStdString();
}

class StepWaitsForModeProbe : public ::testing::Test {
  protected:
    ~StepWaitsForModeProbe() override {
        PendingRequests = {};
        UserLogin = false;
        InitialConnectionDone = false;
    }
};

// A Tarv on line that refuses every status read: the operator switches step 3 in, then chooses
// Manual from the toolbar. The controller answers all else and the program stays on line to it,
// so the step cannot wait for its mode for ever: it is dropped, the operator told by the step's
// name, and the Manual chosen after it is written.
TEST_F(StepWaitsForModeProbe,
       AStepWhoseModeTheControllerRefusesToTellIsDroppedToldAndTheWordsAfterItGoOn) {
    SimInstallation installation;
    installation.prompts.defaultAnswer = PromptAnswer::Yes;
    sim::SimController* tarv = InstrumentAt(installation, 1, sim::Family::Tarv);
    ASSERT_NE(tarv, nullptr);
    SlotOneCurrentAndOnLine();
    static_cast<void>(MainWindow());
    tarv->addFault(sim::Fault::exception(kIllegalFunction).onFunction(kWireReadStatus));
    DeviceStatus.Read = false;
    installation.engine.clearRequests();
    installation.prompts.shown.clear();

    frmMainEvents* events = MainEvents(MainWindow());
    ASSERT_NE(events, nullptr);
    events->cmdStepIn_Click(3);
    QAction* manual = MainWindow().toolbarButton(QStringLiteral("Man"));
    ASSERT_NE(manual, nullptr);
    manual->trigger();
    for (int pass = 0; pass < 12; ++pass) {
        PassServingRequests();
        LoopTimes = {};
    }
    ASSERT_TRUE(CurrentInstrument.Online);
    ASSERT_FALSE(DeviceStatus.Read);
    int statusReads = 0;
    for (const sim::SimRequest& r : installation.engine.requests()) {
        if (r.function == kWireReadStatus) {
            ++statusReads;
        }
    }
    EXPECT_GE(statusReads, 1);
    ExpectStepDroppedToldAndManualWritten(installation, 3, true);
}

// Held, the same road with the status read answered: the step and the Manual chosen after it are
// both written, the step first.
TEST_F(StepWaitsForModeProbe, AStepWaitingForAModeTheControllerTellsIsWrittenWithTheWordAfterIt) {
    SimInstallation installation;
    installation.prompts.defaultAnswer = PromptAnswer::Yes;
    ASSERT_NE(InstrumentAt(installation, 1, sim::Family::Tarv), nullptr);
    // In manual mode, where a step is switched from the program.
    installation.engine.controller(1)->setManual();
    SlotOneCurrentAndOnLine();
    static_cast<void>(MainWindow());
    DeviceStatus.Read = false;
    installation.engine.clearRequests();

    frmMainEvents* events = MainEvents(MainWindow());
    ASSERT_NE(events, nullptr);
    events->cmdStepIn_Click(3);
    QAction* manual = MainWindow().toolbarButton(QStringLiteral("Man"));
    ASSERT_NE(manual, nullptr);
    manual->trigger();
    for (int pass = 0; pass < 4; ++pass) {
        PassServingRequests();
        LoopTimes = {};
    }
    QStringList writes;
    for (const sim::SimRequest& r : installation.engine.requests()) {
        if (CommandWrite(r)) {
            writes << QString::number(r.reg, 16);
        }
    }
    EXPECT_EQ(writes, (QStringList{QString::number(PelmRegister::StepIn, 16),
                                   QString::number(PelmRegister::Mode, 16)}))
        << writes.join(' ').toStdString();
}

// A Tarv that falls silent as a step switch waits for its mode: the passes that come (every tick
// due) take the program off line, and the switch and the Manual chosen after it are dropped with
// the operator told, not kept waiting for ever.
TEST_F(StepWaitsForModeProbe, AStepWaitingForTheModeOfASilentControllerEndsOffLineTold) {
    SimInstallation installation;
    installation.prompts.defaultAnswer = PromptAnswer::Yes;
    sim::SimController* tarv = InstrumentAt(installation, 1, sim::Family::Tarv);
    ASSERT_NE(tarv, nullptr);
    SlotOneCurrentAndOnLine();
    static_cast<void>(MainWindow());
    DeviceStatus.Read = false;
    tarv->setSilent(true);
    installation.engine.clearRequests();
    installation.prompts.shown.clear();

    frmMainEvents* events = MainEvents(MainWindow());
    ASSERT_NE(events, nullptr);
    events->cmdStepIn_Click(3);
    QAction* manual = MainWindow().toolbarButton(QStringLiteral("Man"));
    ASSERT_NE(manual, nullptr);
    manual->trigger();
    for (int pass = 0; pass < 6; ++pass) {
        LoopTimes = {};
        EXPECT_TRUE(MainLoopPass());
    }
    EXPECT_FALSE(CurrentInstrument.Online);
    EXPECT_FALSE(PendingRequests.StepIn != 0 || !PendingRequests.StepsEarlier.isEmpty());
    EXPECT_FALSE(installation.prompts.shown.empty());
    QStringList commands;
    for (const sim::SimRequest& r : installation.engine.requests()) {
        if (CommandWrite(r)) {
            commands << r.trace();
        }
    }
    EXPECT_TRUE(commands.isEmpty()) << commands.join(' ').toStdString();
}

// Exit chosen while words wait for their turn: a step switch that waits for its controller's mode
// (none read since the controller became current), the Manual chosen after it, or both. The pass
// that would serve them does not come, since the program ends; it ends all the same, with nothing
// written, and one box names every word left unwritten, in the order chosen.
struct WaitingAtExit {
    bool step;    // step 3 switched in
    bool manual;  // Manual chosen from the toolbar after it
};

class ExitWithWordsWaiting : public StepWaitsForModeProbe,
                             public ::testing::WithParamInterface<WaitingAtExit> {};

TEST_P(ExitWithWordsWaiting, EndsWithNothingWrittenAndNamesTheWordsLeftUnwritten) {
    const WaitingAtExit waiting = GetParam();
    SimInstallation installation;
    installation.prompts.defaultAnswer = PromptAnswer::Yes;
    ASSERT_NE(InstrumentAt(installation, 1, sim::Family::Tarv), nullptr);
    SlotOneCurrentAndOnLine();
    static_cast<void>(MainWindow());
    DeviceStatus.Read = false;
    installation.engine.clearRequests();
    installation.prompts.shown.clear();
    frmMainEvents* events = MainEvents(MainWindow());
    ASSERT_NE(events, nullptr);
    QStringList names;
    if (waiting.step) {
        events->cmdStepIn_Click(3);
        names << StepSwitchName(4, true);
    }
    if (waiting.manual) {
        QAction* manual = MainWindow().toolbarButton(QStringLiteral("Man"));
        ASSERT_NE(manual, nullptr);
        manual->trigger();
        names << GetText(2015).remove(QLatin1Char('&'));
    }
    int ended = 0;
    setProcessEnd([&ended](int) { ++ended; });
    frmMainEvents::mnuExit_Click();
    for (int round = 0; round < 3 && ended == 0; ++round) {
        QCoreApplication::processEvents();
    }
    setProcessEnd({});
    ASSERT_EQ(ended, 1);
    QStringList commands;
    for (const sim::SimRequest& r : installation.engine.requests()) {
        if (CommandWrite(r)) {
            commands << r.trace();
        }
    }
    EXPECT_TRUE(commands.isEmpty()) << commands.join(' ').toStdString();
    ASSERT_EQ(installation.prompts.messages(), 1);
    const QString told = installation.prompts.shown.front().text;
    qsizetype at = 0;
    for (const QString& name : names) {
        const qsizetype found = told.indexOf(name, at);
        EXPECT_GE(found, at) << name.toStdString() << " in " << told.toStdString();
        at = std::max(at, found);
    }
}

INSTANTIATE_TEST_SUITE_P(StepWaitsForModeProbe, ExitWithWordsWaiting,
                         ::testing::Values(WaitingAtExit{true, false}, WaitingAtExit{false, true},
                                           WaitingAtExit{true, true}));

// The same with a Nesk: its status read refused, the step switch is dropped, told, and the
// Manual after it is written.
TEST_F(StepWaitsForModeProbe,
       ANeskStepWhoseModeItRefusesToTellIsDroppedToldAndTheWordAfterItGoesOn) {
    SimInstallation installation;
    installation.prompts.defaultAnswer = PromptAnswer::Yes;
    sim::SimController* nesk = InstrumentAt(installation, 1, sim::Family::Nesk);
    ASSERT_NE(nesk, nullptr);
    SlotOneCurrentAndOnLine();
    static_cast<void>(MainWindow());
    nesk->addFault(sim::Fault::exception(kIllegalFunction).onFunction(kWireReadStatus));
    DeviceStatus.Read = false;
    installation.engine.clearRequests();
    installation.prompts.shown.clear();
    frmMainEvents* events = MainEvents(MainWindow());
    ASSERT_NE(events, nullptr);
    events->cmdStepOut_Click(2);
    QAction* manual = MainWindow().toolbarButton(QStringLiteral("Man"));
    ASSERT_NE(manual, nullptr);
    manual->trigger();
    for (int pass = 0; pass < 12; ++pass) {
        PassServingRequests();
        LoopTimes = {};
    }
    ASSERT_TRUE(CurrentInstrument.Online);
    ExpectStepDroppedToldAndManualWritten(installation, 2, false);
}

}  // namespace
}  // namespace pelm::test
