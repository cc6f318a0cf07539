#pragma once

#include <QDateTime>
#include <QtGlobal>

#include <array>
#include <optional>

#include "sim/SimExtension.h"

namespace pelm::sim {

// The real-time clock of a Pelm: seven registers from 0x1400 (seconds, minutes, hours, day,
// month, day of the week 1 to 7 from Monday, year - 2000), each field in the low byte. Words
// written to them wait until 1 is written to 0x3008; then the clock runs from them, or, when
// they make no date, stands still showing them as written. A day of the week not written since
// the last 0x3008 stays as the clock held it. It runs on the program's clock.
class SimPelmClock final : public SimExtension {
  public:
    static constexpr quint16 kFirst = 0x1400;
    static constexpr int kFields = 7;
    static constexpr quint16 kApply = 0x3008;
    using Fields = std::array<quint16, kFields>;

    // A controller that was set to 2 March 2026 09:58:20 at program time 0.
    SimPelmClock();

    // Runs the clock from the date and time (to the second) at the program time atMs.
    void set(const QDateTime& when, qint64 atMs);
    // The fields at the program time nowMs.
    [[nodiscard]] Fields fieldsAt(qint64 nowMs) const;
    // Bits that every register read carries in its high byte, as some firmware leaves there.
    void setHighByte(quint8 bits) { highByte_ = bits; }
    // The words written to the clock registers since start, taken or not.
    [[nodiscard]] const Fields& written() const { return written_; }
    // How often the clock took the written words.
    [[nodiscard]] int applies() const { return applies_; }

    std::optional<QList<quint16>> read(SimController& c, quint16 reg, int n) override;
    void written(SimController& c, quint16 reg, quint16 value) override;

  private:
    QDateTime base_;  // UTC arithmetic: the controller knows no zones
    qint64 baseMs_ = 0;
    quint16 weekday_ = 1;
    std::optional<Fields> standing_;  // applied words that make no date
    Fields written_{};
    std::array<bool, kFields> writtenSinceApply_{};  // a field not written keeps its value
    quint8 highByte_ = 0;
    int applies_ = 0;
};

}  // namespace pelm::sim
