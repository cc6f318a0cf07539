#pragma once

#include <QtGlobal>

#include <array>

#include "sim/SimExtension.h"

namespace pelm::sim {

// The harmonic-event records and the event log that a Pelm keeps in its registers.
//
// Harmonic events: 400 registers per record from 0x4000 (slots 0 to 6 the ring of the
// latest events, 7 the "HI" event, 8 the live capture); 0x2012 holds the ring slot of the
// newest event and 0x1A80 its duration. Writing 9 to 0x300D captures a live record into
// slot 8.
//
// Event log: 0x2026 the ring slot of the next event (0 to 39), 0x2027 the events held (0 to
// 40), four registers per event from 0x1D00.
//
// The reset command 0x300A clears the log with bit 256 and the harmonic events with bit 512.
class SimPelmEvents final : public SimExtension {
  public:
    static constexpr quint16 kNewestIndex = 0x2012;
    static constexpr quint16 kNewestDuration = 0x1A80;
    static constexpr quint16 kRecords = 0x4000;
    static constexpr int kRecordRegisters = 400;
    static constexpr quint16 kCapture = 0x300D;
    static constexpr quint16 kLogHead = 0x2026;
    static constexpr quint16 kLogCount = 0x2027;
    static constexpr quint16 kLogEvents = 0x1D00;
    static constexpr int kLogSlots = 40;
    static constexpr quint16 kResetCommand = 0x300A;

    struct HarmonicEvent {
        quint16 peak = 0;
        quint16 type = 0;  // 0: the slot holds no event
        quint8 second = 0, minute = 0, hour = 0, day = 0, month = 0, year = 0;
        quint16 phaseReference = 0;  // 1/1440 of a period
        quint16 duration = 0;
        // Per channel (current, voltages 1 to 3): orders 2 to 31, THD, one unused byte.
        std::array<std::array<quint8, 32>, 4> fft{};
        // Per channel: one period of samples (128, of which a 64-sample model keeps 64).
        std::array<std::array<quint8, 128>, 4> samples{};
    };

    struct LogEvent {
        quint8 hour = 0, minute = 0, second = 0, day = 0, month = 0, year = 0;
        quint16 code = 0;
    };

    static void writeHarmonicEvent(SimController& c, int slot, const HarmonicEvent& event);
    // A made-up event whose values follow from the seed, with wave shapes of the model.
    [[nodiscard]] static HarmonicEvent sampleEvent(int seed, int samplesPerPeriod);

    // Stores the event at the head of the log and moves the head on.
    static void appendLogEvent(SimController& c, const LogEvent& event);
    static void writeLogSlot(SimController& c, int slot, const LogEvent& event);

    // A few events of each kind, as a controller in service holds them.
    static void seed(SimController& c);

    [[nodiscard]] int captures() const { return captures_; }

    std::optional<QList<quint16>> read(SimController& c, quint16 reg, int n) override;
    void written(SimController& c, quint16 reg, quint16 value) override;

  private:
    int captures_ = 0;
};

// Samples per period that a Pelm model records: 128 for models 1 and 2, else 64.
[[nodiscard]] int pelmWaveSamples(int model);

}  // namespace pelm::sim
