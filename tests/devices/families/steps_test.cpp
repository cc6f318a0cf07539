// The Tarv and Nesk step readers against the simulated controllers: states, the rotation of
// counters, times and powers, the step weights and the switching-measure log.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

#include "devices/families/FamilyLive.h"
#include "devices/families/FamilySteps.h"
#include "devices/families/FamilyTurns.h"
#include "devices/main/Nominali.h"
#include "state/ControllerFigures.h"
#include "support/LogCapture.h"

namespace pelm::test {
namespace {

using sim::Family;

class StepsTest : public FamilyLive {
  protected:
    // Values of 32 bits, one per step from step 1 on.
    static void setSteps32(sim::SimController* c, quint16 reg, const std::vector<qint32>& v) {
        for (size_t i = 0; i < v.size(); ++i) {
            c->setRegister32(static_cast<quint16>(reg + 2 * i), static_cast<quint32>(v[i]));
        }
    }
};

TEST_F(StepsTest, TarvStateBytesOnePerStep) {
    sim::SimController* tarv = connect(Family::Tarv);
    const std::vector<quint8> states{0, 1, 2, 3, 7, 0xFF};
    for (size_t i = 0; i < 32; ++i) {
        tarv->setStepState(static_cast<int>(i), i < states.size() ? states[i] : 2);
    }
    LeggoDev_StepStato_Tarv();
    EXPECT_EQ(requests(), QStringList({trace(4, 0x1000, 16)}));
    for (size_t i = 0; i < 32; ++i) {
        const quint8 state = i < states.size() ? states[i] : 2;
        EXPECT_EQ(TarvData.Steps[i].State, state) << i;
        EXPECT_EQ(TarvData.Steps[i].Available, state != 2) << i;
        EXPECT_EQ(ReadState(TarvData.Steps[i]), std::optional<uint8_t>(state)) << i;
    }
    EXPECT_FALSE(TarvTurns.UpperStepsUsed);

    tarv->setStepState(31, 0);
    LeggoDev_StepStato_Tarv();
    EXPECT_TRUE(TarvTurns.UpperStepsUsed);

    // A failed read still judges the upper steps from the states before it, but leaves every
    // state unknown: none is shown or switched from.
    tarv->setStepState(31, 2);
    tarv->addFault(failing(0x1000).forTimes(1));
    LeggoDev_StepStato_Tarv();
    EXPECT_EQ(TarvData.Steps[31].State, 0);
    EXPECT_TRUE(TarvTurns.UpperStepsUsed);
    for (size_t i = 0; i < 32; ++i) {
        EXPECT_EQ(ReadState(TarvData.Steps[i]), std::nullopt) << i;
    }
}

TEST_F(StepsTest, NeskStatesFromTheThreeBitmaps) {
    sim::SimController* nesk = connect(Family::Nesk, 12, 4);
    nesk->setRegisters(0x20D0, {0x0005, 0x0007, 0x000F, 0xFFFF});
    LeggoDev_StepStato_Nesk();
    EXPECT_EQ(requests(), QStringList({trace(4, 0x20D0, 4)}));
    const uint8_t expected[] = {1, 3, 1, 0};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(NeskData.Steps[i].State, expected[i]) << i;
        EXPECT_TRUE(NeskData.Steps[i].Available) << i;
    }
    EXPECT_EQ(NeskData.Steps[4].State, 0);  // beyond the steps in use

    nesk->setRegisters(0x20D0, {0x0000, 0x0000, 0x0001});
    LeggoDev_StepStato_Nesk();
    EXPECT_EQ(NeskData.Steps[0].State, 0);
    EXPECT_EQ(NeskData.Steps[1].State, 2);
    EXPECT_FALSE(NeskData.Steps[1].Available);
    EXPECT_EQ(ReadState(NeskData.Steps[1]), std::optional<uint8_t>(2));

    // A failed read leaves the states of the steps in use unknown.
    nesk->addFault(failing(0x20D0).forTimes(1));
    LeggoDev_StepStato_Nesk();
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ReadState(NeskData.Steps[i]), std::nullopt) << i;
    }
}

TEST_F(StepsTest, StepInformationTurnsThroughCountersTimesPowersAndAnIdleCall) {
    LogCapture log;
    sim::SimController* tarv = connect(Family::Tarv);
    for (int i = 0; i < 32; ++i) {
        tarv->setStepState(i, 2);
    }
    tarv->setStepState(0, 1);
    LeggoDev_StepStato_Tarv();
    setSteps32(tarv, 0x1100, {123456, -5});
    setSteps32(tarv, 0x1200, {45296, 59});
    setSteps32(tarv, 0x1300, {2500, 1234});
    clearRequests();
    for (int call = 0; call < 5; ++call) {
        LeggoDev_StepInfo_Tarv();
    }
    // Steps 17 to 32 are not available: the upper blocks are never read.
    EXPECT_EQ(requests(), QStringList({trace(4, 0x1100, 32), trace(4, 0x1200, 32),
                                       trace(4, 0x1300, 32), trace(4, 0x1100, 32)}));
    EXPECT_EQ(log.lines("[LeggoDev_StepInfo_Tarv]"),
              QStringList({"[LeggoDev_StepInfo_Tarv] 0", "[LeggoDev_StepInfo_Tarv] 1",
                           "[LeggoDev_StepInfo_Tarv] 2", "[LeggoDev_StepInfo_Tarv] 3",
                           "[LeggoDev_StepInfo_Tarv] 0"}));
    const StepRecord& s = TarvData.Steps[0];
    EXPECT_EQ(s.Count, 123456);
    EXPECT_EQ(TarvData.Steps[1].Count, -5);
    EXPECT_EQ(s.Seconds, 45296);
    EXPECT_EQ(s.Hours, 12);
    EXPECT_EQ(s.Minutes, 34);
    EXPECT_EQ(s.TimeText, QStringLiteral("012:34"));
    EXPECT_EQ(TarvData.Steps[1].TimeText, QStringLiteral("000:00"));
    EXPECT_EQ(s.Power, 2500);
    EXPECT_EQ(TarvData.Steps[1].Power, 1234);
}

TEST_F(StepsTest, TarvUpperBlocksWhileAnUpperStepIsAvailable) {
    sim::SimController* tarv = connect(Family::Tarv, 0, 20);
    LeggoDev_StepStato_Tarv();
    ASSERT_TRUE(TarvTurns.UpperStepsUsed);
    std::vector<qint32> counters(32);
    for (int i = 0; i < 32; ++i) {
        counters[static_cast<size_t>(i)] = 1000 + i;
    }
    setSteps32(tarv, 0x1100, counters);
    // The first block fails; the second is read all the same.
    tarv->addFault(failing(0x1100).forTimes(1));
    clearRequests();
    LeggoDev_StepContatori_Tarv();
    EXPECT_EQ(requests(), QStringList({trace(4, 0x1100, 32), trace(4, 0x1120, 32)}));
    EXPECT_EQ(TarvData.Steps[0].Count, 0);
    EXPECT_EQ(TarvData.Steps[16].Count, 1016);
    EXPECT_EQ(TarvData.Steps[31].Count, 1031);

    LeggoDev_StepTempi_Tarv();
    LeggoDev_StepKvar_Tarv();
    EXPECT_EQ(requests().mid(2), QStringList({trace(4, 0x1200, 32), trace(4, 0x1220, 32),
                                              trace(4, 0x1300, 32), trace(4, 0x1320, 32)}));
}

struct NeskBlockCase {
    int model, stepsInUse;
    int counterRegs, timeRegs;
    int stepsTaken;
};

const NeskBlockCase kNeskBlocks[] = {
    {12, 5, 8, 16, 5},
    {13, 8, 8, 16, 8},
    {14, 14, 14, 28, 14},
    // More steps in use than the block holds: only the block's steps are taken.
    {13, 12, 8, 16, 8},
    {14, 20, 14, 28, 14},
};

TEST_F(StepsTest, NeskBlocksFollowTheModelAndNeverReachPastThem) {
    for (const NeskBlockCase& c : kNeskBlocks) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << ", " << c.stepsInUse);
        NeskData = {};
        sim::SimController* nesk = connect(Family::Nesk, c.model, c.model == 14 ? 14 : 8);
        InstrumentTable[1].StepsInUse = static_cast<uint8_t>(c.stepsInUse);
        for (int i = 0; i < 32; ++i) {
            nesk->setRegister(static_cast<quint16>(0x2020 + i), static_cast<quint16>(-(i + 1)));
            nesk->setRegister32(static_cast<quint16>(0x0200 + 2 * i),
                                static_cast<quint32>(754 + i));
            nesk->setRegister32(static_cast<quint16>(0x0400 + 2 * i),
                                static_cast<quint32>(100 * (i + 1)));
        }
        LeggoDev_StepContatori_Nesk();
        LeggoDev_StepTempi_Nesk();
        LeggoDev_StepKvar_Nesk();
        EXPECT_EQ(requests(),
                  QStringList({trace(4, 0x2020, c.counterRegs), trace(4, 0x0200, c.timeRegs),
                               trace(4, 0x0400, c.timeRegs)}));
        for (int i = 0; i < 32; ++i) {
            const StepRecord& s = NeskData.Steps[static_cast<size_t>(i)];
            const bool taken = i < c.stepsTaken;
            EXPECT_EQ(s.Count, taken ? -(i + 1) : 0) << i;
            EXPECT_EQ(s.Seconds, taken ? (754 + i) * 60 : 0) << i;
            EXPECT_EQ(s.Power, taken ? 100 * (i + 1) : 0) << i;
        }
        EXPECT_EQ(NeskData.Steps[0].TimeText, QStringLiteral("012:34"));
    }
}

// A Nesk counts minutes: a count whose seconds leave the 32-bit range shows as the largest time
// of its sign.
TEST_F(StepsTest, NeskTimesBeyondTheSecondsRangeSaturate) {
    sim::SimController* nesk = connect(Family::Nesk, 12, 8);
    InstrumentTable[1].StepsInUse = 3;
    nesk->setRegister32(0x0200, 0x7FFFFFFFU);
    nesk->setRegister32(0x0202, 0x80000000U);
    nesk->setRegister32(0x0204, 35791394U);  // the largest count that fits
    LeggoDev_StepTempi_Nesk();
    EXPECT_EQ(NeskData.Steps[0].Seconds, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(NeskData.Steps[1].Seconds, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(NeskData.Steps[2].Seconds, 35791394 * 60);
}

// Coming on line again starts the family record afresh: until its first weighing round has
// closed, a rescan keeps the nominal power instead of writing the empty total into it.
TEST_F(StepsTest, TheNominalPowerWaitsForTheFirstWeighingRoundAfterComingOnLine) {
    sim::SimController* tarv = connect(Family::Tarv, 0, 12);
    LeggoDev_StepStato_Tarv();
    tarv->parameters().set(2, 0, 7, 2500);
    tarv->parameters().set(3, 5, 1, 3);
    for (int call = 1; call <= 32; ++call) {
        LeggoDev_PesoStep_Tarv();
    }
    CalcolaNominali(1);
    const std::optional<int32_t> nominalRead = InstrumentTable[1].NominalPower;
    ASSERT_TRUE(nominalRead.has_value());
    const int32_t nominal = *nominalRead;
    ASSERT_GT(nominal, 0);

    ForgetControllerFigures();  // as going on line renews them
    BeginFamilyInstrument();    // on line again
    EXPECT_FLOAT_EQ(TarvData.TotalKvar, 0.0F);
    CalcolaNominali(1);
    EXPECT_EQ(InstrumentTable[1].NominalPower, nominal);

    tarv->parameters().set(3, 5, 1, 5);
    LeggoDev_StepStato_Tarv();
    for (int call = 1; call <= 32; ++call) {
        LeggoDev_PesoStep_Tarv();
    }
    CalcolaNominali(1);
    EXPECT_GT(InstrumentTable[1].NominalPower, nominal);
}

TEST_F(StepsTest, FendraUsersBelowAdvancedSeeTheNominalStepPower) {
    sim::SimController* tarv = connect(Family::Tarv);
    CustomSettings.ComName = CustomSettings.FendraComName;
    TarvData.BasePower = 2500;
    TarvData.Steps[0].Weight = 3;
    setSteps32(tarv, 0x1300, {1111});
    LeggoDev_StepKvar_Tarv();
    EXPECT_EQ(TarvData.Steps[0].Power, 7500);

    AdvancedLogin = true;
    LeggoDev_StepKvar_Tarv();
    EXPECT_EQ(TarvData.Steps[0].Power, 1111);

    // Another company: the device's value at any level.
    AdvancedLogin = false;
    CustomSettings.ComName = QStringLiteral("Other");
    setSteps32(tarv, 0x1300, {2222});
    LeggoDev_StepKvar_Tarv();
    EXPECT_EQ(TarvData.Steps[0].Power, 2222);

    // A failed read computes nothing, in the edition too.
    CustomSettings.ComName = CustomSettings.FendraComName;
    tarv->addFault(failing(0x1300).forTimes(1));
    LeggoDev_StepKvar_Tarv();
    EXPECT_EQ(TarvData.Steps[0].Power, 2222);
}

// The base step power is an unsigned 32-bit parameter in both families, and the nominal step
// power that the Fendra edition shows, weight x base power, outgrows 32 bits.
TEST_F(StepsTest, TheBasePowerIsUnsignedAndTheNominalStepPowerWide) {
    constexpr qint64 kBase = 0xFFFFFFF0LL;
    struct Case {
        Family family;
        int model;
        void (*weigh)();
        void (*powers)();
        FamilyData& record;
    };
    const Case cases[] = {
        {Family::Tarv, 0, &LeggoDev_PesoStep_Tarv, &LeggoDev_StepKvar_Tarv, TarvData},
        {Family::Nesk, 12, &LeggoDev_PesoStep_Nesk, &LeggoDev_StepKvar_Nesk, NeskData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        CustomSettings.ComName = CustomSettings.FendraComName;
        sim::SimController* device = connect(c.family, c.model, 5);
        const bool tarv = c.family == Family::Tarv;
        device->parameters().set(tarv ? 2 : 0, 0, tarv ? 7 : 6, kBase);
        device->parameters().set(tarv ? 3 : 0, tarv ? 1 : 0, tarv ? 1 : 11, tarv ? 200 : 32);
        c.weigh();
        EXPECT_EQ(static_cast<qint64>(c.record.BasePower), kBase);
        c.powers();
        EXPECT_EQ(static_cast<qint64>(c.record.Steps[0].Power), (tarv ? 200 : 32) * kBase);
    }
}

QStringList tarvWeightRequests(int step) {
    return {trace(6, 0x5000, 2),    trace(6, 0x5002, 7), trace(4, 0x5004, 2), trace(6, 0x5000, 3),
            trace(6, 0x5001, step), trace(6, 0x5002, 1), trace(4, 0x5004, 1)};
}

TEST_F(StepsTest, TarvWeighsOneStepPerCallAndTotalsTheBank) {
    sim::SimController* tarv = connect(Family::Tarv, 0, 12);
    LeggoDev_StepStato_Tarv();  // steps 1 to 12 available
    tarv->parameters().set(2, 0, 7, 2500);
    tarv->parameters().set(3, 5, 1, 0x0103);  // the weight is the low byte
    tarv->parameters().set(3, 20, 1, 7);      // not available: not summed
    clearRequests();
    installation.clock.sleeps.clear();
    LeggoDev_PesoStep_Tarv();
    EXPECT_EQ(requests(), tarvWeightRequests(1));
    EXPECT_EQ(installation.clock.sleeps, std::vector<qint64>(6, 10));
    EXPECT_EQ(TarvData.BasePower, 2500);
    EXPECT_EQ(TarvTurns.WeightTurn, 1);

    for (int call = 2; call <= 32; ++call) {
        LeggoDev_PesoStep_Tarv();
    }
    EXPECT_EQ(TarvData.Steps[4].Weight, 3);
    EXPECT_EQ(TarvData.Steps[19].Weight, 7);
    EXPECT_EQ(TarvData.WeightSum, 11 + 3);
    EXPECT_FLOAT_EQ(TarvData.TotalKvar, 14 * 25.0F);

    // The next round starts the sum again at step 1.
    LeggoDev_PesoStep_Tarv();
    EXPECT_EQ(TarvTurns.WeightTurn, 1);
    EXPECT_EQ(TarvData.WeightSum, 1);
    EXPECT_FLOAT_EQ(TarvData.TotalKvar, 14 * 25.0F);
}

TEST_F(StepsTest, TarvWeightStopsAtTheFirstFailure) {
    sim::SimController* tarv = connect(Family::Tarv, 0, 12);
    LeggoDev_StepStato_Tarv();
    // Failing before the step is chosen: the turn does not move.
    tarv->addFault(failing(0x5002).forTimes(1));
    clearRequests();
    LeggoDev_PesoStep_Tarv();
    EXPECT_EQ(requests(), tarvWeightRequests(1).mid(0, 2));
    EXPECT_EQ(TarvTurns.WeightTurn, 0);

    // Failing after it: the turn moved on and the step is missing from this round's sum.
    tarv->addFault(failing(0x5001).forTimes(1));
    LeggoDev_PesoStep_Tarv();
    EXPECT_EQ(TarvTurns.WeightTurn, 1);
    EXPECT_EQ(TarvData.WeightSum, 0);
    LeggoDev_PesoStep_Tarv();
    EXPECT_EQ(TarvTurns.WeightTurn, 2);
    EXPECT_EQ(TarvData.WeightSum, 1);
}

// A round with a weight unread totals only part of the bank: no total is taken from it, and the
// next whole round gives the bank's.
TEST_F(StepsTest, ARoundWithAWeightUnreadGivesNoTotal) {
    sim::SimController* tarv = connect(Family::Tarv, 0, 12);
    LeggoDev_StepStato_Tarv();  // steps 1 to 12 available
    tarv->parameters().set(2, 0, 7, 2500);
    tarv->parameters().set(3, 5, 1, 3);
    tarv->addFault(failing(0x5001).forTimes(1));  // step 1's weight
    for (int call = 1; call <= 32; ++call) {
        LeggoDev_PesoStep_Tarv();
    }
    ASSERT_EQ(TarvTurns.WeightTurn, 32);
    EXPECT_FALSE(TarvData.TotalKvarKnown);
    EXPECT_FLOAT_EQ(TarvData.TotalKvar, 0.0F);
    for (int call = 1; call <= 32; ++call) {
        LeggoDev_PesoStep_Tarv();
    }
    EXPECT_TRUE(TarvData.TotalKvarKnown);
    EXPECT_FLOAT_EQ(TarvData.TotalKvar, 14 * 25.0F);
}

TEST_F(StepsTest, NeskWeighsThroughItsParameters) {
    sim::SimController* nesk = connect(Family::Nesk, 12, 5);
    LeggoDev_StepStato_Nesk();
    nesk->parameters().set(0, 0, 6, 70000);  // two registers
    nesk->parameters().set(0, 0, 12, 40);    // step 2: above 32, taken as 0
    nesk->parameters().set(0, 0, 13, 32);
    clearRequests();
    LeggoDev_PesoStep_Nesk();
    EXPECT_EQ(requests(),
              QStringList({trace(6, 0x5000, 0), trace(6, 0x5002, 6), trace(4, 0x5004, 2),
                           trace(6, 0x5000, 0), trace(6, 0x5002, 11), trace(4, 0x5004, 1)}));
    EXPECT_EQ(NeskData.BasePower, 70000);
    for (int call = 2; call <= 5; ++call) {
        LeggoDev_PesoStep_Nesk();
    }
    EXPECT_EQ(NeskData.Steps[1].Weight, 0);
    EXPECT_EQ(NeskData.Steps[2].Weight, 32);
    EXPECT_EQ(NeskData.WeightSum, 1 + 0 + 32 + 1 + 1);
    EXPECT_FLOAT_EQ(NeskData.TotalKvar, 35 * 700.0F);
    LeggoDev_PesoStep_Nesk();
    EXPECT_EQ(NeskTurns.WeightTurn, 1);

    // A failed base power stops before the turn moves.
    nesk->addFault(failing(0x5004).forTimes(1));
    LeggoDev_PesoStep_Nesk();
    EXPECT_EQ(NeskTurns.WeightTurn, 1);
}

TEST_F(StepsTest, SwitchingMeasuresOfMarkedStepsReachTheLogOnTheirThirdReading) {
    LogCapture log;
    sim::SimController* tarv = connect(Family::Tarv);
    setSteps32(tarv, 0x1A0A, {230, -12, 5000, 0, 7, -1, 99});
    StepInMarks[2] = StepSwitchMarks[2] = true;
    StepInMarks[5] = StepSwitchMarks[5] = true;

    RegistraMisureStep_Tarv();  // step 3 pass 1, step 6 pass 2
    EXPECT_EQ(requests(), QStringList({trace(4, 0x1A0A, 14), trace(4, 0x1A0A, 14)}));
    EXPECT_TRUE(log.measures().isEmpty());
    RegistraMisureStep_Tarv();  // step 3 pass 3 (logged), step 6 pass 1
    EXPECT_EQ(log.measures(), QStringList({"True;#3;3;230;-12;5000;0;7;-1;99;"}));
    EXPECT_FALSE(StepSwitchMarks[2]);
    EXPECT_FALSE(StepInMarks[2]);
    EXPECT_TRUE(StepSwitchMarks[5]);

    tarv->addFault(failing(0x1A0A));
    RegistraMisureStep_Tarv();  // step 6 pass 2
    RegistraMisureStep_Tarv();  // step 6 pass 3, failed
    EXPECT_EQ(log.measures().last(), QStringLiteral("False;#6;3;0;0;0;1;0;0;0;"));
    EXPECT_EQ(log.measures().size(), 2);
    EXPECT_FALSE(StepSwitchMarks[5]);
    EXPECT_FALSE(StepInMarks[5]);
    EXPECT_EQ(TarvTurns.SwitchLogPass, 0);

    clearRequests();
    RegistraMisureStep_Tarv();
    EXPECT_TRUE(requests().isEmpty());
}

}  // namespace
}  // namespace pelm::test
