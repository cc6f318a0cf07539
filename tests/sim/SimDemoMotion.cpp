/*
 * Moves the controllers of one engine as a live installation would. Each tick of the slow timer
 * adds one to the second count and moves every controller present at addresses 1 to 247 according
 * to its family, while a faster timer redraws the front panel of each Pelm. movePelm derives a
 * reactive demand from two sine waves and lets an automatic controller switch one step toward it
 * every fourth second. It then writes the measurements that follow from the steps switched in,
 * lets the peak registers only rise, and raises the alarm in a fixed window of each 240 s period.
 */
#include "sim/SimDemoMotion.h"

#include <algorithm>
#include <cmath>

#include "sim/PelmSetupRegisters.h"
#include "sim/SimEngine.h"
#include "sim/SimFamilyMotion.h"
#include "sim/SimPelmBankTest.h"

namespace pelm::sim {
namespace {

constexpr quint16 kOverload = kPelmMeasureBlock + 2;
constexpr quint16 kTemperature = kPelmMeasureBlock + 4;
constexpr quint16 kAngle = kPelmMeasureBlock + 8;
constexpr quint16 kAlarmWord = 0x0016;
constexpr quint16 kPeakVoltage = 0x0018;
constexpr quint16 kPeakOverload = 0x001C;
constexpr quint16 kPeakTemperature = 0x001E;
constexpr quint16 kVoltages = 0x0022;
constexpr quint16 kOverloads = 0x0028;
constexpr quint16 kCounters = 0x0100;
constexpr quint16 kTimes = 0x0200;
constexpr quint16 kPowers = 0x0300;
constexpr quint8 kStepPowerMeasured = 0x20;
constexpr int kSwitchEvery = 4;    // seconds between two switchings
constexpr int kAlarmPeriod = 240;  // an undercompensation alarm for 30 s of every 4 min
constexpr int kAlarmFrom = 200;
constexpr int kAlarmUntil = 230;

// Sign bit and magnitude, as the Pelm sends signed values.
quint32 signMagnitude(int value) {
    // A negative value keeps its magnitude and sets the top bit, so -5 becomes 0x80000005; zero
    // and positive values pass unchanged.
    return value < 0 ? 0x80000000U | static_cast<quint32>(-value) : static_cast<quint32>(value);
}

int wave(double centre, double amplitude, int t, double period) {
    // The sine argument is t / period in radians, so one full cycle takes 2π·period seconds; a
    // period of 13 repeats about every 82 s.
    return static_cast<int>(std::lround(centre + amplitude * std::sin(t / period)));
}

int stepsOn(const SimController& c, int steps) {
    int on = 0;
    for (int i = 0; i < steps; ++i) {
        on += c.stepOn(i) ? 1 : 0;
    }
    return on;
}

quint16 stepRegister(quint16 first, int step) {
    // Each step has a 32-bit pair of registers, so step 3 of the counter block is 0x0100 + 6 =
    // 0x0106.
    return static_cast<quint16>(first + 2 * step);
}

// An automatic controller switches in the first step out, or switches out the last step in,
// when the load is a step away from what is switched in.
void regulate(SimController& c, int steps, double demand) {
    const int on = stepsOn(c, steps);
    // Only a gap of more than 0.6 step switches anything, which keeps the steps from toggling
    // around a demand near a whole number. With 4 steps in, a demand of 4.7 adds one and a demand
    // of 4.5 adds none. Only switching in increments the step's counter.
    if (demand - on > 0.6) {
        for (int i = 0; i < steps; ++i) {
            if (!c.stepOn(i)) {
                c.setStep(i, true);
                const quint16 counter = stepRegister(kCounters, i);
                c.setRegister32(counter, c.register32(counter) + 1);
                return;
            }
        }
    } else if (on - demand > 0.6) {
        // Switches out the highest-numbered step that is in, the reverse of the order used for
        // switching in.
        for (int i = steps - 1; i >= 0; --i) {
            if (c.stepOn(i)) {
                c.setStep(i, false);
                return;
            }
        }
    }
}

void raisePeak(SimController& c, quint16 reg, quint32 value) {
    // A peak register is written back with the larger of its old value and the new one, so it
    // never falls.
    c.setRegister32(reg, std::max(c.register32(reg), value));
}

}  // namespace

SimDemoMotion::SimDemoMotion(SimEngine& engine, QObject* parent)
    : QObject(parent), engine_(engine) {
    connect(&timer_, &QTimer::timeout, this, &SimDemoMotion::step);
    connect(&frontTimer_, &QTimer::timeout, this, &SimDemoMotion::updateFronts);
}

void SimDemoMotion::start(int intervalMs) {
    timer_.start(intervalMs);
    // The front timer runs ten times faster. The floor of 1 ms keeps an interval under 10 ms from
    // giving a zero-interval timer.
    frontTimer_.start(std::max(intervalMs / 10, 1));
}

void SimDemoMotion::updateFronts() {
    for (int address = 1; address <= 247; ++address) {
        SimController* c = engine_.controller(address);
        if (c != nullptr && c->family() == Family::Pelm) {
            // operator[] creates the panel for an address the first time its Pelm is seen.
            fronts_[address].update(*c);
        }
    }
}

void SimDemoMotion::step() {
    // The count goes up before the controllers move, so the first step they see is second 1.
    ++seconds_;
    for (int address = 1; address <= 247; ++address) {
        SimController* c = engine_.controller(address);
        if (c == nullptr) {
            continue;
        }
        switch (c->family()) {
            case Family::Pelm:
                movePelm(*c, seconds_);
                break;
            case Family::Tarv:
                moveTarv(*c, seconds_);
                break;
            case Family::Nesk:
                moveNesk(*c, seconds_);
                break;
        }
    }
}

void movePelm(SimController& c, int t) {
    const int steps = c.spec().steps;
    // Reactive load in steps: a slow swell and a faster ripple.
    const double demand =
        std::clamp(steps * 0.5 + steps * 0.3 * std::sin(t / 47.0) + 0.8 * std::sin(t / 7.0), 0.0,
                   static_cast<double>(steps));
    // A manual controller keeps its steps as they are, and a regulated one switches at most one
    // step in each fourth second.
    if (!c.isManual() && t % kSwitchEvery == 0) {
        regulate(c, steps, demand);
    }
    const int on = stepsOn(c, steps);

    // What is left uncompensated turns the phase angle: inductive above, capacitive below.
    const double degrees = std::clamp(14 * (demand - on) + 6, -35.0, 50.0);
    // The angle is sent in quarter degrees. For example, demand 6.3 with 6 steps in gives 14·0.3 +
    // 6 = 10.2°, written as 41.
    c.setRegister32(kAngle, signMagnitude(static_cast<int>(std::lround(4 * degrees))));
    c.setRegister32(kPelmMeasureBlock, static_cast<quint32>(wave(95, 2, t, 600)));
    const int celsius = wave(31, 4, t, 180);
    c.setRegister32(kTemperature, signMagnitude(celsius));
    const int overload = wave(45 + 2 * on, 10, t, 13);
    c.setRegister32(kOverload, signMagnitude(overload));
    c.setRegister32(kOverloads, static_cast<quint32>(wave(43 + 2 * on, 9, t + 5, 13)));
    c.setRegister32(kOverloads + 2, static_cast<quint32>(wave(47 + 2 * on, 8, t + 9, 13)));
    const int volts = wave(400, 4, t, 17);
    c.setRegister32(kVoltages, static_cast<quint32>(wave(398, 4, t + 3, 17)));
    c.setRegister32(kVoltages + 2, static_cast<quint32>(wave(402, 4, t + 6, 17)));

    // The peak voltage is kept 6 V above the current wave value.
    raisePeak(c, kPeakVoltage, static_cast<quint32>(volts + 6));
    raisePeak(c, kPeakOverload, static_cast<quint32>(overload));
    raisePeak(c, kPeakTemperature, static_cast<quint32>(celsius));

    // The steps measure within a percent of what the controller's own setup makes them, and
    // read 0 while the controller measures them for a bank test.
    c.setStatusBits(kStepPowerMeasured, true);
    // A step beyond the setup's list of powers gets a nominal power of 0.
    const QList<quint32> nominal = pelmSetupStepPowers(c);
    const SimPelmBankTest* bank = c.extension<SimPelmBankTest>();
    const bool measuring = bank != nullptr && bank->measuring();
    for (int i = 0; i < steps; ++i) {
        const double power = i < nominal.size() ? nominal[i] : 0.0;
        // During a bank-test measurement the step power registers are left unwritten.
        if (!measuring) {
            c.setRegister32(stepRegister(kPowers, i),
                            static_cast<quint32>(wave(power, power * 0.01, t + 10 * i, 30)));
        }
        // Once a minute, every step that is in adds one to its switched-in minutes.
        if (t % 60 == 0 && c.stepOn(i)) {
            const quint16 minutes = stepRegister(kTimes, i);
            c.setRegister32(minutes, c.register32(minutes) + 1);
        }
    }

    // The alarm is on from second 200 through 229 of each 240 s period.
    const bool alarm = t % kAlarmPeriod >= kAlarmFrom && t % kAlarmPeriod < kAlarmUntil;
    c.setAlarm(alarm);
    c.setRegister32(kAlarmWord, alarm ? 0x0001 : 0x0000);
}

}  // namespace pelm::sim
