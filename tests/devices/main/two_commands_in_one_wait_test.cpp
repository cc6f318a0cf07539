// Two commands of the same kind that the operator gives inside one wait of a pass, before the
// pass's dispatcher has taken the first: two steps switched in, two peaks reset, two command words
// chosen from the menus. Each is a command of its own to the controller: both reach it, in the
// order given (a request the operator posts is served, never dropped).

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <vector>

#include "core/MainLoop.h"
#include "devices/main/PelmCommands.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/LoopTimes.h"
#include "support/JobHarness.h"
#include "texts/Texts.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

void StepInClicked(int step) {
    MainWindow().setStepSwitchable(step, true);
    MainWindow().cmdStepIn(step)->click();
}

void MenuChosen(const char* item) {
    MainWindow().menuItem(QString::fromLatin1(item))->trigger();
}

struct TwoCommands {
    const char* name;
    int reg;
    std::function<void()> first;
    std::function<void()> second;
    QList<int> written;
};

class TwoCommandsInOneWait : public ::testing::Test {
  protected:
    ~TwoCommandsInOneWait() override {
        UserLogin = false;
        InitialConnectionDone = false;
    }
};

TEST_F(TwoCommandsInOneWait, BothReachTheControllerInTheOrderGiven) {
    const std::vector<TwoCommands> cases{
        {"step 1 in, step 2 in",
         PelmRegister::StepIn,
         [] { StepInClicked(0); },
         [] { StepInClicked(1); },
         {0, 1}},
        {"voltage peaks reset, current peaks reset",
         PelmRegister::Reset,
         [] { MenuChosen("mnuResetVoltPeak"); },
         [] { MenuChosen("mnuResetCurrPeak"); },
         {1, 2}},
        {"manual mode, automatic mode",
         PelmRegister::Mode,
         [] { MenuChosen("mnuModeMan"); },
         [] { MenuChosen("mnuModeAut"); },
         {1, 2}},
        {"keypad locked, unlocked",
         PelmRegister::KeypadLock,
         [] { MenuChosen("mnuLock"); },
         [] { MenuChosen("mnuUnlock"); },
         {1, 0}},
    };
    for (const TwoCommands& c : cases) {
        SCOPED_TRACE(c.name);
        SimInstallation installation;
        ASSERT_NE(InstrumentAt(installation, 1, sim::Family::Pelm, 2), nullptr);
        installation.engine.controller(1)->setManual();
        SlotOneCurrentAndOnLine();
        static_cast<void>(MainWindow());
        installation.prompts.defaultAnswer = PromptAnswer::Yes;
        installation.engine.clearRequests();

        bool acted = false;
        const QMetaObject::Connection hook =
            QObject::connect(&installation.engine, &sim::SimEngine::requestHandled,
                             &installation.engine, [&](const sim::SimRequest&) {
                                 if (acted) {
                                     return;
                                 }
                                 acted = true;
                                 QTimer::singleShot(0, [&c] {
                                     c.first();
                                     c.second();
                                 });
                             });
        LoopTimes = {};
        EXPECT_TRUE(MainLoopPass());
        QObject::disconnect(hook);
        ASSERT_TRUE(acted);
        for (int pass = 0; pass < 3; ++pass) {
            PassServingRequests();
        }

        QList<int> written;
        for (const sim::SimRequest& r : installation.engine.requests()) {
            if (r.function == 6 && r.reg == c.reg) {
                written << r.count;
            }
        }
        EXPECT_EQ(written, c.written);
    }
}

// Lock chosen and a step switched for the Pelm at slot 1; inside the step's write the operator
// picks in the list and chooses Unlock. Lock and Unlock undo each other: each goes, in the order
// chosen, to the controller it was chosen for, or is dropped as asked for a controller left and
// told so; the Unlock is never lost behind the Lock.
TEST_F(TwoCommandsInOneWait, LockThenUnlockAcrossAPickEachGoesToItsController) {
    struct Case {
        const char* name;
        std::vector<int> picks;  // the slots picked inside the step's write, in turn
        QList<int> toSlotOne;    // the keypad-lock writes that reach each controller
        QList<int> toSlotTwo;
        bool toldLeft;  // the operator hears, by its name, of the Lock asked for a controller left
    };
    const std::vector<Case> cases{
        {"slot 2 picked and slot 1 picked back", {2, 1}, {1, 0}, {}, false},
        {"slot 2 picked", {2}, {}, {0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimInstallation installation;
        ASSERT_NE(InstrumentAt(installation, 1, sim::Family::Pelm, 2), nullptr);
        installation.engine.controller(1)->setManual();
        ASSERT_NE(InstrumentAt(installation, 2, sim::Family::Pelm, 2), nullptr);
        installation.engine.controller(2)->setManual();
        SlotOneCurrentAndOnLine();
        MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
        installation.prompts.defaultAnswer = PromptAnswer::Yes;
        frmMainEvents* events = MainEvents(MainWindow());
        ASSERT_NE(events, nullptr);
        PassServingRequests();
        installation.engine.clearRequests();

        bool acted = false;
        const QMetaObject::Connection hook =
            QObject::connect(&installation.engine, &sim::SimEngine::requestHandled,
                             &installation.engine, [&](const sim::SimRequest& r) {
                                 if (acted || r.function != 6 || r.reg != PelmRegister::StepIn) {
                                     return;
                                 }
                                 acted = true;
                                 QTimer::singleShot(0, [&] {
                                     for (const int slot : c.picks) {
                                         events->InstList_Click(slot - 1);
                                     }
                                     MenuChosen("mnuUnlock");
                                 });
                             });
        StepInClicked(0);
        MenuChosen("mnuLock");
        PassServingRequests();
        QObject::disconnect(hook);
        ASSERT_TRUE(acted);
        for (int pass = 0; pass < 4; ++pass) {
            PassServingRequests();
        }

        QList<int> toSlotOne;
        QList<int> toSlotTwo;
        for (const sim::SimRequest& r : installation.engine.requests()) {
            if (r.function == 6 && r.reg == PelmRegister::KeypadLock) {
                (r.address == 1 ? toSlotOne : toSlotTwo) << r.count;
            }
        }
        EXPECT_EQ(toSlotOne, c.toSlotOne);
        EXPECT_EQ(toSlotTwo, c.toSlotTwo);
        bool toldLeft = false;
        for (const auto& prompt : installation.prompts.shown) {
            toldLeft = toldLeft || prompt.text == GetText(9045).arg(GetText(2159));
        }
        EXPECT_EQ(toldLeft, c.toldLeft);
    }
}

}  // namespace
}  // namespace pelm::test
