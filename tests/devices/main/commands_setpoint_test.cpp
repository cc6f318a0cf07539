// The set-point: the Pelm bar and the Tarv and Nesk up-down control of the main window, the
// range and lock checks of the writer, and the write that reaches the simulated controller.

#include <QScrollBar>
#include <QToolButton>

#include "core/MainLoop.h"
#include "core/RequestDispatch.h"
#include "devices/main/CommandsFixture.h"
#include "devices/main/PelmCycle.h"
#include "state/PelmSetpoint.h"
#include "support/LogCapture.h"
#include "ui/main/UpDown.h"

namespace pelm {
namespace {

using test::T;

const QString kOutOfRange = QStringLiteral("|Write setpoint out of range");

class Setpoint : public test::CommandsFixture {
  protected:
    void SetUp() override {
        CommandsFixture::SetUp();
        bar_ = MainWindow().barSetPoint();
        // As read of the controller: the bar is a base for a step only once its set-point is.
        PelmSetpoint = 100;
    }

    // The operator moves the bar as an arrow or track click does.
    void Operator(QAbstractSlider::SliderAction action, int times = 1) {
        for (int i = 0; i < times; ++i) {
            bar_->triggerAction(action);
        }
    }

    void Click(bool up, int times) {
        QToolButton* button =
            up ? MainWindow().udSetPoint()->upButton() : MainWindow().udSetPoint()->downButton();
        for (int i = 0; i < times; ++i) {
            button->click();
        }
    }

    // Serves the pending set-point request as the request dispatcher does.
    void Serve() {
        ClearRecords();
        GestioneRichieste();
    }

    QScrollBar* bar_ = nullptr;
};

TEST_F(Setpoint, PelmCodesOutsideEightyToOneHundredTwentyAreRefused) {
    struct Case {
        int16_t code;
        QStringList writes;
        QStringList messages;
    };
    const std::vector<Case> cases{
        {79, {}, {kOutOfRange}},   {80, {"1:200d=80"}, {}},  {100, {"1:200d=100"}, {}},
        {120, {"1:200d=120"}, {}}, {121, {}, {kOutOfRange}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        PendingRequests = {};
        PendingRequests.SetpointValue = c.code;
        PendingRequests.WriteSetpoint = true;
        Serve();
        EXPECT_EQ(Writes(), c.writes);
        EXPECT_EQ(Messages(), c.messages);
        if (!c.messages.isEmpty()) {
            EXPECT_EQ(prompts_.shown.front().icon, PromptIcon::None);
        }
        EXPECT_EQ(PendingRequests.ReadSetpoint, !c.writes.isEmpty());
        EXPECT_FALSE(PendingRequests.WriteSetpoint);
        EXPECT_EQ(pelm_->registerValue(0x200D), c.writes.isEmpty() ? 95 : c.code);
        pelm_->setRegister(0x200D, 95);
    }
}

TEST_F(Setpoint, OnlyTheOperatorsMovesOfTheBarWrite) {
    Operator(QAbstractSlider::SliderSingleStepSub);
    EXPECT_TRUE(PendingRequests.WriteSetpoint);
    EXPECT_EQ(PendingRequests.SetpointValue, 99);
    Operator(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(PendingRequests.SetpointValue, 94);
    Serve();
    EXPECT_EQ(Writes(), QStringList{"1:200d=94"});

    // The set-point reader moves the bar to what it read: nothing is posted.
    PendingRequests = {};
    bar_->setValue(-7);
    bar_->setValue(3);
    EXPECT_FALSE(PendingRequests.WriteSetpoint);
    Serve();
    EXPECT_TRUE(Writes().isEmpty());

    // An arrow click at the end of the bar changes nothing and posts nothing, and leaves no
    // trace that would make the next move of the program post.
    bar_->setValue(bar_->maximum());
    Operator(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_FALSE(PendingRequests.WriteSetpoint);
    bar_->setValue(0);
    EXPECT_FALSE(PendingRequests.WriteSetpoint);
}

// Before the controller's set-point is read the bar stands in the middle, which is no set-point
// of it: a move is put back, told, and the set-point is asked for; nothing is written.
TEST_F(Setpoint, ABarMoveBeforeTheSetpointIsReadWritesNothing) {
    PelmSetpoint = kPelmSetpointUnknown;
    bar_->setValue(0);
    Operator(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar_->value(), 0);
    EXPECT_EQ(Messages(), QStringList{T(57) + "|" + T(9010)});
    EXPECT_FALSE(PendingRequests.WriteSetpoint);
    EXPECT_TRUE(PendingRequests.ReadSetpoint);
    Serve();
    EXPECT_TRUE(Writes().isEmpty());
    // The poll serves the read asked for: the bar shows the set-point, and the next move steps
    // from it.
    LeggoDev_Ciclo();
    EXPECT_EQ(PelmSetpoint, 95);
    EXPECT_EQ(bar_->value(), -5);
    Operator(QAbstractSlider::SliderSingleStepAdd);
    Serve();
    EXPECT_EQ(Writes(), QStringList{"1:200d=96"});
}

// The lock is the controller's, read as a capacitive set-point is written, whatever going on
// line recorded (the record may be out of date either way): locked, the move is not written, the
// bar goes to 1.00 with 2195, and 1.00 is then asked for and written; unlocked, the move is
// written as made.
TEST_F(Setpoint, LockedCapacitiveSetpointsSnapTheBarBackToUnity) {
    constexpr quint16 kFlagsRegister = 0x2013;
    constexpr quint16 kLocked = 0x02;
    pelm_->setRegister(kFlagsRegister, kLocked);
    InstrumentTable[1].CapSetpointLocked = false;  // as going on line read it, before the lock
    Operator(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(PendingRequests.SetpointValue, 105);
    Serve();
    EXPECT_EQ(bar_->value(), 0);
    EXPECT_EQ(Messages(), QStringList{T(57) + "|" + T(2195)});
    ASSERT_FALSE(prompts_.shown.empty());
    EXPECT_EQ(prompts_.shown.front().icon, PromptIcon::Information);
    EXPECT_TRUE(Writes().isEmpty());
    EXPECT_EQ(PendingRequests.SetpointValue, 100);
    Serve();
    EXPECT_EQ(Writes(), QStringList{"1:200d=100"});

    // Inductive set-points go through.
    Operator(QAbstractSlider::SliderSingleStepSub, 3);
    EXPECT_EQ(PendingRequests.SetpointValue, 97);
    Serve();
    EXPECT_EQ(Writes(), QStringList{"1:200d=97"});
    EXPECT_TRUE(Messages().isEmpty());

    // Locked only in the record of going on line: the controller takes the capacitive move.
    pelm_->setRegister(kFlagsRegister, 0);
    InstrumentTable[1].CapSetpointLocked = true;
    bar_->setValue(0);
    Operator(QAbstractSlider::SliderSingleStepAdd);
    Serve();
    EXPECT_EQ(Writes(), QStringList{"1:200d=101"});
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(bar_->value(), 1);
    EXPECT_FALSE(PendingRequests.WriteSetpoint);
}

TEST_F(Setpoint, TheEditionThatBlocksCapacitiveSetpointsAsksTheController) {
    struct Case {
        const char* name;
        bool edition;
        quint16 blocked;
        int barMove;  // page steps of 5 from 0
        QStringList requests;
        QStringList messages;
    };
    const QString write105 = QStringLiteral("1.6.8205.105");
    // The controller's lock is read first, on every capacitive write: it is judged as the
    // controller holds it now.
    const QString lockRead = QStringLiteral("1.4.8211.1");
    const QString blockRead = QStringLiteral("1.4.5655.1");
    const std::vector<Case> cases{
        {"blocked", true, 1, 1, {lockRead, blockRead}, {T(104) + "|" + T(2274)}},
        {"not blocked", true, 0, 1, {lockRead, blockRead, write105}, {}},
        {"another edition", false, 1, 1, {lockRead, write105}, {}},
        {"inductive", true, 1, -1, {"1.6.8205.95"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomSettings.ExpPass =
            c.edition ? CustomSettings.CapBlockMarker : QStringLiteral("OTHER");
        pelm_->setRegister(0x1617, c.blocked);
        PelmSetpoint = 97;
        PendingRequests = {};
        bar_->setValue(0);
        Operator(c.barMove > 0 ? QAbstractSlider::SliderPageStepAdd
                               : QAbstractSlider::SliderPageStepSub);
        Serve();
        EXPECT_EQ(Requests(), c.requests);
        EXPECT_EQ(Messages(), c.messages);
        if (!c.messages.isEmpty()) {
            EXPECT_EQ(prompts_.shown.front().icon, PromptIcon::Warning);
            // The bar shows the set-point last read again, and that move writes nothing.
            EXPECT_EQ(bar_->value(), -3);
            EXPECT_FALSE(PendingRequests.WriteSetpoint);
            Serve();
            EXPECT_TRUE(Requests().isEmpty());
        }
    }
}

TEST_F(Setpoint, TarvAndNeskClicksAddUpToAChangeOfTheCodeLastRead) {
    test::LogCapture log;
    UseInstrument(3, 10, true, kTarv);
    TarvData.SetpointCode = 98;
    TarvData.SetpointRead = true;  // as read of the controller
    Click(true, 2);
    EXPECT_EQ(PendingRequests.SetpointValue, 2);
    Serve();
    EXPECT_EQ(Writes(), QStringList{"2:3004=100"});
    EXPECT_EQ(PendingRequests.SetpointValue, 0);
    EXPECT_TRUE(PendingRequests.ReadSetpoint);
    EXPECT_TRUE(log.contains(QStringLiteral("Nuovo CosFi= 100")));

    Click(true, 3);
    EXPECT_EQ(PendingRequests.SetpointValue, 3);
    Click(false, 1);
    EXPECT_EQ(PendingRequests.SetpointValue, 2);

    PendingRequests = {};
    UseInstrument(4, 13, true, kNesk);
    NeskData.SetpointCode = 94.5F;  // read as 94, halves to even
    NeskData.SetpointRead = true;   // as read of the controller
    Click(false, 2);
    Serve();
    EXPECT_EQ(Writes(), QStringList{"3:200c=92"});
}

TEST_F(Setpoint, AFamilyCodeBeyondFiftyToOneHundredFiftyDropsTheChange) {
    UseInstrument(4, 13, true, kNesk);
    NeskData.SetpointCode = 150;
    NeskData.SetpointRead = true;  // as read of the controller
    Click(true, 1);
    Serve();
    EXPECT_TRUE(Writes().isEmpty());
    EXPECT_EQ(Messages(), QStringList{kOutOfRange});
    EXPECT_EQ(PendingRequests.SetpointValue, 0);

    UseInstrument(3, 10, true, kTarv);
    TarvData.SetpointCode = 50;
    TarvData.SetpointRead = true;  // as read of the controller
    Click(false, 1);
    Serve();
    EXPECT_TRUE(Writes().isEmpty());
    EXPECT_EQ(Messages(), QStringList{kOutOfRange});

    // A request without a change sends nothing.
    PendingRequests.WriteSetpoint = true;
    Serve();
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(Setpoint, TheBarPostsNothingForTarvAndNesk) {
    UseInstrument(3, 10, true, kTarv);
    Operator(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_FALSE(PendingRequests.WriteSetpoint);
    EXPECT_EQ(PendingRequests.SetpointValue, 0);
}

// Off line the operator moves the set-point bar or clicks the up-down control. Over a serial link
// the port stays open off line (this fixture's link stands for it): the write would still reach
// the controller the program is off line from. Nothing is sent, and the operator is not left to
// believe it was: the control is not offered off line, or the operator is told.
TEST_F(Setpoint, OffLineNoSetpointReachesTheController) {
    struct Case {
        const char* name;
        uint8_t family;
        uint8_t model;
        int address;
    };
    const std::vector<Case> cases{
        {"Pelm bar", 1, 2, kPelm}, {"Tarv up-down", 3, 10, kTarv}, {"Nesk up-down", 4, 13, kNesk}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PendingRequests = {};
        UseInstrument(c.family, c.model, true, c.address);
        TarvData.SetpointCode = 98;
        TarvData.SetpointRead = true;  // as read of the controller
        NeskData.SetpointCode = 98;
        NeskData.SetpointRead = true;  // as read of the controller
        CurrentInstrument.Online = false;
        ClearRecords();
        const bool offered =
            c.family == 1 ? bar_->isEnabled() : MainWindow().udSetPoint()->isEnabled();
        if (c.family == 1) {
            Operator(QAbstractSlider::SliderSingleStepSub, 3);
        } else {
            Click(true, 1);
        }
        ASSERT_TRUE(MainLoopPass());
        EXPECT_EQ(Writes(), QStringList());
        EXPECT_TRUE(!offered || !Messages().isEmpty())
            << "dropped without a word, or sent to a controller off line";
    }
}

// A Pelm's absolute code is used up by its write, so the first click on a Tarv made current
// afterwards is a change of one, not the Pelm's code plus one.
TEST_F(Setpoint, APelmCodeIsNotTakenForATarvChange) {
    Operator(QAbstractSlider::SliderSingleStepSub, 5);
    ASSERT_TRUE(MainLoopPass());
    EXPECT_EQ(Writes(), QStringList{"1:200d=95"});
    UseInstrument(3, 10, true, kTarv);
    TarvData.SetpointCode = 98;
    TarvData.SetpointRead = true;  // as read of the controller
    Click(true, 1);
    Serve();
    EXPECT_EQ(Writes(), QStringList{"2:3004=99"});
}

}  // namespace
}  // namespace pelm
