/*
 * Fills the Pelm setup registers with fixed default tables when a controller is built, and derives
 * from the same registers the step powers a bank built that way would measure. seedPelmSetup
 * writes through SimController's register setters. pelmSetupStepPowers only reads them back, so it
 * reflects any later writes to the base power or multipliers.
 */
#include "sim/PelmSetupRegisters.h"

#include <algorithm>

#include "sim/SimController.h"

namespace pelm::sim {

namespace {

struct SetupValue {
    quint16 reg;
    quint16 value;
};

// The one-register parameters of pages A, F and S; the base page follows the model.
constexpr SetupValue kPages[] = {
    {0x2121, 60},  {0x2122, 0},   {0x2123, 0},   {0x2124, 35},  {0x2125, 0}, {0x2126, 55},
    {0x2127, 200}, {0x212A, 70},  {0x212B, 200}, {0x212C, 0},   {0x212D, 0}, {0x212E, 5},
    {0x212F, 0},   {0x2130, 110}, {0x2131, 90},  {0x2141, 0},   {0x2142, 1}, {0x2143, 0},
    {0x2144, 2},   {0x2145, 20},  {0x2146, 400}, {0x2147, 100}, {0x2148, 1}, {0x2161, 40},
    {0x2162, 0},   {0x2163, 1},   {0x2164, 75},
};

// Step multipliers of a bank of 1-1-2-2-4... steps; the last two outputs count from 3.
constexpr quint16 kMultipliers12[] = {1, 1, 2, 2, 4, 4, 4, 4, 4, 4, 7, 7};
constexpr quint16 kMultipliers8[] = {1, 1, 2, 2, 4, 4, 7, 7};

// Alarm properties of A01 to A12 as the table's defaults: flags, delay.
struct AlarmDefault {
    quint16 flags;
    quint16 delay;
};
constexpr AlarmDefault kAlarms[] = {
    {200, 15},  {192, 120}, {128, 5}, {192, 120}, {224, 5},  {224, 15},
    {224, 180}, {224, 30},  {224, 0}, {192, 60},  {128, 30}, {128, 0},
};

}  // namespace

void seedPelmSetup(SimController& c) {
    c.setRegister(0x2101, 30);  // CT code 30: 500 A
    c.setRegister(kPelmBaseStepPower, 2500);
    const bool staticOutputs = c.spec().model == 3 || c.spec().model == 4;
    c.setRegister(0x2105, staticOutputs ? 1 : 60);
    // Any step count other than 12 takes the 8-entry table, so only 8 multiplier registers are
    // written.
    const bool twelve = c.spec().steps == 12;
    const quint16* multipliers = twelve ? kMultipliers12 : kMultipliers8;
    const int steps = twelve ? 12 : 8;
    for (int i = 0; i < steps; ++i) {
        c.setRegister(static_cast<quint16>(kPelmStepMultipliers + i), multipliers[i]);
    }
    // Stored high word first: 0x0001 at kPelmOperationsLimit and 0x86A0 in the register after it.
    c.setRegister32(kPelmOperationsLimit, 100000);
    for (const SetupValue& v : kPages) {
        c.setRegister(v.reg, v.value);
    }
    // Always the 12 alarms, whatever the step count.
    for (int i = 0; i < 12; ++i) {
        c.setRegister(static_cast<quint16>(kPelmAlarmFlags + i), kAlarms[i].flags);
        c.setRegister(static_cast<quint16>(kPelmAlarmDelays + i), kAlarms[i].delay);
    }
    c.setRegister(kPelmOvrSte, 0);
}

QList<quint32> pelmSetupStepPowers(const SimController& c) {
    const int steps = c.spec().steps;
    const qint64 base = c.registerValue(kPelmBaseStepPower);
    QList<quint32> powers;
    for (int i = 0; i < steps; ++i) {
        qint64 m = c.registerValue(static_cast<quint16>(kPelmStepMultipliers + i));
        // With 12 steps and base 2500, step 0 gives 1 x 2500 = 2500 and step 10 gives (7 - 3) x
        // 2500 = 10000. A last output whose multiplier is below 3 goes negative and is clamped to
        // 0.
        if (i >= steps - 2) {
            m -= 3;
        }
        powers << static_cast<quint32>(std::max<qint64>(m * base, 0));
    }
    return powers;
}

}  // namespace pelm::sim
