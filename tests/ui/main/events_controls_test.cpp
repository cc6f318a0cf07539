// The main window's controls: the one-second timer's refresh requests, the step buttons,
// the gauge labels and the angle label, the instrument list and the set-point bar's drag.

#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "core/LoopFixture.h"
#include "state/AccessFlags.h"
#include "state/FamilyData.h"
#include "state/GaugeSelection.h"
#include "state/PelmSetpoint.h"
#include "support/WheelInput.h"
#include "ui/main/AccessLevelDisplay.h"
#include "ui/main/Label.h"
#include "ui/main/Shape.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainEvents.h"

namespace pelm {
namespace {

class MainControls : public test::LoopFixture {
  protected:
    ~MainControls() override {
        GaugeSelection = {};
        StepInMarks = {};
        TarvData = {};
    }

    frmMainEvents& Events() { return *MainEvents(window_); }

    // The refresh requests raised, as "power peaks setpoint" flags.
    static QString Raised() {
        const PendingRequestsRecord& r = PendingRequests;
        return QStringLiteral("%1%2%3").arg(r.StepPower).arg(r.ReadPeaks).arg(r.ReadSetpoint);
    }

    frmMain window_;
};

TEST_F(MainControls, TheTimerAsksForTheRefreshEverySixSecondsOnLine) {
    ASSERT_NE(MainEvents(window_), nullptr);
    CurrentInstrument.Online = true;
    QStringList ticks;
    for (int t = 1; t <= 12; ++t) {
        PendingRequests = {};
        Events().Timer1_Timer();
        ticks << Raised();
    }
    EXPECT_EQ(ticks, (QStringList{"000", "000", "000", "000", "000", "111", "000", "000", "000",
                                  "000", "000", "111"}));

    // Off line the count goes on, and nothing is asked.
    CurrentInstrument.Online = false;
    for (int t = 1; t <= 6; ++t) {
        PendingRequests = {};
        Events().Timer1_Timer();
        EXPECT_EQ(Raised(), QStringLiteral("000"));
    }

    // During the capacitor-bank test every tick asks.
    CurrentInstrument.Online = true;
    TestState = 2;
    for (int t = 1; t <= 3; ++t) {
        PendingRequests = {};
        Events().Timer1_Timer();
        EXPECT_EQ(Raised(), QStringLiteral("111"));
    }
}

TEST_F(MainControls, StepButtonsPostTheStepNumberAndMarkASwitchIn) {
    UserLogin = true;
    for (int i : {0, 4, 31}) {
        window_.setStepSwitchable(i, true);
    }
    window_.cmdStepIn(4)->click();
    EXPECT_EQ(PendingRequests.StepIn, 5);
    EXPECT_TRUE(StepInMarks[4]);
    window_.cmdStepIn(31)->click();
    EXPECT_EQ(PendingRequests.StepIn, 32);
    window_.cmdStepOut(0)->click();
    EXPECT_EQ(PendingRequests.StepOut, 1);
    EXPECT_FALSE(StepInMarks[0]);
    EXPECT_EQ(std::count(StepInMarks.begin(), StepInMarks.end(), true), 2);
}

// A switch is a command to the controller: with nobody logged in the step buttons stay
// disabled even where the controller's state allows a switch, and a click that reaches the
// handler anyway posts nothing and beeps. Logging in and out follows at once.
TEST_F(MainControls, StepButtonsNeedTheUserLogin) {
    const auto enabled = [this](int i) {
        return window_.cmdStepIn(i)->isEnabled() && window_.cmdStepOut(i)->isEnabled();
    };
    for (int i = 0; i < frmMain::kStepCount; ++i) {
        EXPECT_FALSE(enabled(i)) << "before any device state, step " << i;
    }
    window_.setStepSwitchable(2, true);
    window_.setStepSwitchable(3, false);
    EXPECT_FALSE(enabled(2));
    EXPECT_TRUE(window_.stepSwitchable(2));

    Events().cmdStepIn_Click(2);
    Events().cmdStepOut_Click(2);
    EXPECT_EQ(PendingRequests.StepIn, 0);
    EXPECT_EQ(PendingRequests.StepOut, 0);
    EXPECT_FALSE(StepInMarks[2]);
    EXPECT_EQ(prompts_.beeps(), 2);

    struct Case {
        const char* name;
        bool user, advanced;
        bool step2;
    };
    const Case cases[] = {
        {"user login", true, false, true},
        {"logged out", false, false, false},
        {"advanced login", true, true, true},
        {"logged out again", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserLogin = c.user;
        AdvancedLogin = c.advanced;
        MostraLivelloUtente(window_);
        EXPECT_EQ(enabled(2), c.step2);
        EXPECT_FALSE(enabled(3));
        EXPECT_TRUE(window_.stepSwitchable(2));
    }

    UserLogin = true;
    MostraLivelloUtente(window_);
    window_.cmdStepOut(2)->click();
    EXPECT_EQ(PendingRequests.StepOut, 3);
    EXPECT_EQ(prompts_.beeps(), 2);
}

TEST_F(MainControls, AGaugeLabelChoosesThePhaseAndIsHighlighted) {
    struct Gauge {
        const char* name;
        Label* (frmMain::*label)(int) const;
        uint8_t GaugeSelectionRecord::*field;
    };
    const std::vector<Gauge> gauges{
        {"voltage", &frmMain::labVolt, &GaugeSelectionRecord::Voltage},
        {"current", &frmMain::labCurr, &GaugeSelectionRecord::Current},
        {"overload", &frmMain::labOvrl, &GaugeSelectionRecord::Overload},
    };
    for (const Gauge& g : gauges) {
        for (int i : {2, 1, 0}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(g.name).arg(i).toStdString());
            QTest::mouseClick((window_.*g.label)(i), Qt::LeftButton);
            EXPECT_EQ(GaugeSelection.*g.field, i);
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ((window_.*g.label)(k)->isOpaque(), k == i);
                EXPECT_EQ((window_.*g.label)(k)->hasSingleBorder(), k == i);
            }
        }
    }
}

TEST_F(MainControls, TheAngleLabelStepsThroughThePhasesOnlyWithThreeCurrents) {
    const auto shown = [this] {
        QString out;
        for (int k = 0; k < 3; ++k) {
            out += !window_.labSfas(k)->isHidden() ? QLatin1Char('1') : QLatin1Char('0');
        }
        return out;
    };
    QTest::mouseClick(window_.labSfas(0), Qt::LeftButton);
    EXPECT_EQ(shown(), QStringLiteral("100"));
    EXPECT_EQ(GaugeSelection.Angle, 0);
    EXPECT_EQ(window_.Shape2()->fillColor(), QColor(0, 0, 255));

    TarvData.ThreePhaseCurrent = true;
    struct Step {
        int click;
        const char* shown;
        QColor colour;
    };
    const std::vector<Step> steps{
        {0, "010", QColor(0, 192, 0)},
        {1, "001", QColor(255, 0, 255)},
        {2, "100", QColor(0, 0, 255)},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.click);
        QTest::mouseClick(window_.labSfas(s.click), Qt::LeftButton);
        EXPECT_EQ(shown(), QString::fromLatin1(s.shown));
        EXPECT_EQ(window_.Shape2()->fillColor(), s.colour);
        EXPECT_EQ(GaugeSelection.Angle, (s.click + 1) % 3);
    }

    // Back to single-phase current: whichever label is clicked, phase 1 is shown.
    QTest::mouseClick(window_.labSfas(0), Qt::LeftButton);
    TarvData.ThreePhaseCurrent = false;
    Events().labSfas_Click(1);
    EXPECT_EQ(shown(), QStringLiteral("100"));
    EXPECT_EQ(GaugeSelection.Angle, 0);
}

TEST_F(MainControls, TheInstrumentListChoosesTheSlotToSwitchTo) {
    window_.InstList()->addItems({"One", "Two", "Three"});
    EXPECT_EQ(CurrentInstrument.RequestedSlot, 1);
    window_.InstList()->setCurrentIndex(2);
    EXPECT_EQ(CurrentInstrument.RequestedSlot, 3);
    window_.InstList()->clear();
    EXPECT_EQ(CurrentInstrument.RequestedSlot, 3);
}

TEST_F(MainControls, DraggingTheSetpointBarPostsOnceWhenTheThumbIsLetGo) {
    UseInstrument(1, 1);
    PelmSetpoint = 100;  // as read of the controller: the bar steps from it
    QScrollBar* bar = window_.barSetPoint();
    bar->setSliderDown(true);
    for (int position : {2, 5, 9}) {
        bar->setSliderPosition(position);
        EXPECT_FALSE(PendingRequests.WriteSetpoint);
    }
    bar->setSliderDown(false);
    EXPECT_TRUE(PendingRequests.WriteSetpoint);
    EXPECT_EQ(PendingRequests.SetpointValue, 109);
}

// Resting the pointer on the bar while scrolling the window moves no set-point: the wheel turns
// the bar only after the operator has clicked into it.
TEST_F(MainControls, TheWheelMovesTheSetpointBarOnlyAfterAClickIntoIt) {
    UseInstrument(1, 1);
    PelmSetpoint = 100;  // as read of the controller: the bar steps from it
    QScrollBar* bar = window_.barSetPoint();
    for (QWidget* w = bar; w != nullptr; w = w->parentWidget()) {
        w->show();
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    test::TurnWheel(bar, -1);
    test::TurnWheel(bar, 1);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(PendingRequests.WriteSetpoint);

    test::ClickInto(bar);  // on the thumb: the value stays
    ASSERT_EQ(bar->value(), 0);
    test::TurnWheel(bar, -1);
    EXPECT_NE(bar->value(), 0);
    EXPECT_TRUE(PendingRequests.WriteSetpoint);
}

}  // namespace
}  // namespace pelm
