/*
 * Describes a Tarv to the generic simulated controller: status bits, a one-byte-per-step layout,
 * the register table, tree-numbered parameters, command registers with their effects, the
 * set-point tie and a seed function. The map is built once and returned by reference. The seed
 * sizes the step states and step weights from the controller's spec.
 */
#include "sim/SimController.h"
#include "sim/SimRegisterMap.h"

namespace pelm::sim {

namespace {

// Steps beyond the steps in use are not available (state 2); every step in use
// weighs 1 (parameter 3.n.1).
void seedTarv(SimController& c) {
    // All 32 step slots are set. With spec().steps = 12, steps 0 to 11 get state 0 and weight 1,
    // and steps 12 to 31 get state 2 and weight 0.
    for (int i = 0; i < 32; ++i) {
        c.setStepState(i, i < c.spec().steps ? 0 : 2);
        // Submenu i+1 is the step's 1-based number, so step 0 weighs in parameter 3.1.1.
        c.parameters().set(3, i + 1, 1, i < c.spec().steps ? 1 : 0);
    }
}

}  // namespace

// Function-local static, built on first call and shared by every caller after that.
const FamilyMap& tarvMap() {
    // Each register row gives its address, the registers per value, the number of values, the
    // default and a description; addresses step by width times count, as in 0x0040 + 2 x 3 =
    // 0x0046 and 0x4800 + 1 x 3 = 0x4803. The initial status 0x04 is the automatic bit. The
    // set-point default 95 << 8 = 0x5F00 puts code 95 in the high byte, matching the tie's shift
    // of 8. The commands list binds each command register to the effect it triggers.
    static const FamilyMap map{
        .family = Family::Tarv,
        .status = {.manual = 0x02, .automatic = 0x04, .test = 0x08, .alarm = 0x10},
        .initialStatus = 0x04,
        .stepLayout = StepLayout::BytePerStep,
        .stepRegister = 0x1000,
        .numbering = ParameterNumbering::Tree,
        .registers =
            {
                {0x0002, 2, 1, 436, "sin phi, single-phase, 0.001"},
                {0x0004, 2, 1, 900, "cos phi, single-phase, 0.001"},
                {0x0008, 2, 1, 12500, "current, single-phase, 0.001 A"},
                {0x0012, 2, 1, 2500, "delta kvar, 0.001 kvar"},
                {0x0040, 2, 3, 2300, "phase voltages L1 to L3, 0.1 V"},
                {0x0046, 2, 3, 12500, "currents L1 to L3, 0.001 A"},
                {0x004C, 2, 3, 4000, "line voltages, 0.1 V"},
                {0x0052, 2, 3, 900, "cos phi L1 to L3, 0.001"},
                {0x0058, 2, 3, 436, "sin phi L1 to L3, 0.001"},
                {0x1000, 1, 16, 0,
                 "step states, one byte per step: 0 off, 1 on, 2 none, 3 changing"},
                {0x1100, 2, 32, 0, "step operation counters"},
                {0x1200, 2, 32, 0, "step switched-in times, s"},
                {0x1300, 2, 32, 0, "step powers, 0.01 kvar"},
                {0x1400, 1, 2, 0, "alarm words: alarms 17-32, alarms 1-16"},
                {0x1A0A, 2, 7, 0, "measures taken after a step was switched in"},
                {0x1A18, 2, 3, 12340, "harmonic protection, slot 1: currents L1 to L3, mA"},
                {0x1A1E, 2, 3, 82, "harmonic protection, slot 1: currents L1 to L3, %"},
                {0x1A70, 1, 1, 0xFFFF, "expansion slots 4 (high byte) and 3: empty"},
                {0x1A71, 1, 1, 0x9101, "expansion slots 2 (high byte) and 1: relays, RS 232"},
                {kTarvSetpointShown, 1, 1, 95 << 8, "set-point code in the high byte"},
                {0x200D, 1, 1, 3, "current-measuring code in the low byte"},
                {0x200E, 1, 1, 7, "voltage wiring code in the low byte"},
                {0x202A, 1, 1, 315, "temperature, 0.1 degrees C"},
                {0x2100, 1, 3, 40, "capacitor overloads L1 to L3, % in the low byte"},
                {0x2200, 1, 1, 0, "command: front-panel key mask"},
                {0x3000, 1, 1, 0, "command: 1 manual, 2 automatic"},
                {0x3004, 1, 1, 0, "command: set-point code 50 to 150"},
                {0x3005, 1, 1, 0, "command: switch in step index"},
                {0x3006, 1, 1, 0, "command: switch out step index"},
                {0x3007, 1, 1, 0, "command: switch in step index, test mode"},
                {0x3008, 1, 1, 0, "command: switch out step index, test mode"},
                {0x4800, 1, 3, 6, "harmonic protection: THD L1 to L3, %"},
                {0x4803, 1, 3, 4, "harmonic protection: 5th harmonic L1 to L3, %"},
                {0x4806, 1, 3, 3, "harmonic protection: 7th harmonic L1 to L3, %"},
                {0x4809, 1, 3, 2, "harmonic protection: 11th harmonic L1 to L3, %"},
                {0x480C, 1, 3, 1, "harmonic protection: 13th harmonic L1 to L3, %"},
                {0x480F, 1, 2, 315, "harmonic protection: temperatures T1, T2, 0.1 degrees C"},
            },
        .parameters =
            {
                {2, 0, 1, 500, "CT primary, A"},
                {2, 0, 2, 1, "CT secondary: 1 = 5 A, else 1 A"},
                {2, 0, 7, 2500, "base step power, 0.01 kvar (two registers)"},
                {2, 0, 8, 400, "rated voltage, V"},
                {2, 0, 20, 0, "second CT primary, A"},
                {2, 0, 21, 0, "second rated voltage, V"},
                {2, 0, 23, 0, "voltage transformer used when 1"},
                {2, 0, 24, 0, "VT primary, V"},
                {2, 0, 25, 0, "VT secondary, V"},
                {2, 0, 26, 0, "second VT primary, V"},
                {2, 0, 27, 0, "second VT secondary, V"},
                {2, 0, 28, 0, "sequential step insertion when 1"},
                {15, 0, 2, 0, "first access code"},
                {15, 0, 3, 0, "second access code"},
                {17, 0, 1, 0, "temperature unit: 0 Celsius, else Fahrenheit"},
            },
        .commands =
            {
                {0x3000, CommandEffect::Mode},
                {0x3005, CommandEffect::StepIn},
                {0x3006, CommandEffect::StepOut},
                {0x3007, CommandEffect::StepInTest},
                {0x3008, CommandEffect::StepOutTest},
                {0x2200, CommandEffect::FrontKey},
            },
        .resets = {},
        // P01.01 is the set-point that register 0x2000 shows and that 0x3004 writes.
        .setpoint = SetpointTie{.menu = 1,
                                .submenu = 0,
                                .parameter = 1,
                                .shown = kTarvSetpointShown,
                                .shift = 8,
                                .written = 0x3004},
        .seed = seedTarv,
    };
    // The same object on every call, so callers may keep the reference.
    return map;
}

}  // namespace pelm::sim
