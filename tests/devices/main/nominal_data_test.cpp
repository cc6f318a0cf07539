// The nominal data of each family read from simulated controllers through the device link,
// the parameter-window read and the voltage scale.
#include <gtest/gtest.h>

#include "devices/main/Nominali.h"
#include "sim/SimRegisterMap.h"
#include "support/SimInstallation.h"
#include "ui/main/Label.h"

namespace pelm {
namespace {

using sim::Family;

// Formats a recorded request as the simulator's traces do: slot, function, register and last
// figure, joined by dots and in decimal, so trace(1, 4, 0x2014, 1) is "1.4.8212.1". For reads
// (function 4) the last figure is the register count, and for writes (function 6) it is the value
// written.
QString trace(int slot, int function, int reg, int value) {
    return QStringLiteral("%1.%2.%3.%4").arg(slot).arg(function).arg(reg).arg(value);
}

// Each test gets a fresh simulated installation, while the instrument table and the Tarv and Nesk
// data are globals that the tests set or clear themselves.
class NominalTest : public ::testing::Test {
  protected:
    // A controller at the slot, known to the table as its family without a scan.
    sim::SimController* device(int slot, Family family, int model = 0) {
        sim::SimController* c = sim_.add(slot, family, model);
        // The family is written into the table so CalcolaNominali picks its reader without a scan:
        // Pelm models below 3 become type 1, later models type 2, Tarv type 3, and any other
        // family type 4.
        InstrumentTable[static_cast<size_t>(slot)].DeviceType =
            family == Family::Pelm ? (model >= 3 ? 2 : 1) : (family == Family::Tarv ? 3 : 4);
        return c;
    }
    InstrumentRecord& slot(int i) { return InstrumentTable[static_cast<size_t>(i)]; }

    test::SimInstallation sim_;
};

// One Pelm register set and the nominal figures expected from it. In the table the power is CT
// primary × full scale / 1000, times √3 unless phase-neutral, rounded half to even: 100 × 1000 ×
// √3 / 1000 = 173.2 gives 173, 101 × 500 / 1000 = 50.5 gives 50, and 103 × 500 / 1000 = 51.5 gives
// 52.
struct PelmCase {
    const char* name;
    // Register values written before the read: CT primary, connection type, rated voltage in
    // tenths of a kV, and the flags word.
    int ct, type, kvTenths, flags;
    int fullScale, power;
    bool phaseNeutral;
    // The rated voltage expected is kvTenths / 10, so 2001 gives 200.1.
    float ratedKv;
    // Flag bit 0 gives waveShift and bit 1 gives capLocked, as the rows with flags 1, 2 and 3
    // show.
    bool waveShift, capLocked;
};

// Connection types 1 and 3 expect phase-neutral. Type 4's full scale grows with the rated voltage,
// from 4000 at 3.4 and 20 kV to 32000 at 200.1 kV, while the other types fix it at 500 or 1000.
const PelmCase kPelmCases[] = {
    {"type 0", 100, 0, 4, 0, 1000, 173, false, 0.4F, false, false},
    {"type 1", 250, 1, 4, 0, 500, 125, true, 0.4F, false, false},
    {"type 1, half to even down", 101, 1, 4, 0, 500, 50, true, 0.4F, false, false},
    {"type 1, half to even up", 103, 1, 4, 0, 500, 52, true, 0.4F, false, false},
    {"type 2", 500, 2, 4, 1, 1000, 866, false, 0.4F, true, false},
    {"type 3", 500, 3, 4, 2, 1000, 866, true, 0.4F, false, true},
    {"type 4, 20 kV", 500, 4, 200, 3, 4000, 3464, false, 20.0F, true, true},
    {"type 4, 3.4 kV", 100, 4, 34, 0, 4000, 693, false, 3.4F, false, false},
    {"type 4, 60 kV", 100, 4, 600, 0, 8000, 1386, false, 60.0F, false, false},
    {"type 4, 100 kV", 100, 4, 1000, 0, 16000, 2771, false, 100.0F, false, false},
    {"type 4, 200 kV", 10, 4, 2000, 0, 24000, 416, false, 200.0F, false, false},
    {"type 4, largest", 65535, 4, 2001, 0, 32000, 3632212, false, 200.1F, false, false},
    // A negative flags word: bit 1 only.
    {"flags 0xFFFE", 100, 0, 4, 0xFFFE, 1000, 173, false, 0.4F, false, true},
};

TEST_F(NominalTest, PelmConnectionTypes) {
    sim::SimController* pelm = device(1, Family::Pelm, 1);
    for (const PelmCase& c : kPelmCases) {
        SCOPED_TRACE(c.name);
        // All four registers are set for every row, so no row leans on the one before it.
        pelm->setRegister(0x2014, static_cast<quint16>(c.ct));
        pelm->setRegister(0x200E, static_cast<quint16>(c.type));
        pelm->setRegister(0x2028, static_cast<quint16>(c.kvTenths));
        pelm->setRegister(0x2013, static_cast<quint16>(c.flags));
        // Set to the opposite of the expected value, so the check below passes only if the read
        // writes the flag.
        CurrentInstrument.PhaseNeutral = !c.phaseNeutral;
        CalcolaNominali(1);
        EXPECT_EQ(slot(1).CtPrimary, c.ct);
        EXPECT_EQ(slot(1).ConnectionType, c.type);
        EXPECT_EQ(slot(1).VoltageFullScale, c.fullScale);
        EXPECT_EQ(slot(1).NominalPower, c.power);
        EXPECT_EQ(CurrentInstrument.PhaseNeutral, c.phaseNeutral);
        // -1 stands for an unset RatedKv, which no row expects.
        EXPECT_FLOAT_EQ(slot(1).RatedKv.value_or(-1.0F), c.ratedKv);
        EXPECT_EQ(slot(1).VoltageWaveShift, c.waveShift);
        EXPECT_EQ(slot(1).CapSetpointLocked, c.capLocked);
    }
    // The first four requests are one-register reads of CT primary, type, rated voltage and flags,
    // in that order; the requests of later rows are not checked.
    EXPECT_EQ(sim_.engine.traces().mid(0, 4),
              QStringList({trace(1, 4, 0x2014, 1), trace(1, 4, 0x200E, 1), trace(1, 4, 0x2028, 1),
                           trace(1, 4, 0x2013, 1)}));
}

// Type 7 is none of types 0 to 4: the full scale falls back to 1000 and phase-neutral is cleared,
// but the nominal power set beforehand is left as it was.
TEST_F(NominalTest, AnUnknownPelmConnectionTypeKeepsTheNominalPower) {
    sim::SimController* pelm = device(1, Family::Pelm, 2);
    pelm->setRegister(0x200E, 7);
    slot(1).NominalPower = 4242;
    slot(1).VoltageFullScale = 500;
    CurrentInstrument.PhaseNeutral = true;
    CalcolaNominali(1);
    EXPECT_EQ(slot(1).VoltageFullScale, 1000);
    EXPECT_EQ(slot(1).NominalPower, 4242);
    EXPECT_FALSE(CurrentInstrument.PhaseNeutral);
}

// A silent Pelm gives no figure: each is left unknown, with whatever is reckoned from it, and
// nothing of what the record held before stands.
TEST_F(NominalTest, ASilentPelmLeavesItsNominalFiguresUnknown) {
    device(1, Family::Pelm, 1)->setSilent(true);
    // Every field is filled first, so each nullopt below shows that the read cleared it, not that
    // it was never set.
    slot(1).VoltageWaveShift = true;
    slot(1).CapSetpointLocked = true;
    slot(1).ConnectionType = 4;
    slot(1).CtPrimary = 300;
    slot(1).RatedKv = 11.0F;
    slot(1).VoltageFullScale = 16000;
    slot(1).NominalPower = 4242;
    CalcolaNominali(1);
    EXPECT_EQ(slot(1).CtPrimary, std::nullopt);
    EXPECT_EQ(slot(1).ConnectionType, std::nullopt);
    EXPECT_EQ(slot(1).VoltageFullScale, std::nullopt);
    EXPECT_EQ(slot(1).NominalPower, std::nullopt);
    EXPECT_EQ(slot(1).RatedKv, std::nullopt);
    EXPECT_EQ(slot(1).VoltageWaveShift, std::nullopt);
    EXPECT_EQ(slot(1).CapSetpointLocked, std::nullopt);
    // The failed request leaves QueryOk false.
    EXPECT_FALSE(QueryOk);
}

// One Tarv parameter set, applied over the simulator's power-on values, and the figures expected
// from it.
struct TarvCase {
    const char* name;
    std::vector<std::pair<int, int>> parameters;  // menu 2, submenu 0: parameter, value
    int ctPrimary, ctSecondary, ctRatio, fullScale;
    bool vtUsed;
    int vtRatio, vt2Ratio;
};

// At power-on the CT is 500/5, ratio 100, with a full scale of 400. The rows show the slot taking
// a set second primary (800) while the ratio stays 100, and parameter 2 at 0 giving a secondary of
// 1, so 150/1 gives 150. A second rated voltage is used from 100 up. Only the low byte of
// parameter 23 turns the transformers on, and their ratios are truncated: 20000/100 = 200, and
// 15000/110 = 136.36 gives 136.
const TarvCase kTarvCases[] = {
    {"power-on values", {}, 500, 5, 100, 400, false, 0, 0},
    {"no CT primaries at all", {{1, 0}, {20, 0}}, 0, 5, 0, 400, false, 0, 0},
    {"second CT primary", {{20, 800}}, 800, 5, 100, 400, false, 0, 0},
    {"secondary 1 A", {{2, 0}, {1, 150}}, 150, 1, 150, 400, false, 0, 0},
    {"second rated voltage 99", {{21, 99}}, 500, 5, 100, 400, false, 0, 0},
    {"second rated voltage 100", {{21, 100}}, 500, 5, 100, 100, false, 0, 0},
    {"transformers",
     {{23, 0x0101}, {24, 20000}, {25, 100}, {26, 15000}, {27, 110}},
     500,
     5,
     100,
     400,
     true,
     200,
     136},
    // A secondary of 0 gives a ratio of 0, and the read goes on to its end.
    {"transformer without secondary",
     {{23, 1}, {24, 20000}, {25, 0}, {26, 15000}, {27, 0}},
     500,
     5,
     100,
     400,
     true,
     0,
     0},
    {"transformer flag in the high byte only",
     {{23, 0x0100}, {24, 20000}, {25, 100}},
     500,
     5,
     100,
     400,
     false,
     0,
     0},
};

TEST_F(NominalTest, TarvParameters) {
    for (const TarvCase& c : kTarvCases) {
        SCOPED_TRACE(c.name);
        sim::SimController* tarv = device(1, Family::Tarv);
        for (const auto& [parameter, value] : c.parameters) {
            tarv->parameters().set(2, 0, parameter, value);
        }
        // Reset so that each row's figures come only from its own read.
        TarvData = {};
        CalcolaNominali(1);
        // A CT primary of 0 is none: no scale is drawn on it (0 stands for nothing here).
        EXPECT_EQ(slot(1).CtPrimary.value_or(0), c.ctPrimary);
        EXPECT_EQ(TarvData.CtSecondary, c.ctSecondary);
        EXPECT_EQ(TarvData.CtRatio, c.ctRatio);
        EXPECT_EQ(slot(1).VoltageFullScale, c.fullScale);
        EXPECT_EQ(TarvData.VtUsed, c.vtUsed);
        EXPECT_EQ(TarvData.VtRatio, c.vtRatio);
        EXPECT_EQ(TarvData.Vt2Ratio, c.vt2Ratio);
        // A Tarv read must leave the Nesk data untouched.
        EXPECT_EQ(NeskData.CtPrimary, 0);
    }
}

TEST_F(NominalTest, TheNominalPowerOfTarvAndNeskIsTheTotalStepPower) {
    device(1, Family::Tarv);
    device(2, Family::Nesk, 13);
    // The nominal power is the step total rounded half to even: 12.5 gives 12, 13.5 gives 14, and
    // 87.4 gives 87.
    const std::pair<float, int> cases[] = {{0.0F, 0}, {12.5F, 12}, {13.5F, 14}, {87.4F, 87}};
    for (const auto& [kvar, power] : cases) {
        TarvData.TotalKvar = kvar;
        NeskData.TotalKvar = kvar;
        TarvData.TotalKvarKnown = true;
        NeskData.TotalKvarKnown = true;
        // Each slot is made current before it is read; the other-slot test shows the step total is
        // not used for a slot that is not current.
        CurrentInstrument.Slot = 1;
        CalcolaNominali(1);
        EXPECT_EQ(slot(1).NominalPower, power);
        CurrentInstrument.Slot = 2;
        CalcolaNominali(2);
        EXPECT_EQ(slot(2).NominalPower, power);
    }
}

TEST_F(NominalTest, AFailedTarvReadEndsItsReader) {
    sim::SimController* tarv = device(1, Family::Tarv);
    // Exception 2 answers the first read of 0x5004, once. The traces show the CT reader writing
    // menu 2 and parameter 1 and stopping after that read, while the next reader selects menu 2
    // again and goes on with parameters 8 and 21.
    tarv->addFault(sim::Fault::exception(2).onFunction(4).onRegister(0x5004).forTimes(1));
    TarvData.CtPrimary = 77;
    TarvData.CtSecondary = 9;
    CalcolaNominali(1);
    // The values from before stand, and the slot's CT primary is taken from them: 77.
    EXPECT_EQ(TarvData.CtPrimary, 77);
    EXPECT_EQ(TarvData.CtSecondary, 9);
    EXPECT_EQ(slot(1).CtPrimary, 77);
    // The CT reader stopped at its first value; the voltage reader ran.
    EXPECT_EQ(sim_.engine.traces(),
              QStringList({trace(1, 6, 0x5000, 2), trace(1, 6, 0x5002, 1), trace(1, 4, 0x5004, 1),
                           trace(1, 6, 0x5000, 2), trace(1, 6, 0x5002, 8), trace(1, 4, 0x5004, 1),
                           trace(1, 6, 0x5002, 21), trace(1, 4, 0x5004, 1), trace(1, 4, 0x5004, 1),
                           trace(1, 4, 0x5004, 1)}));
    // Parameter 8's power-on value, read although the CT reader failed before it.
    EXPECT_EQ(TarvData.RatedVoltage, 400);
}

// One Nesk parameter set, written at menu 0, submenu 0.
struct NeskCase {
    const char* name;
    std::vector<std::pair<int, int>> parameters;
    int ctPrimary, ctRatio, fullScale;
    bool vtUsed;
    int vtRatio;
    bool secondaryRead;  // parameter 35 was selected
};

// The VT ratio is 20000/100 = 200, or 0 with a secondary of 0, and parameter 35 is asked for only
// when parameter 34 is set. Parameter 2 at 3 with 690 in parameter 7 gives a ratio of 500, meaning
// 500 over a secondary of 1, and a full scale of 690.
const NeskCase kNeskCases[] = {
    {"no transformer", {}, 500, 100, 400, false, 0, false},
    {"transformer", {{34, 20000}, {35, 100}}, 500, 100, 400, true, 200, true},
    {"transformer without secondary", {{34, 20000}, {35, 0}}, 500, 100, 400, true, 0, true},
    {"no CT primary", {{1, 0}}, 0, 0, 400, false, 0, false},
    {"secondary 1 A", {{2, 3}, {7, 690}}, 500, 500, 690, false, 0, false},
};

TEST_F(NominalTest, NeskParameters) {
    for (const NeskCase& c : kNeskCases) {
        SCOPED_TRACE(c.name);
        sim::SimController* nesk = device(1, Family::Nesk, 14);
        for (const auto& [parameter, value] : c.parameters) {
            nesk->parameters().set(0, 0, parameter, value);
        }
        NeskData = {};
        // Expected below to equal CtPrimary, so the read must overwrite this value.
        NeskData.CtPrimary2 = 900;  // the second CT primary is not consulted
        // Cleared so that the trace check sees only this row's requests.
        sim_.engine.clearRequests();
        CalcolaNominali(1);
        // A CT primary of 0 is none: no scale is drawn on it (0 stands for nothing here).
        EXPECT_EQ(slot(1).CtPrimary.value_or(0), c.ctPrimary);
        EXPECT_EQ(NeskData.CtRatio, c.ctRatio);
        EXPECT_EQ(NeskData.CtPrimary2, NeskData.CtPrimary);
        EXPECT_EQ(slot(1).VoltageFullScale, c.fullScale);
        EXPECT_EQ(NeskData.RatedVoltage2, NeskData.RatedVoltage);
        EXPECT_EQ(NeskData.VtUsed, c.vtUsed);
        EXPECT_EQ(NeskData.VtRatio, c.vtRatio);
        EXPECT_EQ(sim_.engine.traces().contains(trace(1, 6, 0x5002, 35)), c.secondaryRead);
        // A Nesk read must leave the Tarv data untouched.
        EXPECT_TRUE(TarvData.CtPrimary == 0);
    }
}

TEST_F(NominalTest, AnotherSlotIsReadAtItsOwnAddressWithoutTouchingTheCurrentPicture) {
    device(1, Family::Pelm, 1);
    device(2, Family::Tarv)->parameters().set(2, 0, 20, 1200);
    sim::SimController* pelm = device(3, Family::Pelm, 1);
    pelm->setRegister(0x200E, 1);
    CurrentInstrument.Slot = 1;
    CurrentInstrument.PhaseNeutral = false;
    TarvData.TotalKvar = 50.0F;
    slot(2).NominalPower = 31;

    // Slot 2's CT primary and full scale come from its own read. Its nominal power stays 31
    // although TarvData.TotalKvar is 50, and TarvData, which belongs to the current slot, keeps
    // its zero primaries.
    CalcolaNominali(2);
    EXPECT_EQ(slot(2).CtPrimary, 1200);
    EXPECT_EQ(slot(2).VoltageFullScale, 400);
    EXPECT_EQ(slot(2).NominalPower, 31);
    EXPECT_EQ(TarvData.CtPrimary, 0);
    EXPECT_EQ(TarvData.CtPrimary2, 0);
    CalcolaNominali(3);
    EXPECT_EQ(slot(3).VoltageFullScale, 500);
    // Type 1 on slot 3 gives a full scale of 500, but the current instrument's phase-neutral flag
    // stays false, since slot 3 is not current.
    EXPECT_FALSE(CurrentInstrument.PhaseNeutral);
    // No request went to address 1, the current slot's controller.
    for (const sim::SimRequest& r : sim_.engine.requests()) {
        EXPECT_NE(r.address, 1) << r.trace().toStdString();
    }
    // A slot of no known family is not asked at all.
    slot(4).DeviceType = 0;
    sim_.engine.clearRequests();
    CalcolaNominali(4);
    // Neither slot 0 nor slot 40 asks anything either.
    CalcolaNominali(0);
    CalcolaNominali(40);
    EXPECT_TRUE(sim_.engine.requests().isEmpty());
}

// The traces show LeggoParametro selecting menu, submenu and parameter by writes to 0x5000, 0x5001
// and 0x5002 and then reading 0x5004, and skipping the submenu write when the submenu is 0.
TEST_F(NominalTest, TheParameterWindowRead) {
    sim::SimController* tarv = device(1, Family::Tarv);
    tarv->parameters().set(3, 2, 1, 7);
    tarv->parameters().set(2, 0, 40, -5);
    tarv->parameters().set(2, 0, 41, 70000);

    int16_t value = 0;
    ASSERT_TRUE(LeggoParametro(2, 0, 8, value, 1, false));
    EXPECT_EQ(value, 400);
    EXPECT_EQ(sim_.engine.traces(), QStringList({trace(1, 6, 0x5000, 2), trace(1, 6, 0x5002, 8),
                                                 trace(1, 4, 0x5004, 1)}));
    sim_.engine.clearRequests();
    ASSERT_TRUE(LeggoParametro(3, 2, 1, value, 1, false));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(sim_.engine.traces(), QStringList({trace(1, 6, 0x5000, 3), trace(1, 6, 0x5001, 2),
                                                 trace(1, 6, 0x5002, 1), trace(1, 4, 0x5004, 1)}));

    // A width of 2 reads 70000, which needs more than 16 bits. With one register the signed flag
    // decides the sign: -5 stays -5 when signed, and unsigned gives 65536 - 5 = 65531.
    int32_t wide = 0;
    ASSERT_TRUE(LeggoParametro(2, 0, 41, wide, 2, false));
    EXPECT_EQ(wide, 70000);
    ASSERT_TRUE(LeggoParametro(2, 0, 40, wide, 1, true));
    EXPECT_EQ(wide, -5);
    ASSERT_TRUE(LeggoParametro(2, 0, 40, wide, 1, false));
    EXPECT_EQ(wide, 65531);
    // A float target takes the same signed value, -5.0.
    float single = 0;
    ASSERT_TRUE(LeggoParametro(2, 0, 40, single, 1, true));
    EXPECT_FLOAT_EQ(single, -5.0F);

    // A failed request leaves the variable as it was.
    tarv->addFault(sim::Fault::exception(2).onFunction(6).onRegister(0x5002).forTimes(1));
    value = 123;
    EXPECT_FALSE(LeggoParametro(2, 0, 8, value, 1, false));
    EXPECT_EQ(value, 123);
    EXPECT_FALSE(QueryOk);
}

// ScalaTensione fills six labels from 0 to the full scale in fifths. Type 4 shows thousands with
// one decimal and a k, so 24000 / 5 = 4800 shows as 4.8k, while other types show whole numbers, so
// 1000 / 5 = 200.
TEST_F(NominalTest, TheVoltageScale) {
    struct Case {
        int16_t type;
        int32_t fullScale;
        QStringList labels;
    };
    const Case cases[] = {
        {4, 24000, {"0.0k", "4.8k", "9.6k", "14.4k", "19.2k", "24.0k"}},
        {4, 4000, {"0.0k", "0.8k", "1.6k", "2.4k", "3.2k", "4.0k"}},
        {0, 1000, {"0", "200", "400", "600", "800", "1000"}},
        {1, 500, {"0", "100", "200", "300", "400", "500"}},
    };
    for (const Case& c : cases) {
        slot(5).ConnectionType = c.type;
        slot(5).VoltageFullScale = c.fullScale;
        ScalaTensione(5);
        QStringList shown;
        for (int k = 0; k <= 5; ++k) {
            shown << MainWindow().labVsca(k)->text();
        }
        EXPECT_EQ(shown, c.labels);
    }
}

}  // namespace
}  // namespace pelm
