#pragma once

#include <QList>
#include <QtGlobal>

#include "sim/SimExtension.h"

namespace pelm::sim {

// The step-power measurement of a Pelm: writing 128 (bank test) or 0 (autoset) to 0x3009
// makes the controller measure its steps. It reports busy (bit 6 of the status byte) for
// kMeasureMs of the program's clock, reads 0 from the measured-power registers (0x300 to
// 0x317, one 32-bit value per step in hundredths of kvar) meanwhile, and then shows the powers
// a test gave it, or without them the powers of a bank built as its own setup says. The test
// CT (0x1600) and the test outputs (0x3003) are plain registers.
class SimPelmBankTest final : public SimExtension {
  public:
    static constexpr quint16 kAutoset = 0x3009;
    static constexpr quint16 kMeasuredPowers = 0x0300;
    static constexpr quint16 kTestCt = 0x1600;
    static constexpr quint16 kTestOutputs = 0x3003;
    static constexpr quint8 kBusyBit = 0x40;
    static constexpr qint64 kMeasureMs = 4000;
    static constexpr int kSteps = 12;

    // The powers (hundredths of kvar, step 0 first) the next measurement finds, in place of
    // those of the setup; a test sets a failing step so.
    void setPowers(const QList<quint32>& hundredths) { powers_ = hundredths; }
    [[nodiscard]] int measurements() const { return measurements_; }
    [[nodiscard]] bool measuring() const { return measuring_; }

    std::optional<QList<quint16>> read(SimController& c, quint16 reg, int n) override;
    void written(SimController& c, quint16 reg, quint16 value) override;
    void advance(SimController& c, qint64 nowMs) override;

  private:
    void finish(SimController& c);

    QList<quint32> powers_;
    qint64 nowMs_ = 0;
    qint64 doneAtMs_ = 0;
    bool measuring_ = false;
    int measurements_ = 0;
};

}  // namespace pelm::sim
