/*
 * Runs the Pelm step-power measurement as a timed state. written starts it, advance takes the
 * program clock and ends it once kMeasureMs have passed, and finish publishes the powers. read
 * never intercepts, so the measured-power registers are served as plain registers, zero while
 * measuring.
 */
#include "sim/SimPelmBankTest.h"

#include "sim/PelmSetupRegisters.h"
#include "sim/SimController.h"

namespace pelm::sim {

std::optional<QList<quint16>> SimPelmBankTest::read(SimController& /*c*/, quint16 /*reg*/,
                                                    int /*n*/) {
    return std::nullopt;
}

void SimPelmBankTest::written(SimController& c, quint16 reg, quint16 value) {
    if (reg != kAutoset || (value != 0 && value != 128)) {
        return;
    }
    measuring_ = true;
    // Counts from the last time passed to advance; a second start while measuring restarts the
    // wait.
    doneAtMs_ = nowMs_ + kMeasureMs;
    c.setStatusBits(kBusyBit, true);
    for (int i = 0; i < kSteps; ++i) {
        c.setRegister32(static_cast<quint16>(kMeasuredPowers + 2 * i), 0);
    }
}

void SimPelmBankTest::advance(SimController& c, qint64 nowMs) {
    nowMs_ = nowMs;
    if (measuring_ && nowMs >= doneAtMs_) {
        finish(c);
    }
}

void SimPelmBankTest::finish(SimController& c) {
    measuring_ = false;
    ++measurements_;
    c.setStatusBits(kBusyBit, false);
    // Powers set by a test win over the setup's. A list shorter than kSteps leaves the remaining
    // steps at 0, and extra entries are ignored.
    const QList<quint32> found = powers_.isEmpty() ? pelmSetupStepPowers(c) : powers_;
    for (int i = 0; i < kSteps; ++i) {
        const quint32 power = i < found.size() ? found[i] : 0;
        c.setRegister32(static_cast<quint16>(kMeasuredPowers + 2 * i), power);
    }
}

}  // namespace pelm::sim
