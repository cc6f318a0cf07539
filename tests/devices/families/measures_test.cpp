// The Tarv and Nesk measure readers turn by turn against the simulated controllers.
#include <gtest/gtest.h>

#include "devices/families/FamilyLive.h"
#include "devices/families/FamilyMeasures.h"
#include "support/LogCapture.h"

namespace pelm::test {
namespace {

using sim::Family;

// Fixture helpers that load a simulated controller's registers with known figures and run whole
// reading turns, so each test can check both the requests sent and the figures stored.
class MeasuresTest : public FamilyLive {
  protected:
    // Writes each value as one 32-bit register pair and moves two registers on per value;
    // negatives go in as two's complement through the unsigned cast. For example {2305, 2294, -1}
    // at 0x0040 fills 0x0040, 0x0042 and 0x0044.
    static void set32(sim::SimController* c, quint16 reg, std::initializer_list<qint32> values) {
        for (const qint32 v : values) {
            c->setRegister32(reg, static_cast<quint32>(v));
            reg = static_cast<quint16>(reg + 2);
        }
    }

    // One full turn of the base-measure procedure.
    static void tarvTurn() {
        // Ten calls make one Tarv turn: after them the turn counter is back at 0, as
        // TarvThreePhaseTurn checks.
        for (int i = 0; i < 10; ++i) {
            LeggoDev_MisureBase_Tarv();
        }
    }
    static void neskTurn() {
        // Eleven calls make one Nesk turn; the log then holds one step line for each of 0 to 10.
        for (int i = 0; i < 11; ++i) {
            LeggoDev_MisureBase_Nesk();
        }
    }

    // Loads the registers of both current codes, the three-phase ones (0x0046, 0x0058, 0x0052) and
    // the single-phase ones (0x0008, 0x0002, 0x0004), so a test only picks the code with the two
    // flags. The request record is cleared last, so it holds only the turn's reads.
    sim::SimController* tarvWithValues(bool threePhase) {
        sim::SimController* t = connect(Family::Tarv);
        TarvData.ThreePhaseCurrent = threePhase;
        TarvData.SinglePhaseCurrent = !threePhase;
        set32(t, 0x0040, {2305, 2294, -1});
        set32(t, 0x004C, {4001, 3999, 4005});
        set32(t, 0x0008, {12345});
        set32(t, 0x0046, {12345, 12355, 7});
        // Overloads are 16-bit registers of which only the low byte counts: 0x0128 gives 0x28,
        // which is 40.
        t->setRegisters(0x2100, {0x0128, 0x0033, 0x00FF});
        set32(t, 0x0012, {-1000});
        // The temperature is in tenths of a degree: -55 reads as -5.5.
        t->setRegister(0x202A, static_cast<quint16>(-55));
        set32(t, 0x0002, {-100});
        set32(t, 0x0058, {500, 870, 0});
        set32(t, 0x0004, {935});
        set32(t, 0x0052, {866, -500, 1000});
        // The set-point code sits in the high byte (105); the low byte 0x44 plays no part in the
        // figures checked.
        t->setRegister(0x2000, static_cast<quint16>(105 << 8 | 0x44));
        clearRequests();
        return t;
    }
};

TEST_F(MeasuresTest, TarvThreePhaseTurn) {
    tarvWithValues(true);
    tarvTurn();
    // Nine requests, all with function 4, in the order the turn reads them. Each 32-bit figure
    // takes two registers, so three of them take six.
    EXPECT_EQ(requests(),
              QStringList({trace(4, 0x0040, 6), trace(4, 0x004C, 6), trace(4, 0x0046, 6),
                           trace(4, 0x2100, 3), trace(4, 0x0012, 2), trace(4, 0x202A, 1),
                           trace(4, 0x0058, 6), trace(4, 0x0052, 6), trace(4, 0x2000, 1)}));
    const FamilyData& d = TarvData;
    // Voltages are in tenths: 2305 gives 230.5 and -1 gives -0.1.
    EXPECT_FLOAT_EQ(d.VoltageLN[0], 230.5F);
    EXPECT_FLOAT_EQ(d.VoltageLN[1], 229.4F);
    EXPECT_FLOAT_EQ(d.VoltageLN[2], -0.1F);
    EXPECT_FLOAT_EQ(d.VoltageLL[2], 400.5F);
    // Halves go to the even hundredth.
    EXPECT_FLOAT_EQ(d.Current[0], 12.34F);
    EXPECT_FLOAT_EQ(d.Current[1], 12.36F);
    EXPECT_FLOAT_EQ(d.Current[2], 0.01F);
    EXPECT_FLOAT_EQ(d.Overload[0], 40.0F);  // the low byte only
    EXPECT_FLOAT_EQ(d.Overload[1], 51.0F);
    EXPECT_FLOAT_EQ(d.Overload[2], 255.0F);
    // On the Tarv the reactive power delta is scaled: -1000 gives -1.0. The Nesk keeps -1000 as it
    // is.
    EXPECT_FLOAT_EQ(d.DeltaKvar, -1.0F);
    EXPECT_FLOAT_EQ(d.Temperature, -5.5F);
    EXPECT_FLOAT_EQ(d.SinPhi[1], 0.87F);
    // Cosines are in thousandths: 866 gives 0.87. The angle is the arc cosine, with the sign of
    // the sin phi of the same entry, so 866 with a sin of 500 gives 30.
    EXPECT_FLOAT_EQ(d.CosPhi[0], 0.87F);
    EXPECT_FLOAT_EQ(d.CosPhi[1], -0.5F);
    EXPECT_FLOAT_EQ(d.CosPhi[2], 1.0F);
    EXPECT_EQ(d.Angle[0], 30);
    EXPECT_EQ(d.Angle[1], 120);
    EXPECT_EQ(d.Angle[2], 0);
    EXPECT_FLOAT_EQ(d.SetpointCode, 105.0F);
    EXPECT_EQ(d.SetpointAngle, -18);
    EXPECT_EQ(TarvTurns.MeasureTurn, 0);
}

TEST_F(MeasuresTest, TarvSinglePhaseTurnReadsTheSinglePhaseRegisters) {
    tarvWithValues(false);
    // Nonzero figures show that a single-phase read leaves entries 1 and 2 as they were.
    TarvData.Current = {9, 9, 9};
    tarvTurn();
    EXPECT_EQ(requests(),
              QStringList({trace(4, 0x0040, 6), trace(4, 0x004C, 6), trace(4, 0x0008, 2),
                           trace(4, 0x2100, 3), trace(4, 0x0012, 2), trace(4, 0x202A, 1),
                           trace(4, 0x0002, 2), trace(4, 0x0004, 2), trace(4, 0x2000, 1)}));
    EXPECT_FLOAT_EQ(TarvData.Current[0], 12.34F);
    EXPECT_FLOAT_EQ(TarvData.Current[1], 9.0F);
    // A sin phi of -100 thousandths is negative, so the angle from the cos phi comes out negative:
    // -20.
    EXPECT_FLOAT_EQ(TarvData.SinPhi[0], -0.1F);
    EXPECT_FLOAT_EQ(TarvData.CosPhi[0], 0.94F);  // 0.935, half to even
    EXPECT_EQ(TarvData.Angle[0], -20);           // arc cosine of 0.94 = 19.95, capacitive
}

// With neither current code set, the current, sin phi and cos phi reads drop out of the turn. Six
// requests are left, and the cos phi and angle keep their earlier figures.
TEST_F(MeasuresTest, TarvWithoutACurrentCodeSkipsCurrentSinAndCos) {
    tarvWithValues(false);
    TarvData.SinglePhaseCurrent = false;
    TarvData.CosPhi[0] = 0.5F;
    tarvTurn();
    EXPECT_EQ(requests().size(), 6);
    EXPECT_FALSE(requests().join(' ').contains(QStringLiteral("1.4.8.")));
    EXPECT_FLOAT_EQ(TarvData.CosPhi[0], 0.5F);
    EXPECT_EQ(TarvData.Angle[0], 0);
}

TEST_F(MeasuresTest, NeskTurnWithAnIdleSecondTurn) {
    // Captures the log lines, so the test can check that each step of the turn was logged.
    LogCapture log;
    sim::SimController* n = connect(Family::Nesk);
    set32(n, 0x002A, {2305});
    set32(n, 0x0006, {12345});
    // Overload 0x0140 gives the low byte 0x40, which is 64.
    n->setRegister(0x2005, 0x0140);
    set32(n, 0x0008, {-1000});
    set32(n, 0x000E, {-7});
    n->setRegister(0x200B, static_cast<quint16>(-436));
    n->setRegister(0x2001, 900);
    n->setRegister(0x200C, 0x1295);  // the low byte
    set32(n, 0x000A, {94});
    clearRequests();
    neskTurn();
    EXPECT_EQ(requests(),
              QStringList({trace(4, 0x002A, 2), trace(4, 0x0006, 2), trace(4, 0x2005, 1),
                           trace(4, 0x0008, 2), trace(4, 0x000E, 2), trace(4, 0x200B, 1),
                           trace(4, 0x2001, 1), trace(4, 0x200C, 1), trace(4, 0x000A, 2)}));
    const FamilyData& d = NeskData;
    EXPECT_FLOAT_EQ(d.VoltageLN[0], 230.5F);
    EXPECT_FLOAT_EQ(d.Current[0], 12.34F);
    EXPECT_FLOAT_EQ(d.Overload[0], 64.0F);
    // The Nesk delta and temperature are taken unscaled, unlike the Tarv's.
    EXPECT_FLOAT_EQ(d.DeltaKvar, -1000.0F);
    EXPECT_FLOAT_EQ(d.Temperature, -7.0F);
    // A sin phi of -436 thousandths gives -0.44, which makes the angle of 0.9 negative.
    EXPECT_FLOAT_EQ(d.SinPhi[0], -0.44F);
    EXPECT_FLOAT_EQ(d.CosPhi[0], 0.9F);
    EXPECT_EQ(d.Angle[0], -26);  // arc cosine of 0.9 = 25.84
    EXPECT_FLOAT_EQ(d.SetpointCode, 149.0F);
    EXPECT_EQ(d.SetpointAngle, -59);  // (200 - 149) / 100 = 0.51: 59.34 degrees
    EXPECT_FLOAT_EQ(d.WeekPf, 94.0F);
    // Nesk fills entry 0 only.
    EXPECT_FLOAT_EQ(d.Current[1], 0.0F);
    EXPECT_FLOAT_EQ(d.VoltageLL[0], 0.0F);
    QStringList turns;
    // One log line for each call, numbered by its step within the turn.
    for (int i = 0; i <= 10; ++i) {
        turns << QStringLiteral("[LeggoDev_MisureBase_Nesk] ") + QString::number(i);
    }
    EXPECT_EQ(log.lines("[LeggoDev_MisureBase_Nesk]"), turns);
    EXPECT_TRUE(log.contains(QStringLiteral("[LeggoMis_WeekPowerFactor_Nesk]")));
}

// A failed read leaves every measure unknown, the set-point and the weekly power factor too: a
// figure of an earlier read is no figure of the controller now.
TEST_F(MeasuresTest, FailedReadsZeroTheMeasuresAndLeaveSetpointAndWeeklyPowerFactorUnknown) {
    for (const bool threePhase : {true, false}) {
        SCOPED_TRACE(threePhase);
        // Cleared on every pass, so the single-phase pass doesn't start with figures the
        // three-phase pass left behind.
        TarvData = {};
        sim::SimController* t = tarvWithValues(threePhase);
        // A good turn first, so that the zeroing done by the failing turn shows.
        tarvTurn();
        TarvData.SinPhi[0] = -0.1F;  // sin phi failed in the turn before
        // Preset, so the single-phase pass can show that entry 1 is left untouched.
        TarvData.CosPhi[1] = -0.5F;
        t->addFault(failingFunction(4));
        tarvTurn();
        const FamilyData& d = TarvData;
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(d.VoltageLN[k], 0.0F);
            EXPECT_FLOAT_EQ(d.VoltageLL[k], 0.0F);
            EXPECT_FLOAT_EQ(d.Current[k], 0.0F);
            EXPECT_FLOAT_EQ(d.Overload[k], 0.0F);
        }
        EXPECT_FLOAT_EQ(d.DeltaKvar, 0.0F);
        EXPECT_FLOAT_EQ(d.Temperature, 0.0F);
        EXPECT_FALSE(d.SetpointRead);
        // A failed cos phi is 0. Its arc cosine is 90, which stays positive when the sin phi is 0
        // or positive.
        EXPECT_FLOAT_EQ(d.CosPhi[0], 0.0F);
        if (threePhase) {
            // The sin phis failed too: 90 degrees, inductive.
            EXPECT_EQ(d.Angle[0], 90);
            EXPECT_EQ(d.Angle[1], 90);
        } else {
            // Only entry 0 of sin and cos phi is touched by a single-phase read.
            EXPECT_FLOAT_EQ(d.SinPhi[0], 0.0F);
            EXPECT_FLOAT_EQ(d.CosPhi[1], -0.5F);
            EXPECT_EQ(d.Angle[0], 90);
        }
    }

    // A good Nesk turn first stores a set-point and a weekly figure, which the failing turn must
    // clear.
    sim::SimController* n = connect(Family::Nesk);
    n->setRegister(0x200C, 95);
    set32(n, 0x000A, {93});
    neskTurn();
    n->addFault(failingFunction(4));
    NeskData.SinPhi[0] = -0.5F;
    for (int turn = 0; turn < 7; ++turn) {
        LeggoDev_MisureBase_Nesk();  // up to the sin phi, which fails to 0
    }
    // Set again after the failing sin phi step has put 0 there. The cos phi step that follows then
    // finds a negative sin phi, so the failed cos phi of 0 gives -90.
    NeskData.SinPhi[0] = -0.5F;
    for (int turn = 7; turn < 11; ++turn) {
        LeggoDev_MisureBase_Nesk();
    }
    EXPECT_FLOAT_EQ(NeskData.CosPhi[0], 0.0F);
    EXPECT_EQ(NeskData.Angle[0], -90);
    EXPECT_FALSE(NeskData.SetpointRead);
    EXPECT_FLOAT_EQ(NeskData.WeekPf, 0.0F);
    // The weekly figure is marked as not read, which a bare 0 couldn't tell apart from a read of
    // 0.
    EXPECT_FALSE(MeasureRead(NeskData, FamilyMeasure::WeekPf));
    EXPECT_FLOAT_EQ(NeskData.VoltageLN[0], 0.0F);
}

// The cosine and sine as the controller's registers hold them, in thousandths, with the expected
// angle in whole degrees.
struct AngleCase {
    int cosThousandths, sinThousandths;
    int angle;
};

const AngleCase kAngles[] = {
    {866, 500, 30},
    {866, -100, -30},
    {-500, 870, 120},
    {1000, 0, 0},
    {0, 0, 90},
    // Outside -1..1 the device's value is held at the ends.
    {1500, 0, 0},
    {-1500, 0, 180},
    {-2000, -100, -180},
    // A sin phi that rounds to -0.00 is not capacitive.
    {500, -4, 60},
};

// The sin phi is read before the cos phi, because the angle is worked out at the cos phi step from
// the sin phi already stored.
TEST_F(MeasuresTest, AnglesFromCosPhiWithTheSignOfSinPhi) {
    sim::SimController* n = connect(Family::Nesk);
    for (const AngleCase& c : kAngles) {
        SCOPED_TRACE(testing::Message() << c.cosThousandths << " " << c.sinThousandths);
        // The 16-bit cast stores negative thousandths as two's complement.
        n->setRegister(0x200B, static_cast<quint16>(c.sinThousandths));
        n->setRegister(0x2001, static_cast<quint16>(c.cosThousandths));
        LeggoMis_Senfi_Nesk();
        LeggoMis_Cosfi_Nesk();
        EXPECT_EQ(NeskData.Angle[0], c.angle);
    }
}

struct SetpointCase {
    int code, angle;
};

// Every pair fits an angle of the arc cosine of 1 - |code - 100| / 100, positive below 100 and
// negative above. For example 105 gives arccos 0.95 = 18.19, so -18, and 255 gives arccos -0.55 =
// 123.4, so -123.
const SetpointCase kSetpoints[] = {{95, 18},   {105, -18}, {100, 0},   {50, 60},
                                   {150, -60}, {0, 90},    {200, -90}, {255, -123}};

TEST_F(MeasuresTest, SetpointCodeGivesItsAngle) {
    sim::SimController* t = connect(Family::Tarv);
    for (const SetpointCase& c : kSetpoints) {
        SCOPED_TRACE(c.code);
        // The code goes in the high byte with a zero low byte, and only the set-point reader is
        // called, not a whole turn.
        t->setRegister(0x2000, static_cast<quint16>(c.code << 8));
        LeggoMis_AngoloImpostato_Tarv();
        EXPECT_FLOAT_EQ(TarvData.SetpointCode, static_cast<float>(c.code));
        EXPECT_EQ(TarvData.SetpointAngle, c.angle);
    }
}

}  // namespace
}  // namespace pelm::test
