#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include "sim/SimExtension.h"

namespace pelm::sim {

// The event log of a Tarv. Register 0x5030 reads the number of events (high byte) and a
// sequence byte that changes with every change of the log (low byte); writing 1 to it
// rewinds the log; each read of 43 registers at 0x5032 gives the next event as 86 characters
// (date 0-9, time 11-18, code 20-24, text 26-85, blank-padded).
class SimTarvEvents final : public SimExtension {
  public:
    static constexpr quint16 kMarker = 0x5030;
    static constexpr quint16 kNextEvent = 0x5032;
    static constexpr int kEventRegisters = 43;

    // Adds an event at the end of the log (the device keeps at most 255).
    void add(const QString& date, const QString& time, const QString& code, const QString& text);
    void clear();
    [[nodiscard]] int count() const { return static_cast<int>(events_.size()); }
    [[nodiscard]] quint8 sequence() const { return sequence_; }
    void setSequence(quint8 sequence) { sequence_ = sequence; }
    // The reads of 0x5032 since the last rewind.
    [[nodiscard]] int cursor() const { return cursor_; }

    // The 86 characters of an event as the device sends them.
    [[nodiscard]] static QByteArray eventBytes(const QString& date, const QString& time,
                                               const QString& code, const QString& text);

    // A few events, as a controller in service holds them.
    void seed();

    std::optional<QList<quint16>> read(SimController& c, quint16 reg, int n) override;
    void written(SimController& c, quint16 reg, quint16 value) override;

  private:
    QList<QByteArray> events_;
    quint8 sequence_ = 0;
    int cursor_ = 0;
};

}  // namespace pelm::sim
