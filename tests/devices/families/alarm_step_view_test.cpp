// The Tarv and Nesk alarm and step display on the main window.
#include <gtest/gtest.h>

#include <QPushButton>

#include "devices/families/FamilyDisplay.h"
#include "devices/families/FamilyLive.h"
#include "state/TickFlags.h"
#include "texts/Texts.h"
#include "ui/main/ImageList.h"
#include "ui/main/Label.h"
#include "ui/main/MeasureDisplay.h"
#include "ui/main/Panel3D.h"
#include "ui/main/Picture.h"
#include "ui/main/frmMain.h"

namespace pelm::test {
namespace {

using sim::Family;

// The fixture zeroes both alarm cursors and the tick flags, so the alarm turns always start from
// the first active alarm.
class AlarmStepViewTest : public FamilyLive {
  protected:
    void SetUp() override {
        TarvAlarmCursor = 0;
        NeskAlarmCursor = 0;
        TickFlags = {};
    }
    void TearDown() override {
        TickFlags = {};
        UserLogin = false;
    }
    static frmMain& w() { return MainWindow(); }
    // The alarm caption shown on the main window's error label.
    static QString shown() { return w().lblError()->caption(); }
    // The caption of an alarm in English: "ALARM", the label and, for the A alarms, its
    // description.
    static QString alarm(const char* label, const char* description = nullptr) {
        // For example, alarm("A03", "Alarm 3") gives "ALARM A03 - Alarm 3", and alarm("UA06")
        // gives "ALARM UA06".
        const QString head = QStringLiteral("ALARM ") + QLatin1String(label);
        return description == nullptr ? head : head + QStringLiteral(" - ") + description;
    }
};

// With two alarms active and the five-second tick set on every call, the expected captions run
// A03, UA06, UA06, A03 over four calls.
TEST_F(AlarmStepViewTest, ActiveAlarmsTakeTurnsAtEveryFiveSecondTick) {
    connect(Family::Tarv);
    DeviceStatus.AlarmActive = true;
    // Index 3 is labelled A03 and index 25 UA06. Going by the table in the next test, Tarv indices
    // 20 to 27 carry UA labels with no description.
    TarvData.Alarms[3] = true;
    TarvData.Alarms[25] = true;
    TickFlags.Tick5s = true;
    const QStringList expected{alarm("A03", "Alarm 3"), alarm("UA06"), alarm("UA06"),
                               alarm("A03", "Alarm 3")};
    QStringList seen;
    for (int tick = 0; tick < 4; ++tick) {
        MostraAllarme_Tarv();
        seen << shown();
    }
    EXPECT_EQ(seen, expected);

    // Between ticks the image blinks and the status-bar head is emptied.
    TickFlags.Tick5s = false;
    TickFlags.Blink500ms = false;
    MostraAllarme_Tarv();
    EXPECT_FALSE(w().ImageErr()->isVisibleTo(&w()));
    EXPECT_EQ(shown(), alarm("A03", "Alarm 3"));
    EXPECT_TRUE(w().statusPanel(QStringLiteral("Alarm"))->text().isEmpty());
}

TEST_F(AlarmStepViewTest, AlarmNumbersAndTextsPerFamily) {
    struct Case {
        Family family;
        int alarm;
        const char* label;
        const char* description;
        // A text id of 0 marks a UA alarm, which has no description to check.
        int text;  // the id of the description
    };
    const Case cases[] = {
        {Family::Tarv, 1, "A01", "Alarm 1", 3900},   {Family::Tarv, 19, "A19", "Alarm 19", 3918},
        {Family::Tarv, 28, "A20", "Alarm 20", 3927}, {Family::Tarv, 32, "A24", "Alarm 24", 3931},
        {Family::Tarv, 27, "UA08", nullptr, 0},      {Family::Nesk, 19, "A19", "Alarm 19", 3868},
        {Family::Nesk, 28, "A20", "Alarm 20", 3869}, {Family::Nesk, 32, "A24", "Alarm 24", 3873},
        {Family::Nesk, 20, "UA01", nullptr, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        connect(c.family);
        // The family's own data is picked, and its alarms are cleared so that only the case's
        // alarm is active.
        FamilyData& d = c.family == Family::Tarv ? TarvData : NeskData;
        d.Alarms = {};
        d.Alarms[static_cast<size_t>(c.alarm)] = true;
        DeviceStatus.AlarmActive = true;
        TickFlags.Tick5s = true;
        c.family == Family::Tarv ? MostraAllarme_Tarv() : MostraAllarme_Nesk();
        EXPECT_EQ(shown(), alarm(c.label, c.description));
        // This also checks the text table itself, so a right caption cannot come from a wrong text
        // id.
        if (c.text != 0) {
            EXPECT_EQ(GetText(c.text), QLatin1String(c.description));
        }
    }
}

TEST_F(AlarmStepViewTest, NoAlarmClearsPanelAndWords) {
    connect(Family::Nesk);
    DeviceStatus.AlarmActive = true;
    NeskData.Alarms[1] = true;
    TickFlags.Tick5s = true;
    MostraAllarme_Nesk();
    ASSERT_FALSE(shown().isEmpty());
    // A status read tells that no alarm is flagged.
    DeviceStatus.Read = true;
    DeviceStatus.AlarmActive = false;
    DeviceStatus.AlarmWord = 5;
    MostraAllarme_Nesk();
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_FALSE(w().pnlError()->isVisibleTo(&w()));
    EXPECT_EQ(DeviceStatus.AlarmWord, 0);
    EXPECT_EQ(DeviceStatus.AlarmBits, QString(32, '0'));
}

// What a step panel offers: picture shown, panel enabled, IN and OUT enabled.
struct Offer {
    bool picture, panel, buttons;
};

// buttons is taken from the IN button alone, and the picture counts as shown while it is not
// hidden.
Offer offerOf(int i) {
    frmMain& win = MainWindow();
    return {!win.picStep(i)->isHidden(), win.panStep(i)->isEnabled(),
            win.cmdStepIn(i)->isEnabled()};
}

struct ModeCase {
    const char* name;
    bool manual, automatic, test, user, advanced, fendra;
    // By the case names, 0 is off, 1 on, 2 none and 3 changing.
    uint8_t state;
    Offer offer;
    bool stateRead;  // the state came with a read of the controller
    bool orderRead;  // the insertion order (free) came with a read of the controller
};

// Worked rows: state 2 hides and disables the whole step; test mode offers nothing without a
// login; in the Fendra edition, test mode needs the advanced login.
const ModeCase kModes[] = {
    // A switch is a command: without a login the buttons stay disabled in manual mode too.
    {"manual, nobody", true, false, false, false, false, false, 0, {true, true, false}, true, true},
    {"manual, off", true, false, false, true, false, false, 0, {true, true, true}, true, true},
    {"manual, on", true, false, false, true, false, false, 1, {true, true, true}, true, true},
    {"manual, none", true, false, false, true, false, false, 2, {false, false, false}, true, true},
    {"manual, changing",
     true,
     false,
     false,
     true,
     false,
     false,
     3,
     {true, true, false},
     true,
     true},
    {"automatic", false, true, false, true, true, false, 1, {true, true, false}, true, true},
    {"test, nobody", false, false, true, false, false, false, 1, {false, false, false}, true, true},
    {"test, user", false, false, true, true, false, false, 1, {true, true, true}, true, true},
    {"test, Fendra user",
     false,
     false,
     true,
     true,
     false,
     true,
     1,
     {false, false, false},
     true,
     true},
    {"test, Fendra advanced",
     false,
     false,
     true,
     true,
     true,
     true,
     0,
     {true, true, true},
     true,
     true},
    // A state no read brought: neither on nor off, and no button acts on it in any mode.
    {"manual, unread", true, false, false, true, false, false, 0, {true, true, false}, false, true},
    {"test, unread", false, false, true, true, true, false, 1, {true, true, false}, false, true},
    // A state read, but no read of the insertion order answered yet: no button acts on it.
    {"manual, order unread",
     true,
     false,
     false,
     true,
     false,
     false,
     0,
     {true, true, false},
     true,
     false},
    {"test, order unread",
     false,
     false,
     true,
     true,
     true,
     false,
     1,
     {true, true, false},
     true,
     false},
};

TEST_F(AlarmStepViewTest, StepPanelsByModeAndLogin) {
    connect(Family::Tarv);
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.name);
        // Every step is re-enabled before each case, so a panel that an earlier row hid cannot
        // carry over. Only step 4 is checked.
        for (int i = 0; i < 32; ++i) {
            AbilitaStep(static_cast<int16_t>(i), 3, true);
        }
        DeviceStatus.Manual = c.manual;
        DeviceStatus.Automatic = c.automatic;
        DeviceStatus.Test = c.test;
        UserLogin = c.user;
        AdvancedLogin = c.advanced;
        // The Fendra edition is chosen by ComName equal to FendraComName, and any other value
        // (here empty) is the plain edition.
        CustomSettings.ComName = c.fendra ? CustomSettings.FendraComName : QString();
        TarvData.Steps[4].State = c.state;
        TarvData.Steps[4].StateRead = c.stateRead;
        // The insertion stays free in every row, and only whether that order has been read varies.
        TarvData.SequentialInsert = false;
        TarvData.SequentialInsertRead = c.orderRead;
        MostraStep_Tarv();
        const Offer o = offerOf(4);
        EXPECT_EQ(o.picture, c.offer.picture);
        EXPECT_EQ(o.panel, c.offer.panel);
        EXPECT_EQ(o.buttons, c.offer.buttons);
        // An unread state must leave no picture at all, not an off image.
        if (!c.stateRead) {
            EXPECT_TRUE(w().picStep(4)->picture().isNull()) << "a state shown";
        }
    }
}

// Step power is shown with two decimals: 12345 becomes "123.45" and 5 becomes "0.05". State 1
// shows image 1 and state 3 shows image 7. The IN mark of step 0 is consumed and turned into its
// switching mark.
TEST_F(AlarmStepViewTest, StepValuesPicturesAndTheSwitchingMark) {
    connect(Family::Tarv);
    DeviceStatus.Manual = true;
    StepRecord& s = TarvData.Steps[0];
    s.State = 1;
    s.StateRead = true;
    s.Power = 12345;
    s.Count = 42;
    s.TimeText = QStringLiteral("012:34");
    s.CountRead = true;
    s.TimeRead = true;
    s.PowerRead = true;
    TarvData.Steps[1].Power = 5;
    TarvData.Steps[1].PowerRead = true;
    TarvData.Steps[1].State = 3;
    TarvData.Steps[1].StateRead = true;
    StepInMarks[0] = true;
    MostraStep_Tarv();
    EXPECT_EQ(w().labStepKvar(0)->text(), QStringLiteral("123.45"));
    EXPECT_EQ(w().labStepKvar(1)->text(), QStringLiteral("0.05"));
    EXPECT_EQ(w().labStepCount(0)->text(), QStringLiteral("42"));
    EXPECT_EQ(w().labStepTime(0)->text(), QStringLiteral("012:34"));
    EXPECT_EQ(w().panStepPerc(0)->caption(), QStringLiteral("%"));
    EXPECT_EQ(w().picStep(0)->picture().cacheKey(), w().ImageList2()->image(1).cacheKey());
    EXPECT_EQ(w().picStep(1)->picture().cacheKey(), w().ImageList2()->image(7).cacheKey());
    EXPECT_FALSE(StepInMarks[0]);
    EXPECT_TRUE(StepSwitchMarks[0]);
}

TEST_F(AlarmStepViewTest, SequentialInsertionOffersTheLastStepOnAndTheNext) {
    connect(Family::Tarv);
    DeviceStatus.Manual = true;
    UserLogin = true;
    TarvData.SequentialInsert = true;
    TarvData.SequentialInsertRead = true;
    struct Case {
        std::vector<uint8_t> states;  // steps 0 on; the rest off
        std::vector<int> offered;
    };
    // Traced: five steps on with step 5 at state 2 offers only 4; none on offers the first step;
    // steps 0 and 1 on offers 1 (the last on) and 2 (the next).
    const Case cases[] = {
        {{1, 1, 1, 1, 1, 2}, {4}},
        {{0, 0, 0}, {0}},
        {{1, 1, 0}, {1, 2}},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < 32; ++i) {
            TarvData.Steps[i].State = i < c.states.size() ? c.states[i] : 0;
            TarvData.Steps[i].StateRead = true;
        }
        MostraStep_Tarv();
        std::vector<int> offered;
        for (int i = 0; i < 32; ++i) {
            if (w().cmdStepIn(i)->isEnabled()) {
                offered.push_back(i);
            }
        }
        EXPECT_EQ(offered, c.offered);
    }
    // With all 32 steps on there is no next step, so only step 31, the last on, is offered.
    TarvData.Steps = {};
    for (auto& s : TarvData.Steps) {
        s.State = 1;
        s.StateRead = true;
    }
    MostraStep_Tarv();
    EXPECT_TRUE(w().cmdStepIn(31)->isEnabled());
    EXPECT_FALSE(w().cmdStepIn(30)->isEnabled());
}

// With five steps in use, panels 0 to 2 stay enabled and 3 to 5 are disabled, hidden and left
// without a picture, while panel 6 is still enabled.
TEST_F(AlarmStepViewTest, NeskHidesThePanelsBeyondItsStepsInUse) {
    connect(Family::Nesk, 12, 3);
    CurrentInstrument.StepCount = 5;
    DeviceStatus.Manual = true;
    for (int i = 0; i < 8; ++i) {
        AbilitaStep(static_cast<int16_t>(i), 3, true);
    }
    MostraStep_Nesk();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(offerOf(i).panel) << i;
    }
    for (int i = 3; i <= 5; ++i) {
        EXPECT_FALSE(offerOf(i).panel) << i;
        EXPECT_FALSE(offerOf(i).picture) << i;
        EXPECT_TRUE(w().picStep(i)->picture().isNull()) << i;
    }
    EXPECT_TRUE(offerOf(6).panel);
}

}  // namespace
}  // namespace pelm::test
