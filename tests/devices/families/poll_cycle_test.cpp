// Whole Tarv and Nesk poll cycles as the main loop runs them against the simulated controllers:
// the requests of one cycle, the record after every rotation has come round, and a change of
// instrument.
#include <gtest/gtest.h>

#include "core/MainLoop.h"
#include "devices/families/FamilyLive.h"
#include "state/ControllerFigures.h"

namespace pelm::test {
namespace {

using sim::Family;

class PollCycleTest : public FamilyLive {
  protected:
    // Enough cycles for every rotation: measures (10, 11), step information (4), weights (32).
    static void fullTurn(void (*cycle)()) {
        for (int i = 0; i < 44; ++i) {
            cycle();
        }
    }

    static void set32(sim::SimController* c, quint16 reg, std::initializer_list<qint32> values) {
        for (const qint32 v : values) {
            c->setRegister32(reg, static_cast<quint32>(v));
            reg = static_cast<quint16>(reg + 2);
        }
    }
};

TEST_F(PollCycleTest, FirstTarvCycleAsksInTheCyclesOrder) {
    connect(Family::Tarv);
    CurrentInstrument.RefreshAll = true;
    CicloLettura_Tarv();
    EXPECT_EQ(requests(),
              QStringList({// wiring, alarm words, step states, counters
                           trace(4, 0x200E, 1), trace(4, 0x200D, 1), trace(4, 0x1400, 2),
                           trace(4, 0x1000, 16), trace(4, 0x1100, 32),
                           // first measure, status byte and temperature unit
                           trace(4, 0x0040, 6), "1.7.0.0", trace(6, 0x5000, 17),
                           trace(6, 0x5002, 1), trace(4, 0x5004, 1),
                           // base power and the weight of step 1
                           trace(6, 0x5000, 2), trace(6, 0x5002, 7), trace(4, 0x5004, 2),
                           trace(6, 0x5000, 3), trace(6, 0x5001, 1), trace(6, 0x5002, 1),
                           trace(4, 0x5004, 1)}));
}

TEST_F(PollCycleTest, FirstNeskCycleAsksInTheCyclesOrder) {
    connect(Family::Nesk, 13);
    CicloLettura_Nesk();
    const auto parameter = [](int n, int count) {
        return QStringList{trace(6, 0x5000, 0), trace(6, 0x5002, n), trace(4, 0x5004, count)};
    };
    QStringList expected = parameter(5, 1) + parameter(3, 1);
    expected << trace(4, 0x0016, 2) << trace(4, 0x20D0, 4) << trace(4, 0x2020, 8)
             << trace(4, 0x002A, 2) << "1.7.0.0";
    expected += parameter(6, 2) + parameter(11, 1);
    EXPECT_EQ(requests(), expected);
}

TEST_F(PollCycleTest, TarvRecordAfterAFullTurn) {
    sim::SimController* t = connect(Family::Tarv, 0, 18);
    t->setStepState(0, 1);
    t->setStepState(17, 3);
    t->setRegisters(0x1400, {0x0002, 0x0001});
    set32(t, 0x1100, {11, 12});
    set32(t, 0x1120, {117, 118});
    set32(t, 0x1200, {3600, 7260});
    set32(t, 0x1320, {0, 990});
    set32(t, 0x0040, {2301, 2302, 2303});
    set32(t, 0x0046, {5001, 5002, 5003});
    t->parameters().set(2, 0, 7, 1000);
    t->parameters().set(3, 18, 1, 4);
    t->setStatus(0x0A);  // manual, test
    fullTurn(&CicloLettura_Tarv);

    const FamilyData& d = TarvData;
    EXPECT_EQ(d.PhaseSetting, 7);
    EXPECT_TRUE(d.ThreePhaseCurrent);
    EXPECT_TRUE(d.Alarms[1]);
    EXPECT_TRUE(d.Alarms[18]);
    EXPECT_EQ(d.Steps[0].State, 1);
    EXPECT_EQ(d.Steps[17].State, 3);
    EXPECT_TRUE(TarvTurns.UpperStepsUsed);
    EXPECT_EQ(d.Steps[1].Count, 12);
    EXPECT_EQ(d.Steps[17].Count, 118);
    EXPECT_EQ(d.Steps[1].TimeText, QStringLiteral("002:01"));
    EXPECT_EQ(d.Steps[17].Power, 990);
    EXPECT_EQ(d.Steps[17].Weight, 4);
    EXPECT_FLOAT_EQ(d.TotalKvar, 210.0F);
    EXPECT_FLOAT_EQ(d.VoltageLN[2], 230.3F);
    EXPECT_FLOAT_EQ(d.Current[1], 5.0F);  // 5.002 to two decimals
    EXPECT_FLOAT_EQ(d.Temperature, 31.5F);
    EXPECT_FLOAT_EQ(d.SetpointCode, 95.0F);
    EXPECT_TRUE(DeviceStatus.Manual);
    EXPECT_TRUE(DeviceStatus.Test);
    EXPECT_FALSE(DeviceStatus.Automatic);
}

TEST_F(PollCycleTest, NeskRecordAfterAFullTurn) {
    sim::SimController* n = connect(Family::Nesk, 14, 10);
    n->setRegisters(0x20D0, {0x0201, 0x0001, 0x03FF});
    n->setRegister(0x2020 + 9, 77);
    set32(n, 0x0200 + 18, {754});
    set32(n, 0x0400 + 18, {3300});
    n->parameters().set(0, 0, 20, 2);  // step 10 weighs 2
    n->setRegisters(0x0016, {0x8000, 0x0000});
    n->setStatus(0x45);
    fullTurn(&CicloLettura_Nesk);

    const FamilyData& d = NeskData;
    EXPECT_EQ(d.Steps[0].State, 1);
    EXPECT_EQ(d.Steps[9].State, 3);
    EXPECT_EQ(d.Steps[9].Count, 77);
    EXPECT_EQ(d.Steps[9].TimeText, QStringLiteral("012:34"));
    EXPECT_EQ(d.Steps[9].Power, 3300);
    EXPECT_EQ(d.Steps[9].Weight, 2);
    EXPECT_FLOAT_EQ(d.TotalKvar, 11 * 25.0F);
    EXPECT_TRUE(d.Alarms[32]);
    EXPECT_FLOAT_EQ(d.WeekPf, 94.0F);
    EXPECT_FLOAT_EQ(d.VoltageLN[0], 230.0F);
    EXPECT_FLOAT_EQ(d.CosPhi[0], 0.92F);
    EXPECT_EQ(d.Angle[0], 23);
    EXPECT_FALSE(d.SequentialInsert);
    EXPECT_TRUE(DeviceStatus.Fahrenheit);
}

TEST_F(PollCycleTest, AnotherTarvGoingOnLineShowsNothingOfTheFirst) {
    sim::SimController* first = connect(Family::Tarv, 0, 24);
    for (int i = 0; i < 24; ++i) {
        first->setStepState(i, 1);
    }
    set32(first, 0x1100, {500, 501});
    set32(first, 0x1300, {4000, 4001});
    first->setRegisters(0x1400, {0xFFFF, 0xFFFF});
    first->parameters().set(2, 0, 7, 3000);
    first->setRegister(0x2000, 120 << 8);
    fullTurn(&CicloLettura_Tarv);
    ASSERT_FLOAT_EQ(TarvData.TotalKvar, 720.0F);
    ASSERT_EQ(TarvData.Steps[0].Count, 500);

    // The second Tarv, at slot 2, goes on line: four steps, nothing else set.
    sim::SimController* second = installation.add(2, Family::Tarv);
    InstrumentTable[2] = InstrumentTable[1];
    InstrumentTable[2].StepsInUse = 4;
    CurrentInstrument.Slot = 2;
    CurrentInstrument.RefreshAll = true;
    ForgetControllerFigures();  // as going on line renews them
    BeginFamilyInstrument();
    TarvData.CtPrimary = 800;  // as the nominal data of the new instrument leave it
    second->setRegister(0x2000, 0);
    CicloLettura_Tarv();

    const FamilyData& d = TarvData;
    EXPECT_EQ(d.CtPrimary, 800);
    EXPECT_FLOAT_EQ(d.TotalKvar, 0.0F);
    EXPECT_FLOAT_EQ(d.SetpointCode, 0.0F);
    EXPECT_EQ(d.Steps[0].Count, 0);  // counters come only with the next cycle
    EXPECT_EQ(d.Steps[0].Power, 0);
    EXPECT_EQ(d.Steps[1].Weight, 0);
    EXPECT_EQ(d.Steps[12].State, 2);
    EXPECT_FALSE(d.Alarms[1]);
    EXPECT_FALSE(d.Alarms[32]);
    EXPECT_EQ(d.WeightSum, 1);  // step 1 of the second one
    EXPECT_EQ(TarvTurns.WeightTurn, 1);
    EXPECT_EQ(TarvTurns.MeasureTurn, 1);
    EXPECT_FALSE(CurrentInstrument.RefreshAll);

    // Its own values arrive as the turns come round, the first one's never.
    fullTurn(&CicloLettura_Tarv);
    EXPECT_FLOAT_EQ(d.TotalKvar, 12 * 25.0F);
    EXPECT_EQ(d.Steps[23].Weight, 0);
    EXPECT_EQ(d.Steps[23].Count, 0);
}

}  // namespace
}  // namespace pelm::test
