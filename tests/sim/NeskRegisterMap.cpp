/*
 * Describes the Nesk family for the simulated controller: register rows, window parameters,
 * command registers and a set-point tie that SimController applies when it is built, then a seed
 * hook run after those tables. Step state sits in four 16-bit bitmaps from 0x20D0. setStep changes
 * the first two and stepExists reads the third, so the seed must mark the available steps or every
 * step command is ignored.
 */
#include "sim/SimController.h"
#include "sim/SimRegisterMap.h"

namespace pelm::sim {

namespace {

// The steps in use are available (third bitmap) and weigh 1 (parameter 10 + n).
void seedNesk(SimController& c) {
    const int steps = c.spec().steps;
    // For 14 steps this writes (1 << 14) - 1 = 0x3FFF to 0x20D2, marking steps 0 to 13 available;
    // higher bits stay clear, so stepExists rejects those indexes.
    c.setRegister(neskMap().stepRegister + 2, static_cast<quint16>((1U << steps) - 1U));
    for (int n = 1; n <= steps; ++n) {
        // Parameters 11 to 10 + steps in menu 0, submenu 0 get 1; the constructor runs this after
        // the map's own parameter table, so these values win.
        c.parameters().set(0, 0, 10 + n, 1);
    }
}

}  // namespace

const FamilyMap& neskMap() {
    // Built on the first call and returned by reference for every Nesk controller. A row is
    // register, width, repeat, value; a width-2 row is written as a 32-bit value, high word first,
    // so {0x0200, 2, 14, 0} fills 0x0200 to 0x021B. With automatic 0, setAutomatic only clears the
    // manual and test bits. A write to 0x200C is stored and then passed to setSetpoint, which puts
    // its low byte into parameter 4 and back into 0x200C's low byte.
    static const FamilyMap map{
        .family = Family::Nesk,
        // Automatic is "not manual"; bit 2 is the Fahrenheit unit.
        .status = {.manual = 0x01, .automatic = 0, .test = 0x40, .alarm = 0x02},
        .initialStatus = 0x00,
        .stepLayout = StepLayout::NeskBitmaps,
        .stepRegister = 0x20D0,
        .numbering = ParameterNumbering::Flat,
        .registers =
            {
                {0x0006, 2, 1, 12500, "current, 0.001 A"},
                {0x0008, 2, 1, 1500, "delta kvar"},
                {0x000A, 2, 1, 94, "weekly power factor x 100"},
                {0x000E, 2, 1, 31, "temperature, degrees C"},
                {0x0016, 1, 2, 0, "alarm words: alarms 17-32, alarms 1-16"},
                {0x002A, 2, 1, 2300, "voltage, 0.1 V"},
                {0x0200, 2, 14, 0, "step switched-in times, minutes"},
                {0x1A71, 1, 1, 0x00C1, "expansion slot 1 in the low byte: RS 485"},
                {0x1A73, 1, 1, 0x00A1, "expansion slot 2 (model code 14) in the low byte: USB"},
                {0x0400, 2, 14, 0, "step powers, 0.01 kvar"},
                {0x2001, 1, 1, 920, "cos phi, 0.001"},
                {0x2005, 1, 1, 40, "capacitor overload, % in the low byte"},
                {0x200B, 1, 1, 392, "sin phi, 0.001"},
                {0x200C, 1, 1, 95, "set-point code in the low byte (also written)"},
                {0x2020, 1, 14, 0, "step operation counters"},
                {0x20D0, 1, 4, 0, "step bitmaps: switched in, requested, available, spare"},
                {0x3000, 1, 1, 0, "command: 1 manual, 2 automatic"},
                {0x3005, 1, 1, 0, "command: switch in step index"},
                {0x3006, 1, 1, 0, "command: switch out step index"},
                {0x3007, 1, 1, 0, "command: test mode step in, else 1 lock / 0 unlock"},
                {0x300B, 1, 1, 0, "command: front-panel key mask"},
            },
        .parameters =
            {
                {0, 0, 1, 500, "CT primary, A"},
                {0, 0, 2, 1, "CT secondary: 1 = 5 A, else 1 A"},
                {0, 0, 3, 0, "current-measuring code"},
                {0, 0, 5, 0, "voltage wiring code"},
                {0, 0, 6, 2500, "base step power, 0.01 kvar (two registers)"},
                {0, 0, 7, 400, "rated voltage, V"},
                {0, 0, 22, 0, "first access code"},
                {0, 0, 23, 0, "second access code"},
                {0, 0, 34, 49, "VT primary, V; 49 = no voltage transformer"},
                {0, 0, 35, 100, "VT secondary, V"},
            },
        .commands =
            {
                {0x3000, CommandEffect::Mode},
                {0x3005, CommandEffect::StepIn},
                {0x3006, CommandEffect::StepOutAnyMode},
                {0x3007, CommandEffect::StepInTestOrLock},
                {0x300B, CommandEffect::FrontKey},
            },
        .resets = {},
        // Parameter 4 is the set-point that register 0x200C shows and takes as a write.
        .setpoint = SetpointTie{.menu = 1,
                                .submenu = 0,
                                .parameter = 4,
                                .shown = 0x200C,
                                .shift = 0,
                                .written = 0x200C},
        .seed = seedNesk,
    };
    return map;
}

}  // namespace pelm::sim
