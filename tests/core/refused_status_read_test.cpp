// A controller whose status or alarm reads are refused after they once answered: what the read
// before brought is not this controller's now. No mode, unit or alarm of it is shown, and no step
// button is enabled by its mode, in any family.

#include <gtest/gtest.h>

#include "core/TwoControllers.h"
#include "devices/families/FamilyDisplay.h"
#include "state/DeviceStatus.h"
#include "state/TickFlags.h"
#include "ui/main/Label.h"
#include "ui/main/Panel3D.h"
#include "ui/main/frmMain.h"

namespace pelm::test {
namespace {

using sim::Family;
using sim::Fault;

QStringList TemperatureCaptions() {
    QStringList captions;
    for (int k = 0; k < 6; ++k) {
        captions << MainWindow().labtempscale(k)->text();
    }
    return captions;
}

// The alarm text the main window shows now. A Tarv or Nesk names its alarms in turn at the
// five-second tick: its display is drawn as at that tick, from the records as they stand.
QString AlarmShown(Family family) {
    if (family != Family::Pelm) {
        const bool tick = TickFlags.Tick5s;
        TickFlags.Tick5s = true;
        if (family == Family::Tarv) {
            MostraAllarme_Tarv();
        } else {
            MostraAllarme_Nesk();
        }
        TickFlags.Tick5s = tick;
    }
    return MainWindow().lblError()->caption();
}

// Slot 2 picked, in manual mode with alarm 1 active; then its alarm words are refused (the alarm
// shown as unknown), then its status byte too.
TEST(RefusedStatusRead, NoModeUnitOrAlarmOfAnEarlierReadStandsInAnyFamily) {
    struct Case {
        const char* name;
        Family family;
        int model;
        int alarmRegister;
    };
    const Case cases[] = {{"Pelm", Family::Pelm, 2, 0x16},
                          {"Tarv", Family::Tarv, 10, 0x1400},
                          {"Nesk", Family::Nesk, 12, 0x16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoControllers in(c.family, c.model, c.family, c.model);
        in.second->setManual();
        in.second->setAlarm(true);
        in.second->setRegisters(c.alarmRegister, {0x0000, 0x0001});
        in.Start();
        in.RunFor(3000);
        in.Pick(2);
        in.RunFor(12000);
        frmMain& w = MainWindow();
        ASSERT_TRUE(DeviceStatus.Read);
        ASSERT_TRUE(DeviceStatus.Manual);
        ASSERT_EQ(w.statusPanel(QStringLiteral("ManAut"))->text(), QStringLiteral("MAN"));
        ASSERT_FALSE(AlarmShown(c.family).isEmpty());
        ASSERT_FALSE(TemperatureCaptions().join(QString()).isEmpty());
        ASSERT_TRUE(w.stepSwitchable(0));

        in.second->addFault(Fault::exception(2).onFunction(4).onRegister(c.alarmRegister));
        in.RunFor(12000);
        EXPECT_TRUE(DeviceStatus.AlarmActive);
        EXPECT_FALSE(DeviceStatus.AlarmBits.endsWith(QLatin1Char('1')))
            << DeviceStatus.AlarmBits.toStdString();
        // Still flagged by the status: an alarm, which one unknown, is shown; not the one named
        // by the read before, and not none.
        EXPECT_EQ(AlarmShown(c.family).section(QLatin1Char(' '), 1), QStringLiteral("---"))
            << "an alarm of a read before, or none, is shown for an alarm flagged";

        in.second->addFault(Fault::exception(2).onFunction(7));
        in.RunFor(12000);
        EXPECT_FALSE(DeviceStatus.Read);
        EXPECT_FALSE(DeviceStatus.Manual || DeviceStatus.Automatic || DeviceStatus.Test);
        EXPECT_EQ(w.statusPanel(QStringLiteral("ManAut"))->text(), QStringLiteral("---"));
        EXPECT_EQ(TemperatureCaptions().join(QString()), QString());
        EXPECT_EQ(w.labTemp()->text(), QStringLiteral("---")) << "a temperature in a unit unread";
        EXPECT_EQ(AlarmShown(c.family), QString());
        for (int i = 0; i < 4; ++i) {
            EXPECT_FALSE(w.stepSwitchable(i)) << "step " << i + 1;
        }
    }
}

// Slot 2 picked, alarm 1 active and named; then only its status byte is refused, so that no read
// tells any more whether an alarm is flagged. Nothing reads "no alarm" from that: the alarm words
// are unknown (a Pelm reads them only when its status flags an alarm) or as their own read left
// them (a Tarv or Nesk reads them every pass).
TEST(RefusedStatusRead, AStatusNoReadTellsNamesNoAlarmAbsent) {
    struct Case {
        const char* name;
        Family family;
        int model;
        int alarmRegister;
    };
    const Case cases[] = {{"Pelm", Family::Pelm, 2, 0x16},
                          {"Tarv", Family::Tarv, 10, 0x1400},
                          {"Nesk", Family::Nesk, 12, 0x16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoControllers in(c.family, c.model, c.family, c.model);
        in.second->setAlarm(true);
        in.second->setRegisters(c.alarmRegister, {0x0000, 0x0001});
        in.Start();
        in.RunFor(3000);
        in.Pick(2);
        in.RunFor(12000);
        ASSERT_TRUE(DeviceStatus.Read);
        ASSERT_TRUE(DeviceStatus.AlarmBits.endsWith(QLatin1Char('1')))
            << DeviceStatus.AlarmBits.toStdString();

        in.second->addFault(Fault::exception(2).onFunction(7));
        in.RunFor(12000);
        ASSERT_FALSE(DeviceStatus.Read);
        const QString bits = DeviceStatus.AlarmBits;
        EXPECT_TRUE(bits.isEmpty() || bits.endsWith(QLatin1Char('1')))
            << "no alarm read from a status no read tells: " << bits.toStdString();
        EXPECT_EQ(AlarmShown(c.family), QString());
    }
}

}  // namespace
}  // namespace pelm::test
