// A request the operator posts is served, never dropped: the pass's dispatcher takes a request
// before it writes it, so that a second one posted while the first is written (the main window
// stays usable during the pass's waits) goes out in the next pass. The second click comes as an
// event inside the wait for the first write's reply.

#include <QAction>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "core/MainLoop.h"
#include "devices/main/CommandsFixture.h"
#include "devices/main/PelmCommands.h"
#include "sim/SimFault.h"
#include "state/PelmSetpoint.h"
#include "ui/main/UpDown.h"

namespace pelm {
namespace {

using test::T;

constexpr int kReplyDelayMs = 20;  // the first write's reply comes after the second click
constexpr int kPasses = 4;

class ServedRequests : public test::CommandsFixture {
  protected:
    void SetUp() override {
        CommandsFixture::SetUp();
        UserLogin = true;
        PelmSetpoint = 100;  // as read of the controller: the set-point bar steps from it
        prompts_.defaultAnswer = PromptAnswer::Yes;
        pelm_->addFault(sim::Fault::delay(kReplyDelayMs).onFunction(6));
    }

    // The operator's first action, then passes of the main loop; the second action comes inside
    // the wait for the reply to the first write of the register. The values written to it.
    QList<int> WritesWithSecondActionDuringFirst(int reg, const std::function<void()>& first,
                                                 const std::function<void()>& second) {
        ClearRecords();
        first();
        bool posted = false;
        const QMetaObject::Connection hook = QObject::connect(
            &engine_, &sim::SimEngine::requestHandled, [&](const sim::SimRequest& request) {
                if (posted || request.function != 6 || request.reg != reg) {
                    return;
                }
                posted = true;
                QTimer::singleShot(0, second);
            });
        for (int pass = 0; pass < kPasses; ++pass) {
            EXPECT_TRUE(MainLoopPass());
        }
        QObject::disconnect(hook);
        EXPECT_TRUE(posted) << "no write reached the register";
        QList<int> values;
        for (const sim::SimRequest& r : engine_.requests()) {
            if (r.function == 6 && r.reg == reg) {
                values << r.count;
            }
        }
        return values;
    }
};

void StepIn(int step) {
    MainWindow().setStepSwitchable(step, true);
    MainWindow().cmdStepIn(step)->click();
}

void Menu(const char* item) {
    MainWindow().menuItem(QString::fromLatin1(item))->trigger();
}

void BarOneStepDown() {
    MainWindow().barSetPoint()->triggerAction(QAbstractSlider::SliderSingleStepSub);
}

TEST_F(ServedRequests, ASecondRequestPostedWhileTheFirstIsWrittenGoesOutInTheNextPass) {
    struct Case {
        const char* name;
        int reg;
        std::function<void()> first;
        std::function<void()> second;
        QList<int> written;
    };
    const std::vector<Case> cases{
        {"set-point 0.99, then 0.98",
         PelmRegister::Setpoint,
         &BarOneStepDown,
         &BarOneStepDown,
         {99, 98}},
        {"step 1 in, then step 2 in",
         PelmRegister::StepIn,
         [] { StepIn(0); },
         [] { StepIn(1); },
         {0, 1}},
        {"voltage peaks reset, then current peaks reset",
         PelmRegister::Reset,
         [] { Menu("mnuResetVoltPeak"); },
         [] { Menu("mnuResetCurrPeak"); },
         {1, 2}},
        {"keypad locked, then unlocked",
         PelmRegister::KeypadLock,
         [] { Menu("mnuLock"); },
         [] { Menu("mnuUnlock"); },
         {1, 0}},
        {"manual mode, then automatic",
         PelmRegister::Mode,
         [] { Menu("mnuModeMan"); },
         [] { Menu("mnuModeAut"); },
         {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PendingRequests = {};
        MainWindow().barSetPoint()->setValue(0);
        EXPECT_EQ(WritesWithSecondActionDuringFirst(c.reg, c.first, c.second), c.written);
    }
}

// Two words chosen during one wait of a pass (the main window stays usable there) are two
// commands: each is served, one a pass, in the order chosen; none replaces the other.
TEST_F(ServedRequests, TwoWordsChosenDuringOneWaitAreBothServedInTheOrderChosen) {
    const auto write = [](int reg, int value) {
        return QStringLiteral("1:%1=%2").arg(reg, 0, 16).arg(value);
    };
    const QString reset = write(PelmRegister::Reset, 1);
    const QString lock = write(PelmRegister::KeypadLock, 1);
    const QString manual = write(PelmRegister::Mode, 1);
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        QStringList writes;
        QStringList windows;
    };
    const std::vector<Case> cases{
        {"keypad lock, then manual mode", "mnuLock", "mnuModeMan", {reset, lock, manual}, {}},
        {"manual mode, then keypad lock", "mnuModeMan", "mnuLock", {reset, manual, lock}, {}},
        {"data log, then graph",
         "mnuViewDatalog",
         "mnuViewGraph",
         {reset},
         {"ShowForm(frmLog,Owned)", "ShowForm(frmGraph,Owned)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PendingRequests = {};
        ClearRecords();
        Menu("mnuResetVoltPeak");
        bool chosen = false;
        const QMetaObject::Connection hook = QObject::connect(
            &engine_, &sim::SimEngine::requestHandled, [&](const sim::SimRequest& request) {
                if (chosen || request.function != 6 || request.reg != PelmRegister::Reset) {
                    return;
                }
                chosen = true;
                QTimer::singleShot(0, [&c] {
                    Menu(c.first);
                    Menu(c.second);
                });
            });
        for (int pass = 0; pass < kPasses; ++pass) {
            EXPECT_TRUE(MainLoopPass());
        }
        QObject::disconnect(hook);
        ASSERT_TRUE(chosen) << "the reset never reached the controller";
        EXPECT_EQ(Writes(), c.writes);
        EXPECT_EQ(rec_.operations().filter(QStringLiteral("ShowForm")), c.windows);
    }
}

// A Tarv's or Nesk's set-point moves by steps of the value last read: a second click posted while
// the first click's write waits for its reply steps from the value the first asked for, not
// again from the value read before it (no read of the set-point comes between the passes).
TEST_F(ServedRequests, AFamilySetpointClickDuringTheWriteStepsFromTheValueAsked) {
    struct Case {
        const char* name;
        uint8_t family;
        uint8_t model;
        int16_t slot;
        int reg;
        FamilyData& data;
    };
    const std::vector<Case> cases{
        {"Tarv", 3, 10, kTarv, PelmRegister::TarvSetpoint, TarvData},
        {"Nesk", 4, 13, kNesk, PelmRegister::NeskSetpoint, NeskData},
    };
    tarv_->addFault(sim::Fault::delay(kReplyDelayMs).onFunction(6));
    nesk_->addFault(sim::Fault::delay(kReplyDelayMs).onFunction(6));
    const auto up = [] { MainWindow().udSetPoint()->upButton()->click(); };
    const auto down = [] { MainWindow().udSetPoint()->downButton()->click(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PendingRequests = {};
        UseInstrument(c.family, c.model, true, c.slot);
        c.data = {};
        c.data.SetpointCode = 95;
        c.data.SetpointRead = true;  // as read of the controller
        EXPECT_EQ(WritesWithSecondActionDuringFirst(c.reg, up, up), (QList<int>{96, 97}));
        EXPECT_EQ(WritesWithSecondActionDuringFirst(c.reg, down, down), (QList<int>{96, 95}));
    }
}

}  // namespace
}  // namespace pelm
