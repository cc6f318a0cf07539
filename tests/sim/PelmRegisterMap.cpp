/*
 * Describes the Pelm family for SimController: register rows seeded at construction, the command
 * registers and what a write to each does, and the reset table that command register 0x300A walks.
 * It has no window parameters and no set-point tie, and seedPelmSetup fills its setup pages after
 * the rows. Steps are one 32-bit bitmap at kPelmStepStates, two registers high word first, where
 * any index below the model's step count exists.
 */
#include "sim/SimRegisterMap.h"

#include "sim/PelmSetupRegisters.h"

namespace pelm::sim {

// Returns one map built on the first call and shared by every Pelm controller. A row is register,
// width, repeat, value; a width-2 row holds a 32-bit value high word first, so the row of 12
// counters at 0x0100 spans 0x0100 to 0x0117.
const FamilyMap& pelmMap() {
    // The test mask is 0, so setTest does nothing and isTest is always false here. 0x3004 and
    // 0x3009 have rows but no command entry, so writes there are only stored. A reset writes every
    // row whose mask shares a bit with the value: writing 0x0006 to 0x300A clears the peak current
    // and sets the weekly average power factor to 100. Masks 0x0008 and 0x0010 clear the same row,
    // and bits without an entry do nothing. 0x3005 and 0x3006 act only in manual mode.
    static const FamilyMap map{
        .family = Family::Pelm,
        .status = {.manual = 0x01, .automatic = 0, .test = 0, .alarm = 0x02},
        // Automatic, autoset done (state 1), three voltages measured.
        .initialStatus = 0x88,
        .stepLayout = StepLayout::Bitmap32,
        .stepRegister = kPelmStepStates,
        .numbering = ParameterNumbering::None,
        .registers =
            {
                {kPelmMeasureBlock, 2, 1, 95, "weekly average power factor x 100"},
                {0x000E, 2, 1, 40, "capacitor overload L1-L2, % (sign and magnitude)"},
                {0x0010, 2, 1, 32, "temperature, degrees C (sign and magnitude)"},
                {kPelmStepStates, 2, 1, 0, "step states, bit i = step i + 1"},
                {0x0014, 2, 1, 72, "phase angle, quarter degrees (sign and magnitude)"},
                {0x0016, 2, 1, 0, "alarm word, bit n - 1 = alarm n"},
                {0x0018, 2, 1, 415, "peak voltage, V"},
                {0x001A, 2, 1, 12000, "peak current, 0.01 A"},
                {0x001C, 2, 1, 85, "peak capacitor overload, %"},
                {0x001E, 2, 1, 41, "peak temperature, degrees C"},
                {0x0022, 2, 2, 400, "voltages L2-L3 and L3-L1, V"},
                {0x0028, 2, 2, 38, "capacitor overloads L2-L3 and L3-L1, %"},
                {0x0100, 2, 12, 0, "step operation counters"},
                {0x0200, 2, 12, 0, "step switched-in times, minutes"},
                {0x0300, 2, 12, 0, "measured step powers, 0.01 kvar"},
                {0x1617, 1, 1, 0, "capacitive set-points blocked when above 0"},
                {0x1E00, 1, 12, 0, "per-step values shown beside the step powers"},
                // The front panel: segment codes (segments active low, bit 7 the point dark)
                // of "0.95" on the main display, rightmost digit first, then five LED rows.
                {0x2005, 1, 1, 0x92, "main display, rightmost digit: 5"},
                {0x2006, 1, 1, 0x90, "main display, middle digit: 9"},
                {0x2007, 1, 1, 0x40, "main display, leftmost digit: 0 with the point"},
                {0x2008, 1, 1, 0x05, "LED row 1, bit k = LED k"},
                {0x2009, 1, 1, 0x00, "LED row 2"},
                {0x200A, 1, 1, 0x04, "LED row 3"},
                {0x200B, 1, 1, 0x00, "LED row 4: steps 1 to 8"},
                {0x200C, 1, 1, 0x00, "LED row 5: steps 9 to 12 in bits 0 to 3"},
                {0x2080, 1, 1, 0xC0, "second display, rightmost digit: 0"},
                {0x2081, 1, 1, 0xC0, "second display: 0"},
                {0x2082, 1, 1, 0x99, "second display: 4"},
                {0x2083, 1, 1, 0xFF, "second display, leftmost digit: dark"},
                {0x200D, 1, 1, 95, "power-factor set-point code"},
                {0x200E, 1, 1, 0, "connection type 0 to 4"},
                {0x2013, 1, 1, 0, "bit 0 voltage wave shift, bit 1 capacitive set-points locked"},
                {0x2014, 1, 1, 500, "CT primary, A"},
                {0x2028, 1, 1, 4, "rated voltage, 0.1 kV"},
                {0x202A, 1, 2, 0, "two diagnostic values"},
                {0x3000, 1, 1, 0, "command: 1 manual, 2 automatic"},
                {0x3001, 1, 1, 0, "command: 1 reboot"},
                {0x3004, 1, 1, 0, "command: store the setup"},
                {0x3005, 1, 1, 0, "command: switch in step index"},
                {0x3006, 1, 1, 0, "command: switch out step index"},
                {0x3007, 1, 1, 0, "command: 1 lock, 0 unlock the keypad"},
                {0x3009, 1, 1, 0, "command: autoset (0), test (128), recalculation (11)"},
                {0x300A, 1, 1, 0, "command: reset mask"},
                {0x300B, 1, 1, 0, "command: front-panel key code, 0 on release"},
            },
        .parameters = {},
        .commands =
            {
                {0x3000, CommandEffect::Mode},
                {0x3001, CommandEffect::Reboot},
                {0x3005, CommandEffect::StepIn},
                {0x3006, CommandEffect::StepOut},
                {0x3007, CommandEffect::KeypadLock},
                {0x300A, CommandEffect::Reset},
                {0x300B, CommandEffect::FrontKey},
            },
        .resets =
            {
                {0x0001, 0x0018, 2, 1, 0, "peak voltage"},
                {0x0002, 0x001A, 2, 1, 0, "peak current"},
                {0x0004, kPelmMeasureBlock, 2, 1, 100, "weekly average power factor"},
                {0x0008, 0x001C, 2, 1, 0, "peak capacitor overload"},
                {0x0010, 0x001C, 2, 1, 0, "peak capacitor overload"},
                {0x0020, 0x001E, 2, 1, 0, "peak temperature"},
                {0x0040, 0x0100, 2, 12, 0, "step operation counters"},
                {0x0080, 0x0200, 2, 12, 0, "step switched-in times"},
                {0x0400, 0x0300, 2, 12, 0, "measured step powers"},
            },
        .setpoint = std::nullopt,  // the Pelm's set-point is no parameter of a window
        .seed = &seedPelmSetup,
    };
    return map;
}

}  // namespace pelm::sim
