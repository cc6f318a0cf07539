/*
 * Advances one simulated second of a Tarv or a Nesk. demandOf gives a drifting reactive load in
 * steps. Every kSwitchEvery seconds, when the controller is neither manual nor in test, regulate
 * switches at most one step toward that load. The rest of each move function writes measurement
 * registers that follow the gap between the load and the steps on. The two functions share these
 * helpers but differ in register layout, counter width and units, and only the Tarv writes
 * per-phase values and an alarm. Each call starts from the steps already on, so calls are meant to
 * come with t rising one second at a time.
 */
#include "sim/SimFamilyMotion.h"

#include <algorithm>
#include <cmath>

#include "sim/SimController.h"

namespace pelm::sim {
namespace {

// Regulation runs only when t is a multiple of this, so a step changes at most once in five calls.
constexpr int kSwitchEvery = 5;  // seconds between two switchings

// Rounds a sine around centre. Period is in seconds per radian, so period 17 gives a full cycle of
// about 107 seconds; at t = 0 the result is exactly centre.
int wave(double centre, double amplitude, int t, double period) {
    return static_cast<int>(std::lround(centre + amplitude * std::sin(t / period)));
}

void set32(SimController& c, quint16 reg, int value) {
    c.setRegister32(reg, static_cast<quint32>(value));
}

// Reactive load in steps: a slow swell and a faster ripple.
double demandOf(int steps, int t) {
    // Centre at half the steps, a swell of up to 30% of the steps and a ripple of up to 0.7 step,
    // clamped to 0..steps; example: 12 steps at t = 0 give 6.0.
    return std::clamp(steps * 0.5 + steps * 0.3 * std::sin(t / 53.0) + 0.7 * std::sin(t / 9.0), 0.0,
                      static_cast<double>(steps));
}

int stepsOn(const SimController& c, int steps) {
    int on = 0;
    for (int i = 0; i < steps; ++i) {
        on += c.stepOn(i) ? 1 : 0;
    }
    return on;
}

// An automatic controller switches in the first step out, or out the last step in, and counts
// the switching in the step's counter (one register or two).
void regulate(SimController& c, int steps, double demand, quint16 counters, int counterWidth) {
    // Dead band of 0.6 step. Example: with 6 on, demand 6.5 changes nothing, 6.7 switches one in
    // and 5.3 switches one out.
    const int on = stepsOn(c, steps);
    const bool in = demand - on > 0.6;
    if (!in && on - demand <= 0.6) {
        return;
    }
    for (int k = 0; k < steps; ++k) {
        // Switching in scans upward from step 0; switching out scans downward, so the highest step
        // that is on goes out.
        const int i = in ? k : steps - 1 - k;
        if (c.stepOn(i) == in) {
            continue;
        }
        c.setStep(i, in);
        // Only switching in is counted: a 32-bit counter at counters + 2i on a Tarv, a 16-bit
        // counter at counters + i on a Nesk that wraps at 65536.
        if (in && counterWidth == 2) {
            const auto reg = static_cast<quint16>(counters + 2 * i);
            c.setRegister32(reg, c.register32(reg) + 1);
        } else if (in) {
            const auto reg = static_cast<quint16>(counters + i);
            c.setRegister(reg, static_cast<quint16>(c.registerValue(reg) + 1));
        }
        return;
    }
}

// Cos phi and sin phi in thousandths of the angle that the uncompensated load leaves.
std::pair<int, int> phiOf(double degrees) {
    // Degrees to radians, scaled to thousandths; example: 8 degrees gives {990, 139}, and a
    // negative angle gives a negative sine.
    const double r = degrees * 3.14159265358979 / 180.0;
    return {static_cast<int>(std::lround(1000 * std::cos(r))),
            static_cast<int>(std::lround(1000 * std::sin(r)))};
}

}  // namespace

void moveTarv(SimController& c, int t) {
    const int steps = c.spec().steps;
    const double demand = demandOf(steps, t);
    // Regulation runs before on is counted, so the angle and the kvar below already reflect this
    // second's switching.
    if (!c.isManual() && !c.isTest() && t % kSwitchEvery == 0) {
        regulate(c, steps, demand, 0x1100, 2);
    }
    const int on = stepsOn(c, steps);
    // 12 degrees per step of unmet demand above an 8-degree base, clamped to -40..60; example:
    // demand 6.5 with 6 on gives 14 degrees, and with 8 on gives -10.
    const double degrees = std::clamp(12 * (demand - on) + 8, -40.0, 60.0);
    // Each 32-bit value takes two registers, so phase k lands at base + 2k, with the wave shifted
    // in time and the angle raised 2 degrees per phase.
    for (int k = 0; k < 3; ++k) {
        const auto phase = static_cast<quint16>(2 * k);
        const auto [cosPhi, sinPhi] = phiOf(degrees + 2 * k);
        set32(c, 0x0040 + phase, wave(2300, 25, t + 3 * k, 17));
        set32(c, 0x004C + phase, wave(3990, 40, t + 3 * k, 19));
        set32(c, 0x0046 + phase, wave(125000, 9000, t + 5 * k, 23));
        set32(c, 0x0052 + phase, cosPhi);
        set32(c, 0x0058 + phase, sinPhi);
        c.setRegister(static_cast<quint16>(0x2100 + k),
                      static_cast<quint16>(wave(40 + 2 * on, 8, t + 4 * k, 13)));
    }
    const auto [cosPhi, sinPhi] = phiOf(degrees);
    set32(c, 0x0004, cosPhi);
    set32(c, 0x0002, sinPhi);
    set32(c, 0x0008, wave(125000, 9000, t, 23));
    // Negative when more steps are on than needed; the unsigned cast in set32 stores it as two's
    // complement.
    set32(c, 0x0012, static_cast<int>(std::lround((demand - on) * 25000)));
    c.setRegister(0x202A, static_cast<quint16>(wave(315, 40, t, 180)));
    // Each call counts as one second: the 32-bit counter at 0x1200 + 2i gains 1 on every call
    // while step i is on.
    for (int i = 0; i < steps; ++i) {
        set32(c, static_cast<quint16>(0x1300 + 2 * i), wave(2450, 60, t + 10 * i, 30));
        const auto seconds = static_cast<quint16>(0x1200 + 2 * i);
        if (c.stepOn(i)) {
            c.setRegister32(seconds, c.register32(seconds) + 1);
        }
    }
    // The alarm is on for 30 of every 240 seconds (t mod 240 from 200 to 229) and is mirrored in
    // the second word at 0x1400.
    const bool alarm = t % 240 >= 200 && t % 240 < 230;
    c.setAlarm(alarm);
    c.setRegisters(0x1400, {0x0000, static_cast<quint16>(alarm ? 0x0001 : 0x0000)});
}

void moveNesk(SimController& c, int t) {
    const int steps = c.spec().steps;
    const double demand = demandOf(steps, t);
    if (!c.isManual() && !c.isTest() && t % kSwitchEvery == 0) {
        regulate(c, steps, demand, 0x2020, 1);
    }
    const int on = stepsOn(c, steps);
    const double degrees = std::clamp(12 * (demand - on) + 8, -40.0, 60.0);
    const auto [cosPhi, sinPhi] = phiOf(degrees);
    // 16-bit registers, so a negative sine is stored as its two's complement.
    c.setRegister(0x2001, static_cast<quint16>(cosPhi));
    c.setRegister(0x200B, static_cast<quint16>(sinPhi));
    set32(c, 0x002A, wave(2300, 25, t, 17));
    set32(c, 0x0006, wave(125000, 9000, t, 23));
    // Same unmet demand as on the Tarv, but scaled 25 per step.
    set32(c, 0x0008, static_cast<int>(std::lround((demand - on) * 25)));
    set32(c, 0x000E, wave(31, 4, t, 180));
    c.setRegister(0x2005, static_cast<quint16>(wave(40 + 2 * on, 8, t, 13)));
    set32(c, 0x000A, wave(94, 2, t, 600));
    for (int i = 0; i < steps; ++i) {
        set32(c, static_cast<quint16>(0x0400 + 2 * i), wave(2450, 60, t + 10 * i, 30));
        const auto minutes = static_cast<quint16>(0x0200 + 2 * i);
        // These counters count minutes: a counter gains 1 only on calls where t is a multiple of
        // 60 and its step is on.
        if (c.stepOn(i) && t % 60 == 0) {
            c.setRegister32(minutes, c.register32(minutes) + 1);
        }
    }
}

}  // namespace pelm::sim
