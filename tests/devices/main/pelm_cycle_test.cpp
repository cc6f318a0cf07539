// The Pelm poll pass against the simulated controller: status byte, mode indicator, alarms,
// the requests of a pass and the slow reads it starts.

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>

#include "devices/main/PelmCycle.h"
#include "devices/main/PelmLive.h"
#include "devices/main/PelmMeasures.h"
#include "ui/main/Picture.h"

namespace pelm::test {
namespace {

class PelmCycle : public PelmLive {
  protected:
    // One status read of the given byte.
    void status(quint8 byte) {
        pelm->setStatus(byte);
        LeggoDev_Status();
    }

    // The alarm display after the alarm word was read.
    void alarm(quint16 word, bool blink = true) {
        pelm->setRegister32(pelmreg::kAlarmWord, word);
        DeviceStatus.AlarmActive = true;
        TickFlags.Blink500ms = blink;
        MostraAllarme();
    }

    [[nodiscard]] QString modePanel() const { return text(QStringLiteral("ManAut")); }
    [[nodiscard]] bool checked(const char* key) const {
        return window().toolbarButton(QLatin1String(key))->isChecked();
    }
    [[nodiscard]] bool menuChecked(const char* item) const {
        return window().menuItem(QLatin1String(item))->isChecked();
    }
};

TEST_F(PelmCycle, StatusByteSetsTheFlagsTheAutosetPanelAndTheTemperatureScale) {
    struct Case {
        quint8 status;
        bool manual, alarm, fahrenheit;
        int autoset;
        bool measured, busy, threePhase;
        const char* scale[6];
    };
    const Case cases[] = {
        {0x00, false, false, false, 0, false, false, false, {"-25", "0", "25", "50", "75", "100"}},
        {0x08, false, false, false, 1, false, false, false, {"-25", "0", "25", "50", "75", "100"}},
        {0x10, false, false, false, 2, false, false, false, {"-25", "0", "25", "50", "75", "100"}},
        {0x18, false, false, false, 2, false, false, false, {"-25", "0", "25", "50", "75", "100"}},
        {0x85, true, false, true, 0, false, false, true, {"-20", "30", "80", "130", "180", "230"}},
        {0x62, false, true, false, 0, true, true, false, {"-25", "0", "25", "50", "75", "100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        status(c.status);
        EXPECT_EQ(DeviceStatus.Manual, c.manual);
        EXPECT_EQ(DeviceStatus.AlarmActive, c.alarm);
        EXPECT_EQ(DeviceStatus.PelmFahrenheit, c.fahrenheit);
        EXPECT_EQ(DeviceStatus.AutosetState, c.autoset);
        EXPECT_EQ(DeviceStatus.StepPowerMeasured, c.measured);
        EXPECT_EQ(DeviceStatus.Busy, c.busy);
        EXPECT_EQ(DeviceStatus.ThreePhase, c.threePhase);
        EXPECT_EQ(text(QStringLiteral("Autoset")), GetText(363 + c.autoset));
        EXPECT_FALSE(text(QStringLiteral("Autoset")).isEmpty());
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(window().labtempscale(k)->text(), QLatin1String(c.scale[k])) << k;
        }
        EXPECT_EQ(PelmViewCache.StatusByte, c.status);
    }
}

TEST_F(PelmCycle, ModeIndicatorFollowsTheManualBitAndAPelmOutsideManualIsAutomatic) {
    UserLogin = true;  // the step buttons need it besides manual mode
    status(0x80);
    EXPECT_EQ(modePanel(), QStringLiteral("AUT"));
    EXPECT_TRUE(checked("Aut"));
    EXPECT_TRUE(menuChecked("mnuModeAut"));

    status(0x85);
    EXPECT_EQ(modePanel(), QStringLiteral("MAN"));
    EXPECT_TRUE(checked("Man"));
    EXPECT_FALSE(checked("Aut"));
    EXPECT_TRUE(menuChecked("mnuModeMan"));
    EXPECT_FALSE(menuChecked("mnuModeAut"));

    // The same byte again touches neither the step buttons nor the mode panel.
    window().cmdStepIn(0)->setEnabled(false);
    window().statusPanel(QStringLiteral("ManAut"))->setText(QStringLiteral("x"));
    status(0x85);
    EXPECT_FALSE(window().cmdStepIn(0)->isEnabled());
    EXPECT_EQ(modePanel(), QStringLiteral("x"));

    // A change in the alarm bit alone, still manual: text 7 stays, the mode being the same.
    status(0x87);
    EXPECT_EQ(modePanel(), GetText(7));
    EXPECT_TRUE(window().cmdStepIn(0)->isEnabled());
}

TEST_F(PelmCycle, ModeFlagsLeftByAnotherFamilyDoNotReachAPelm) {
    DeviceStatus.Test = true;
    DeviceStatus.Automatic = false;
    LoopTimes.LastModeShown = 3;
    status(0x00);
    EXPECT_FALSE(DeviceStatus.Test);
    EXPECT_TRUE(DeviceStatus.Automatic);
    EXPECT_EQ(LoopTimes.LastModeShown, 2);
    EXPECT_EQ(modePanel(), QStringLiteral("AUT"));
}

TEST_F(PelmCycle, StepButtonsWorkInManualModeOnTheControllersStepsOnly) {
    connectPelm(1);  // 8 steps
    UserLogin = true;
    status(0x01);
    for (int j = 0; j < frmMain::kStepCount; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(window().cmdStepIn(j)->isEnabled(), j < 8);
        EXPECT_EQ(window().cmdStepOut(j)->isEnabled(), j < 8);
    }
    status(0x00);
    EXPECT_FALSE(window().cmdStepIn(0)->isEnabled());
    EXPECT_FALSE(window().cmdStepOut(0)->isEnabled());
}

TEST_F(PelmCycle, StepPowerPanelsShowMeasuredPowersUnlessTheEditionHidesThem) {
    struct Case {
        quint8 status;
        bool hidePwr;
        bool advanced;
        bool shown;
    };
    const Case cases[] = {
        {0x20, false, false, true}, {0x00, false, false, false}, {0x20, true, false, false},
        {0x00, false, true, true},  {0x20, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.status) << c.hidePwr << c.advanced);
        CustomSettings.HidePwr = c.hidePwr;
        AdvancedLogin = c.advanced;
        PelmViewCache.StatusByte = -1;
        status(c.status);
        EXPECT_EQ(CurrentInstrument.ShowStepPower, c.shown);
        EXPECT_EQ(!window().panStepPerc(0)->isHidden(), c.shown);
        const int last = CurrentInstrument.StepCount - 1;
        EXPECT_EQ(!window().panStepPerc(last)->isHidden(), c.shown);
        // A panel of a step the controller lacks shows no power bar (nor its "%").
        EXPECT_TRUE(window().panStepPerc(last + 1)->isHidden());
        EXPECT_TRUE(window().panStepPerc(31)->isHidden());
        EXPECT_EQ(!window().panStepPercFix(1)->isHidden(), c.shown);
    }
}

// A failed status read leaves nothing of the read before standing: the mode, the phases and the
// autoset state are unknown, as where the instrument began, and the next read that answers counts
// as a change whatever its byte.
TEST_F(PelmCycle, AFailedStatusReadLeavesTheStatusUnknown) {
    status(0x85);
    ASSERT_EQ(modePanel(), QStringLiteral("MAN"));
    pelm->addFault(sim::Fault::badChecksum().onFunction(7));
    status(0x00);
    EXPECT_FALSE(DeviceStatus.Read);
    EXPECT_FALSE(DeviceStatus.Manual);
    EXPECT_FALSE(DeviceStatus.ThreePhase);
    EXPECT_EQ(PelmViewCache.StatusByte, -1);
    EXPECT_EQ(modePanel(), QStringLiteral("---"));
    EXPECT_EQ(text(QStringLiteral("Autoset")), QStringLiteral("---"));
}

TEST_F(PelmCycle, FirstActiveAlarmInEachEditionsNumbering) {
    struct Case {
        quint16 word;
        int custCod;
        QString shown;  // lblError
        QString head;   // status-bar panel "Alarm"
    };
    const QString alarmWord = GetText(5);
    ASSERT_EQ(alarmWord, QStringLiteral("ALARM"));
    const auto full = [&](const char* number, int text) {
        return alarmWord + QStringLiteral(" A") + QLatin1String(number) + QStringLiteral(" - ") +
               GetText(text);
    };
    const auto head = [&](const char* number) {
        return alarmWord + QStringLiteral(" A") + QLatin1String(number) + QLatin1Char(' ');
    };
    const Case cases[] = {
        {0x0804, 0, full("03", 3952), head("03")},
        {0x8000, 0, full("16", 3965), head("16")},
        {0x8000, 1, full("15", 3965), head("15")},
        {0x0800, 0, alarmWord + QStringLiteral(" E.AL"), alarmWord + QStringLiteral(" E.AL")},
        {0x0800, 1, full("11", 3961), head("11")},
        {0x0200, 1, full("09", 3959), head("09")},
        {0x0100, 1, full("09", 3958), head("09")},
        {0x0001, 1, full("01", 3950), head("01")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.word << " edition " << c.custCod);
        CustomSettings.CustCod = c.custCod;
        alarm(c.word);
        EXPECT_EQ(text(QStringLiteral("lblError")), c.shown);
        EXPECT_EQ(text(QStringLiteral("Alarm")), c.head);
        EXPECT_FALSE(window().pnlError()->isHidden());
        EXPECT_FALSE(window().ImageErr()->isHidden());
        EXPECT_EQ(DeviceStatus.AlarmWord, c.word);
        EXPECT_FALSE(GetText(3949 + 16).isEmpty());
    }
}

TEST_F(PelmCycle, AlarmIconAndStatusTextBlinkWhileTheAlarmBoxStays) {
    alarm(0x0004, true);
    alarm(0x0004, false);
    EXPECT_TRUE(window().ImageErr()->isHidden());
    EXPECT_EQ(text(QStringLiteral("Alarm")), QString());
    EXPECT_FALSE(window().pnlError()->isHidden());
    EXPECT_TRUE(text(QStringLiteral("lblError")).contains(GetText(3952)));
}

TEST_F(PelmCycle, AlarmDisplayClearsWithTheFlagAndWithAnEmptyAlarmWord) {
    alarm(0x0004);
    EXPECT_EQ(DeviceStatus.AlarmBits, QStringLiteral("0000000000000100"));

    // The controller still flags an alarm but names none: the old one is not kept on show.
    alarm(0x0000);
    EXPECT_EQ(DeviceStatus.AlarmWord, 0);
    EXPECT_EQ(DeviceStatus.AlarmBits, QStringLiteral("0000000000000000"));
    EXPECT_TRUE(window().pnlError()->isHidden());
    EXPECT_EQ(text(QStringLiteral("lblError")), QString());

    alarm(0x0004);
    // A status read tells that no alarm is flagged.
    DeviceStatus.Read = true;
    DeviceStatus.AlarmActive = false;
    engine.clearRequests();
    MostraAllarme();
    EXPECT_TRUE(requests().isEmpty());  // the alarm word is read only while flagged
    EXPECT_TRUE(window().pnlError()->isHidden());
    EXPECT_TRUE(window().ImageErr()->isHidden());
    EXPECT_EQ(text(QStringLiteral("Alarm")), QString());
    EXPECT_EQ(DeviceStatus.AlarmWord, 0);
    EXPECT_EQ(DeviceStatus.AlarmBits, QStringLiteral("0000000000000000"));
}

// A failed alarm-word read names no alarm: the alarm the read before found is not shown as the
// controller's alarm now. The status still flags one: an alarm is shown, which one unknown.
TEST_F(PelmCycle, AFailedAlarmWordReadNamesNoAlarmOfTheReadBefore) {
    alarm(0x0004);
    ASSERT_TRUE(text(QStringLiteral("lblError")).contains(QStringLiteral("A03")));
    pelm->addFault(sim::Fault::badChecksum().onRegister(pelmreg::kAlarmWord));
    alarm(0x0001);
    EXPECT_EQ(DeviceStatus.AlarmWord, 0);
    EXPECT_EQ(DeviceStatus.AlarmBits, QString());
    EXPECT_FALSE(text(QStringLiteral("lblError")).contains(QStringLiteral("A0")));
    EXPECT_TRUE(text(QStringLiteral("lblError")).endsWith(QStringLiteral(" ---")));
    EXPECT_FALSE(window().pnlError()->isHidden());
}

TEST_F(PelmCycle, OnePassAsksExactlyWhatItNeeds) {
    // First pass after going on line: everything, the set-point and the peaks too.
    pelm->setStatus(0x88);  // autoset done, three-phase
    LeggoDev_Ciclo();
    EXPECT_EQ(requests(), QStringList({"1.7.0.0", "1.4.12.10", "1.4.34.4", "1.4.40.4", "1.4.8205.1",
                                       "1.4.24.8"}));
    EXPECT_FALSE(CurrentInstrument.RefreshAll);
    EXPECT_TRUE(PendingRequests.StepTimes);
    EXPECT_TRUE(PendingRequests.StepCounters);
    EXPECT_EQ(text(QStringLiteral("Refresh")), QStringLiteral("0.00"));

    // Later passes: status and measures only.
    engine.clearRequests();
    PendingRequests = {};
    LeggoDev_Ciclo();
    EXPECT_EQ(requests(), QStringList({"1.7.0.0", "1.4.12.10", "1.4.34.4", "1.4.40.4"}));
    EXPECT_FALSE(PendingRequests.StepTimes);
    EXPECT_FALSE(PendingRequests.StepCounters);

    // Single phase with an alarm; the peaks asked for.
    engine.clearRequests();
    pelm->setStatus(0x0A);
    PendingRequests.ReadPeaks = true;
    LeggoDev_Ciclo();
    EXPECT_EQ(requests(), QStringList({"1.7.0.0", "1.4.22.2", "1.4.12.10", "1.4.24.8"}));
    EXPECT_FALSE(PendingRequests.ReadPeaks);

    engine.clearRequests();
    PendingRequests.ReadSetpoint = true;
    LeggoDev_Ciclo();
    EXPECT_EQ(requests(), QStringList({"1.7.0.0", "1.4.22.2", "1.4.12.10", "1.4.8205.1"}));
    EXPECT_FALSE(PendingRequests.ReadSetpoint);
}

TEST_F(PelmCycle, OtherFamiliesAreNotPolled) {
    InstrumentTable[1].DeviceType = 3;
    LeggoDev_Ciclo();
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_TRUE(CurrentInstrument.RefreshAll);
}

TEST_F(PelmCycle, StepTimesAreAskedForOnceAMinuteAtTheChangeOfTheMinute) {
    LeggoDev_Ciclo();  // first pass: asked for
    ASSERT_TRUE(PendingRequests.StepTimes);
    PendingRequests.StepTimes = false;
    clock.advance(30000);  // 08:00:40
    LeggoDev_Ciclo();
    EXPECT_FALSE(PendingRequests.StepTimes);
    clock.advance(20000);  // 08:01:00
    LeggoDev_Ciclo();
    EXPECT_TRUE(PendingRequests.StepTimes);
    PendingRequests.StepTimes = false;
    LeggoDev_Ciclo();
    EXPECT_FALSE(PendingRequests.StepTimes);
    EXPECT_EQ(LoopTimes.LastMinute, QStringLiteral("01"));
}

}  // namespace
}  // namespace pelm::test
