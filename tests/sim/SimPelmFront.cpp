/*
 * Draws a simulated Pelm front panel from the controller's registers and acts on its keys. Each
 * update first replays, through press, the keys the controller recorded since the previous call.
 * press toggles the mode, turns the page, or in manual mode switches one step. update then writes
 * the power factor into the three main-display registers, the current page's measure into the four
 * second-display registers, and the mode, alarm, page-unit and step bits into five LED rows.
 * keysSeen_ and page_ are the only state kept from one call to the next.
 */
#include "sim/SimPelmFront.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "sim/SimController.h"

namespace pelm::sim {
namespace {

constexpr quint16 kMainDisplay = 0x2005;  // rightmost digit first
constexpr quint16 kLedRow1 = 0x2008;      // rows 1 to 5 follow
constexpr quint16 kSecondDisplay = 0x2080;
constexpr quint16 kSetpointCode = 0x200D;
// The measure block holds 32-bit values, so offsets 2, 4 and 8 are its second, third and fifth
// values.
constexpr quint16 kOverload = kPelmMeasureBlock + 2;
constexpr quint16 kTemperature = kPelmMeasureBlock + 4;
constexpr quint16 kAngle = kPelmMeasureBlock + 8;
constexpr quint16 kAlarmWord = 0x0016;
constexpr quint16 kVoltage = 0x0022;

// Key codes as the controller records them; press ignores any other code.
constexpr quint16 kModeKey = 64;
constexpr quint16 kPreviousKey = 32;
constexpr quint16 kNextKey = 16;
constexpr quint16 kStepOutKey = 8;
constexpr quint16 kStepInKey = 4;

// Row 1: the mode and the state of the regulation.
constexpr quint16 kAutoLed = 0x01;
constexpr quint16 kManualLed = 0x04;
constexpr quint16 kAlarmLed = 0x08;
constexpr quint16 kInductiveLed = 0x10;
constexpr quint16 kCapacitiveLed = 0x20;
constexpr quint16 kLockedLed = 0x40;

constexpr std::array<quint16, 10> kDigits{0xC0, 0xF9, 0xA4, 0xB0, 0x99,
                                          0x92, 0x82, 0xF8, 0x80, 0x90};
constexpr quint16 kMinusSegment = 0xBF;

// Bit 31 is the sign and the rest the magnitude, so 0x80000005 gives -5 and 0x00000005 gives 5.
int signedValue(quint32 signMagnitude) {
    const int magnitude = static_cast<int>(signMagnitude & 0x7FFFFFFF);
    return (signMagnitude & 0x80000000U) != 0 ? -magnitude : magnitude;
}

// The four digits of the second display, rightmost first: a whole number right-aligned, or a
// number with two decimals ("0.95").
std::array<quint16, 4> secondDisplay(int value, bool twoDecimals) {
    std::array<quint16, 4> digits{kDarkDigit, kDarkDigit, kDarkDigit, kDarkDigit};
    const bool negative = value < 0;
    int rest = std::abs(value);
    // Example: value 5 with twoDecimals gives digits 5, 0, 0 with the point on the third, read as
    // "0.05"; value -12 gives 2, 1, then the minus segment, with the fourth digit dark.
    const int shown = twoDecimals ? 3 : 1;  // digits always lit: "0.05", "0"
    size_t i = 0;
    for (; i < digits.size() && (rest > 0 || static_cast<int>(i) < shown); ++i) {
        digits[i] = SegmentCode(rest % 10, twoDecimals && i == 2);
        rest /= 10;
    }
    if (negative && i < digits.size()) {
        digits[i] = kMinusSegment;
    }
    return digits;
}

// Switching in takes the lowest-index step that is out; switching out takes the highest-index step
// that is in. Nothing changes when no step qualifies.
void switchFirst(SimController& c, bool in) {
    const int steps = c.spec().steps;
    if (in) {
        for (int i = 0; i < steps; ++i) {
            if (!c.stepOn(i)) {
                c.setStep(i, true);
                return;
            }
        }
        return;
    }
    for (int i = steps - 1; i >= 0; --i) {
        if (c.stepOn(i)) {
            c.setStep(i, false);
            return;
        }
    }
}

}  // namespace

quint16 SegmentCode(int digit, bool point) {
    // The absolute value modulo 10 keeps any int inside the table. Segments are active low, so
    // clearing bit 7 lights the point.
    const quint16 code = kDigits[static_cast<size_t>(std::abs(digit) % 10)];
    return point ? static_cast<quint16>(code & 0x7F) : code;
}

void PelmFront::press(SimController& c, quint16 key) {
    switch (key) {
        case kModeKey:
            if (c.isManual()) {
                c.setAutomatic();
            } else {
                c.setManual();
            }
            return;
        case kPreviousKey:
            // Adding kPages - 1 before the modulo wraps backwards without going negative: from
            // page 0, (0 + 3) % 4 gives page 3.
            page_ = (page_ + kPages - 1) % kPages;
            return;
        case kNextKey:
            page_ = (page_ + 1) % kPages;
            return;
        case kStepOutKey:
        case kStepInKey:
            if (c.isManual()) {
                switchFirst(c, key == kStepInKey);
            }
            return;
        default:
            return;
    }
}

void PelmFront::update(SimController& c) {
    const QList<quint16>& keys = c.frontKeys();
    // keysSeen_ persists across calls, so each key in the controller's list is handled once.
    for (; keysSeen_ < keys.size(); ++keysSeen_) {
        press(c, keys.at(keysSeen_));
    }

    // The power factor of the phase angle (quarter degrees) on the main display.
    const double degrees = signedValue(c.register32(kAngle)) / 4.0;
    const int hundredths =
        static_cast<int>(std::lround(100 * std::abs(std::cos(degrees * M_PI / 180.0))));
    c.setRegister(kMainDisplay, SegmentCode(hundredths % 10, false));
    c.setRegister(kMainDisplay + 1, SegmentCode(hundredths / 10 % 10, false));
    c.setRegister(kMainDisplay + 2, SegmentCode(hundredths / 100, true));

    int value = 0;
    bool twoDecimals = false;
    switch (page_) {
        case 0:
            value = static_cast<int>(c.register32(kVoltage));
            break;
        case 1:
            value = signedValue(c.register32(kOverload));
            break;
        case 2:
            value = signedValue(c.register32(kTemperature));
            break;
        // Page 3 shows the set-point code with two decimals.
        default:
            value = c.registerValue(kSetpointCode);
            twoDecimals = true;
            break;
    }
    const std::array<quint16, 4> second = secondDisplay(value, twoDecimals);
    for (size_t i = 0; i < second.size(); ++i) {
        c.setRegister(static_cast<quint16>(kSecondDisplay + i), second[i]);
    }

    quint16 mode = c.isManual() ? kManualLed : kAutoLed;
    const quint32 alarms = c.register32(kAlarmWord);
    if (alarms != 0) {
        mode |= kAlarmLed;
    }
    // The 0.5 degree dead band keeps angles near zero from lighting either the inductive or the
    // capacitive LED.
    if (degrees > 0.5) {
        mode |= kInductiveLed;
    } else if (degrees < -0.5) {
        mode |= kCapacitiveLed;
    }
    if (c.keypadLocked()) {
        mode |= kLockedLed;
    }
    quint16 steps = 0;
    // Only the first 16 steps fit in LED rows 4 and 5. Bit i is step i, with the low byte in row 4
    // and the high byte in row 5.
    for (int i = 0; i < c.spec().steps && i < 16; ++i) {
        if (c.stepOn(i)) {
            steps |= static_cast<quint16>(1U << i);
        }
    }
    c.setRegister(kLedRow1, mode);
    c.setRegister(kLedRow1 + 1, static_cast<quint16>(alarms & 0x7F));      // alarms 1 to 7
    // Page 0 lights bit 2 (value 4) and page 3 lights bit 5 (value 32).
    c.setRegister(kLedRow1 + 2, static_cast<quint16>(1U << (2 + page_)));  // unit of the page
    c.setRegister(kLedRow1 + 3, steps & 0xFF);
    c.setRegister(kLedRow1 + 4, steps >> 8);
}

}  // namespace pelm::sim
