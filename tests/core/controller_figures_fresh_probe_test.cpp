// Reviewer's probes: a controller's mode and alarms after a pick or a refused read. Each probe
// says what it shows.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "base/OpenWindows.h"
#include "core/MainLoop.h"
#include "core/TwoControllers.h"
#include "core/windows/frmLogin.h"
#include "devices/families/FamilyLink.h"
#include "setup/structured/SetupTree.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/DeviceStatus.h"
#include "state/FamilyData.h"
#include "support/JobHarness.h"
#include "ui/main/Label.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

using sim::Family;
using sim::Fault;

// The step writes (0x3005 to 0x3008) that reached the controller at the address since the mark.
QStringList StepWrites(const TwoControllers& in, int address) {
    return in.Writes(address).filter(QRegularExpression(QStringLiteral("^300[5-8]=")));
}

// Tarv B picked after Tarv A; B's status read answers once (manual), then B is put in test mode at
// its keypad and every status read of it is refused from then on. The mode shown and the register
// a step IN goes to are those of the read before: the refused read leaves DeviceStatus as it was
// (Read, Manual), so the IN button stays enabled and its click writes the manual-mode step
// register 0x3005 to a Tarv now in test mode (where its command is lost). Measures, the set-point
// and the step states become unknown at a refused read; the mode does not.
TEST(ControllerFiguresFreshProbe, ARefusedStatusReadLeavesNoModeOfAnEarlierRead) {
    TwoControllers in(Family::Tarv, 10, Family::Tarv, 10);
    in.first->setAutomatic();
    in.second->setManual();
    in.Start();
    in.RunFor(3000);
    in.Pick(2);
    in.RunFor(6000);
    ASSERT_TRUE(DeviceStatus.Read);
    ASSERT_TRUE(DeviceStatus.Manual);
    ASSERT_EQ(MainWindow().statusPanel(QStringLiteral("ManAut"))->text(), QStringLiteral("MAN"));

    in.second->setTest();
    in.second->addFault(Fault::exception(2).onFunction(7));
    in.RunFor(12000);
    EXPECT_NE(MainWindow().statusPanel(QStringLiteral("ManAut"))->text(), QStringLiteral("MAN"))
        << "the mode shown is that of a read before the refused ones";
    EXPECT_FALSE(MainWindow().cmdStepIn(0)->isEnabled());
    in.Mark();
    MainWindow().cmdStepIn(0)->click();
    in.RunFor(1000);
    EXPECT_EQ(StepWrites(in, 2), QStringList{});
}

// Tarv B picked; its alarm words answer once with alarm 1; then alarm 1 goes, alarm 2 comes, and
// every alarm-word read is refused (the status byte still says an alarm is active). Alarm 1 stays
// set in the family record and in the bits logged and shown: a refused alarm read leaves the
// alarms of the read before standing as this controller's alarms now.
TEST(ControllerFiguresFreshProbe, ARefusedAlarmReadLeavesNoAlarmOfAnEarlierRead) {
    TwoControllers in(Family::Tarv, 10, Family::Tarv, 10);
    in.second->setAlarm(true);
    in.second->setRegisters(0x1400, {0x0000, 0x0001});
    in.Start();
    in.RunFor(3000);
    in.Pick(2);
    in.RunFor(12000);
    ASSERT_TRUE(DeviceStatus.AlarmActive);
    ASSERT_TRUE(TarvData.Alarms[1]);

    in.second->setRegisters(0x1400, {0x0000, 0x0002});
    in.second->addFault(Fault::exception(2).onFunction(4).onRegister(0x1400));
    in.RunFor(24000);
    EXPECT_FALSE(TarvData.Alarms[1]) << "alarm 1 of a read before the refused ones still stands";
    EXPECT_FALSE(DeviceStatus.AlarmBits.endsWith(QLatin1Char('1')))
        << DeviceStatus.AlarmBits.toStdString();
}

// Tarv A set to Fahrenheit (17.0.1), Tarv B picked, whose parameter reads are refused: its unit is
// unknown (the temperature reads "---"), yet after B's status byte answers, the captions of the
// temperature scale are drawn in Celsius (-25 to 100): a unit no read of B brought.
TEST(ControllerFiguresFreshProbe, TheTemperatureScaleClaimsNoUnitNoReadBrought) {
    TwoControllers in(Family::Tarv, 10, Family::Tarv, 10);
    in.first->parameters().set(17, 0, 1, 1);
    in.second->addFault(Fault::exception(2).onFunction(4).onRegister(0x5004));
    in.second->addFault(Fault::exception(2).onFunction(3).onRegister(0x5004));
    in.Start();
    in.RunFor(6000);
    ASSERT_TRUE(DeviceStatus.Fahrenheit);
    ASSERT_EQ(MainWindow().labtempscale(0)->text(), QStringLiteral("-20"));
    in.Pick(2);
    in.RunFor(12000);
    ASSERT_TRUE(DeviceStatus.Read);
    ASSERT_FALSE(DeviceStatus.Celsius || DeviceStatus.Fahrenheit);
    QStringList captions;
    for (int i = 0; i < 6; ++i) {
        captions << MainWindow().labtempscale(i)->text();
    }
    EXPECT_NE(captions.join(QLatin1Char(' ')), QStringLiteral("-25 0 25 50 75 100"));
}

// The same on a Pelm: Pelm B picked, its alarm word (0x16) answers once with alarm 1; then alarm 1
// goes, alarm 2 comes, and every alarm-word read is refused while the status byte says an alarm is
// active. The alarm bits of the read before stand as B's alarms now.
TEST(ControllerFiguresFreshProbe, ARefusedPelmAlarmReadLeavesNoAlarmOfAnEarlierRead) {
    TwoControllers in(Family::Pelm, 2, Family::Pelm, 2);
    in.second->setStatus(0x02);
    in.second->setRegisters(0x16, {0x0000, 0x0001});
    in.Start();
    in.RunFor(3000);
    in.Pick(2);
    in.RunFor(6000);
    ASSERT_TRUE(DeviceStatus.AlarmActive);
    ASSERT_TRUE(DeviceStatus.AlarmBits.endsWith(QLatin1Char('1')))
        << DeviceStatus.AlarmBits.toStdString();

    in.second->setRegisters(0x16, {0x0000, 0x0002});
    in.second->addFault(Fault::exception(2).onFunction(4).onRegister(0x16));
    in.RunFor(6000);
    EXPECT_FALSE(DeviceStatus.AlarmBits.endsWith(QLatin1Char('1')))
        << DeviceStatus.AlarmBits.toStdString();
}

// The same on a Pelm: Pelm B picked, its status answers once (manual); then B goes to automatic
// mode at its keypad and every status read of it is refused. DeviceStatus stays as read (Read,
// Manual, and with them the autoset state that "B Setup" and the bank test judge through
// CurrentStatusKnown), and the mode shown stays "MAN": a mode no answer of B tells any more.
TEST(ControllerFiguresFreshProbe, ARefusedPelmStatusReadLeavesNoModeOfAnEarlierRead) {
    TwoControllers in(Family::Pelm, 2, Family::Pelm, 2);
    in.second->setStatus(0x01);
    in.Start();
    in.RunFor(3000);
    in.Pick(2);
    in.RunFor(6000);
    ASSERT_TRUE(DeviceStatus.Read);
    ASSERT_TRUE(DeviceStatus.Manual);
    const QString manualShown = MainWindow().statusPanel(QStringLiteral("ManAut"))->text();

    in.second->setStatus(0x00);
    in.second->addFault(Fault::exception(2).onFunction(7));
    in.RunFor(6000);
    EXPECT_FALSE(DeviceStatus.Read && DeviceStatus.Manual)
        << "the mode of a read before the refused ones stands";
    EXPECT_NE(MainWindow().statusPanel(QStringLiteral("ManAut"))->text(), manualShown);
}

}  // namespace
}  // namespace pelm::test
