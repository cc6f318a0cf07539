// The Tarv and Nesk status, wiring, alarm and insertion-mode readers against the simulated
// controllers.
#include <gtest/gtest.h>

#include "devices/families/FamilyLive.h"
#include "devices/families/FamilyStatus.h"
#include "support/LogCapture.h"
#include "ui/main/Label.h"
#include "ui/main/frmMain.h"

namespace pelm::test {
namespace {

using sim::Family;

// Reads the six temperature scale labels of the main window in order. Tests can then compare the
// whole scale at once with kCelsiusScale, with kFahrenheitScale, or with six empty strings when no
// unit is known.
QStringList scaleCaptions() {
    QStringList captions;
    for (int i = 0; i < 6; ++i) {
        captions << MainWindow().labtempscale(i)->text();
    }
    return captions;
}

// Six captions each: the Celsius scale runs from -25 in steps of 25, the Fahrenheit scale from -20
// in steps of 50.
const QStringList kCelsiusScale{"-25", "0", "25", "50", "75", "100"};
const QStringList kFahrenheitScale{"-20", "30", "80", "130", "180", "230"};

// One status byte of one family and the DeviceStatus flags expected after reading it. tarvUnit is
// written into parameter 17.0.1 only for Tarv cases.
struct StatusCase {
    Family family;
    quint8 status;
    int tarvUnit;  // parameter 17.0.1
    bool manual, automatic, test, alarm, fahrenheit;
};

// A Tarv takes its temperature unit from the parameter (unit 2 gives Fahrenheit), a Nesk from the
// status byte (0x45). The last case of each family sets only bits no flag of that family reads:
// the Tarv then shows no mode at all, while the Nesk shows automatic, as it does for 0x00.
const StatusCase kStatusCases[] = {
    {Family::Tarv, 0x12, 0, true, false, false, true, false},
    {Family::Tarv, 0x04, 0, false, true, false, false, false},
    {Family::Tarv, 0x08, 2, false, false, true, false, true},
    {Family::Tarv, 0xE1, 0, false, false, false, false, false},  // bits no Tarv flag uses
    {Family::Nesk, 0x00, 0, false, true, false, false, false},
    {Family::Nesk, 0x45, 0, true, false, true, false, true},
    {Family::Nesk, 0x02, 0, false, true, false, true, false},
    {Family::Nesk, 0xB8, 0, false, true, false, false, false},  // bits no Nesk flag uses
};

// connect, requests, trace, clearRequests, failing and the record globals all come from
// FamilyLive.
class StatusTest : public FamilyLive {};

// Each case connects the family and reads once. The Tarv reader asks for the status byte and then
// the unit parameter; the Nesk reader asks for the status byte only.
TEST_F(StatusTest, StatusByteGivesModeAlarmAndTemperatureUnit) {
    for (const StatusCase& c : kStatusCases) {
        SCOPED_TRACE(testing::Message() << int(c.family) << " status " << int(c.status));
        sim::SimController* d = connect(c.family);
        d->setStatus(c.status);
        if (c.family == Family::Tarv) {
            d->parameters().set(17, 0, 1, c.tarvUnit);
            LeggoDev_Status_Tarv();
            // The unit is parameter 17.0.1: 17 and 1 go to 0x5000 and 0x5002 to select it, then
            // one register is read from 0x5004.
            EXPECT_EQ(requests(), QStringList({"1.7.0.0", trace(6, 0x5000, 17), trace(6, 0x5002, 1),
                                               trace(4, 0x5004, 1)}));
        } else {
            LeggoDev_Status_Nesk();
            EXPECT_EQ(requests(), QStringList({"1.7.0.0"}));
        }
        EXPECT_EQ(DeviceStatus.Manual, c.manual);
        EXPECT_EQ(DeviceStatus.Automatic, c.automatic);
        EXPECT_EQ(DeviceStatus.Test, c.test);
        EXPECT_EQ(DeviceStatus.AlarmActive, c.alarm);
        EXPECT_EQ(DeviceStatus.Fahrenheit, c.fahrenheit);
        // Once both reads succeed, exactly one of Celsius and Fahrenheit is set.
        EXPECT_EQ(DeviceStatus.Celsius, !c.fahrenheit);
        EXPECT_EQ(scaleCaptions(), c.fahrenheit ? kFahrenheitScale : kCelsiusScale);
    }
}

// A failed read leaves what it brings unknown, never as a read before left it.
TEST_F(StatusTest, FailedReadsLeaveWhatTheyBringUnknown) {
    // First leaves a known Fahrenheit state, so the failure that follows must clear it rather than
    // merely leave it.
    sim::SimController* tarv = connect(Family::Tarv);
    tarv->setStatus(0x12);
    tarv->parameters().set(17, 0, 1, 1);
    LeggoDev_Status_Tarv();
    ASSERT_TRUE(DeviceStatus.Fahrenheit);

    // A failed unit read leaves no unit, and the scale without captions.
    tarv->setStatus(0x04);
    tarv->parameters().set(17, 0, 1, 0);
    // Only the read of the unit value fails, once; the status byte still arrives, so the mode
    // (automatic for 0x04) is still set.
    tarv->addFault(failing(0x5004).forTimes(1));
    // The stray caption proves the reader blanks the labels itself on a failed read.
    MainWindow().labtempscale(0)->setText(QStringLiteral("x"));
    LeggoDev_Status_Tarv();
    EXPECT_TRUE(DeviceStatus.Automatic);
    EXPECT_FALSE(DeviceStatus.Fahrenheit);
    EXPECT_FALSE(DeviceStatus.Celsius);
    EXPECT_EQ(scaleCaptions(), QStringList(6, QString()));

    // A failed status byte leaves no mode, alarm flag or unit, reads no unit, and draws no caption.
    tarv->setStatus(0x12);
    tarv->parameters().set(17, 0, 1, 1);
    LeggoDev_Status_Tarv();
    ASSERT_TRUE(DeviceStatus.Fahrenheit);
    tarv->addFault(failingFunction(7).forTimes(1));
    MainWindow().labtempscale(0)->setText(QStringLiteral("x"));
    clearRequests();
    LeggoDev_Status_Tarv();
    EXPECT_EQ(requests(), QStringList({"1.7.0.0"}));
    EXPECT_FALSE(DeviceStatus.Read);
    EXPECT_FALSE(DeviceStatus.Automatic);
    EXPECT_FALSE(DeviceStatus.Manual);
    EXPECT_FALSE(DeviceStatus.AlarmActive);
    EXPECT_FALSE(DeviceStatus.Fahrenheit || DeviceStatus.Celsius);
    EXPECT_EQ(scaleCaptions(), QStringList(6, QString()));
}

// Each reader checks the family on line before asking anything, so no request goes out to a
// controller of the other family.
TEST_F(StatusTest, ReadersLeaveAnotherFamilyAlone) {
    connect(Family::Nesk);
    LeggoDev_Status_Tarv();
    LeggoDev_ImpostazioneFasi_Tarv();
    LeggoDev_StatoAllarmi_Tarv();
    LeggoDev_ModoInserzStep_Tarv();
    connect(Family::Tarv);
    LeggoDev_Status_Nesk();
    LeggoDev_ImpostazioneFasi_Nesk();
    LeggoDev_StatoAllarmi_Nesk();
    EXPECT_TRUE(requests().isEmpty());
}

// The phase and current codes a controller holds, and the three measuring flags expected from
// them.
struct WiringCase {
    int phase, current;
    bool singleVoltage, singlePhase, threePhase;
};

// Phase codes 0, 5 and 3 give single voltage; 6, 7 and 8 do not. Current codes 0, 2 and 1 give
// single-phase, 3 gives three-phase, and 4 and 255 give neither.
const WiringCase kWiringCases[] = {
    {0, 0, true, true, false},  {5, 2, true, true, false},  {6, 3, false, false, true},
    {7, 1, false, true, false}, {3, 4, true, false, false}, {8, 255, false, false, false},
};

TEST_F(StatusTest, WiringCodesGiveTheMeasuringFlags) {
    for (const Family family : {Family::Tarv, Family::Nesk}) {
        for (const WiringCase& c : kWiringCases) {
            SCOPED_TRACE(testing::Message()
                         << int(family) << " codes " << c.phase << ", " << c.current);
            sim::SimController* d = connect(family);
            FamilyData& record = family == Family::Tarv ? TarvData : NeskData;
            if (family == Family::Tarv) {
                // The codes are the low bytes; a high byte must not leak in.
                d->setRegister(0x200E, static_cast<quint16>(0x1200 | c.phase));
                d->setRegister(0x200D, static_cast<quint16>(0x3400 | c.current));
                LeggoDev_ImpostazioneFasi_Tarv();
                EXPECT_EQ(requests(), QStringList({trace(4, 0x200E, 1), trace(4, 0x200D, 1)}));
            } else {
                // The Nesk keeps the codes as parameters 0.5 and 0.3, each read through the
                // select-and-read sequence on 0x5000, 0x5002 and 0x5004.
                d->parameters().set(0, 0, 5, c.phase);
                d->parameters().set(0, 0, 3, c.current);
                LeggoDev_ImpostazioneFasi_Nesk();
                EXPECT_EQ(requests(), QStringList({trace(6, 0x5000, 0), trace(6, 0x5002, 5),
                                                   trace(4, 0x5004, 1), trace(6, 0x5000, 0),
                                                   trace(6, 0x5002, 3), trace(4, 0x5004, 1)}));
            }
            // Both families fill the same FamilyData fields, so one table serves both.
            EXPECT_EQ(record.PhaseSetting, c.phase);
            EXPECT_EQ(record.CurrentSetting, c.current);
            EXPECT_EQ(record.SingleVoltage, c.singleVoltage);
            EXPECT_EQ(record.SinglePhaseCurrent, c.singlePhase);
            EXPECT_EQ(record.ThreePhaseCurrent, c.threePhase);
        }
    }
}

TEST_F(StatusTest, FailedWiringReadLeavesTheFlagsFalse) {
    sim::SimController* tarv = connect(Family::Tarv);
    // Seeds a three-phase state that the failures below must clear.
    tarv->setRegister(0x200E, 6);
    tarv->setRegister(0x200D, 3);
    LeggoDev_ImpostazioneFasi_Tarv();
    ASSERT_TRUE(TarvData.ThreePhaseCurrent);

    // The current code fails: the voltage flag is set again, the current flags stay false.
    tarv->setRegister(0x200E, 2);
    tarv->addFault(failing(0x200D).forTimes(1));
    LeggoDev_ImpostazioneFasi_Tarv();
    EXPECT_EQ(TarvData.PhaseSetting, 2);
    EXPECT_TRUE(TarvData.SingleVoltage);
    // CurrentSetting keeps the 3 from the read before, yet the current flags are false: the flags
    // do not come from the stored code after a failure.
    EXPECT_EQ(TarvData.CurrentSetting, 3);
    EXPECT_FALSE(TarvData.ThreePhaseCurrent);
    EXPECT_FALSE(TarvData.SinglePhaseCurrent);

    // The voltage code fails: no second request, every flag false, the codes kept.
    tarv->addFault(failing(0x200E).forTimes(1));
    clearRequests();
    LeggoDev_ImpostazioneFasi_Tarv();
    // After the voltage code fails, the current code is not asked for.
    EXPECT_EQ(requests(), QStringList({trace(4, 0x200E, 1)}));
    EXPECT_EQ(TarvData.PhaseSetting, 2);
    EXPECT_FALSE(TarvData.SingleVoltage);
}

// One request reads two registers. With 0x0001 then 0x8000, the first register lands in AlarmWord2
// and the second in AlarmWord. The 32-character bit string then holds two ones in its middle,
// which names only alarms 16 and 17; index 0 is checked too and stays false.
TEST_F(StatusTest, AlarmWordsAreRebuiltFromEveryRead) {
    for (const Family family : {Family::Tarv, Family::Nesk}) {
        SCOPED_TRACE(int(family));
        LogCapture log;
        sim::SimController* d = connect(family);
        FamilyData& record = family == Family::Tarv ? TarvData : NeskData;
        const quint16 reg = family == Family::Tarv ? 0x1400 : 0x0016;
        const auto read =
            family == Family::Tarv ? &LeggoDev_StatoAllarmi_Tarv : &LeggoDev_StatoAllarmi_Nesk;

        d->setRegisters(reg, {0x0001, 0x8000});
        read();
        EXPECT_EQ(requests(), QStringList({trace(4, reg, 2)}));
        EXPECT_EQ(DeviceStatus.AlarmWord2, 0x0001);
        // AlarmWord is compared as a signed 16-bit value, in which 0x8000 is -32768.
        EXPECT_EQ(static_cast<int16_t>(DeviceStatus.AlarmWord), -32768);
        const QString bits = QString(15, '0') + "11" + QString(15, '0');
        EXPECT_EQ(DeviceStatus.AlarmBits, bits);
        for (int n = 0; n <= 32; ++n) {
            EXPECT_EQ(record.Alarms[static_cast<size_t>(n)], n == 16 || n == 17) << n;
        }

        // A failed read names no alarm: those of the read before are not the alarms now.
        d->addFault(failing(reg).forTimes(1));
        read();
        // A failure empties the bit string rather than filling it with zeros, and clears both
        // words.
        EXPECT_EQ(DeviceStatus.AlarmBits, QString());
        EXPECT_EQ(DeviceStatus.AlarmWord, 0);
        EXPECT_EQ(DeviceStatus.AlarmWord2, 0);
        for (int n = 0; n <= 32; ++n) {
            EXPECT_FALSE(record.Alarms[static_cast<size_t>(n)]) << n;
        }

        // Two zero words clear what the first read set.
        d->setRegisters(reg, {0x0000, 0x0000});
        read();
        // A successful read of two zero words gives 32 '0' characters, unlike the empty string a
        // failure gives.
        EXPECT_EQ(DeviceStatus.AlarmBits, QString(32, '0'));
        EXPECT_EQ(DeviceStatus.AlarmWord, 0);
        EXPECT_EQ(DeviceStatus.AlarmWord2, 0);
        for (int n = 1; n <= 32; ++n) {
            EXPECT_FALSE(record.Alarms[static_cast<size_t>(n)]) << n;
        }
        // Each successful read logs its bit string after "ERR::". The failed read logs nothing, so
        // exactly two lines appear per family.
        EXPECT_EQ(log.lines("ERR::"), QStringList({"ERR::" + bits, "ERR::" + QString(32, '0')}));
    }
}

TEST_F(StatusTest, InsertionModeFromMenuTwoParameterTwentyEight) {
    sim::SimController* tarv = connect(Family::Tarv);
    const QStringList sequence{trace(6, 0x5000, 2), trace(6, 0x5002, 28), trace(4, 0x5004, 1)};
    // Only the low byte counts: 1 and 0x0101 mean sequential, while 0, 2 and 0x0100 do not.
    for (const int value : {1, 0x0101, 0, 2, 0x0100}) {
        SCOPED_TRACE(value);
        tarv->parameters().set(2, 0, 28, value);
        clearRequests();
        LeggoDev_ModoInserzStep_Tarv();
        EXPECT_EQ(requests(), sequence);
        EXPECT_EQ(TarvData.SequentialInsert, (value & 0xFF) == 1);
        EXPECT_TRUE(TarvData.SequentialInsertRead);
    }

    tarv->parameters().set(2, 0, 28, 1);
    LeggoDev_ModoInserzStep_Tarv();
    ASSERT_TRUE(TarvData.SequentialInsert);
    // The write selecting the parameter fails, so the read from 0x5004 never goes out. Both the
    // order and the flag saying it is known end false.
    tarv->addFault(failing(0x5002).forTimes(1));
    clearRequests();
    LeggoDev_ModoInserzStep_Tarv();
    EXPECT_EQ(requests(), sequence.mid(0, 2));
    EXPECT_FALSE(TarvData.SequentialInsert);
    EXPECT_FALSE(TarvData.SequentialInsertRead) << "a refused read left the order known";

    // Off line: false at once, without a request.
    LeggoDev_ModoInserzStep_Tarv();
    ASSERT_TRUE(TarvData.SequentialInsert);
    // Off line, the reader clears both flags without any request.
    CurrentInstrument.Online = false;
    clearRequests();
    LeggoDev_ModoInserzStep_Tarv();
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_FALSE(TarvData.SequentialInsert);
    EXPECT_FALSE(TarvData.SequentialInsertRead);
}

}  // namespace
}  // namespace pelm::test
