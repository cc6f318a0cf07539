/*
 * Lays out the Pelm's harmonic-event records and its event log in plain controller registers.
 * writeHarmonicEvent packs one record, sampleEvent builds a repeatable record from a seed, and
 * appendLogEvent adds an entry to a ring log whose head and count live in registers. seed fills
 * three record slots, slot 7 and three log entries. written fills slot 8 on the capture command,
 * and reset bits clear either the log pointers or the record types. read never intercepts, so
 * every register is served as stored.
 */
#include "sim/SimPelmEvents.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sim/SimController.h"

namespace pelm::sim {
namespace {

constexpr quint16 kCaptureCommand = 9;
constexpr quint16 kResetLog = 256;
// The reset command is a bit mask: bit 8 resets the log and bit 9 the harmonic records; both may
// be set in one write.
constexpr quint16 kResetHarmonics = 512;
constexpr int kLiveSlot = 8;
constexpr int kRingSlots = 7;

// High byte first; example: Word(0x12, 0x34) is 0x1234.
quint16 Word(quint8 high, quint8 low) {
    return static_cast<quint16>((high << 8) | low);
}

quint16 RecordBase(int slot) {
    return static_cast<quint16>(SimPelmEvents::kRecords + SimPelmEvents::kRecordRegisters * slot);
}

// Rounds and clamps to 0..255; example: 128 + 90 / 1.25 gives 200.
quint8 Sample(double value) {
    return static_cast<quint8>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

// sampleEvent fills this many samples per channel.
int pelmWaveSamples(int model) {
    return model == 1 || model == 2 ? 128 : 64;
}

void SimPelmEvents::writeHarmonicEvent(SimController& c, int slot, const HarmonicEvent& e) {
    const quint16 base = RecordBase(slot);
    c.setRegisters(base, {e.peak, e.type, Word(e.second, e.minute), Word(e.hour, e.day),
                          Word(e.month, e.year), e.phaseReference, e.duration});
    // After the seven header words come, per channel, 16 FFT registers (32 bytes) from base + 8 +
    // 16ch and 64 sample registers (128 bytes) from base + 128 + 64ch. Base + 7 and base + 72 to
    // 127 are not written.
    for (int ch = 0; ch < 4; ++ch) {
        const auto& bytes = e.fft[static_cast<size_t>(ch)];
        for (int r = 0; r < 16; ++r) {
            c.setRegister(
                static_cast<quint16>(base + 8 + 16 * ch + r),
                Word(bytes[static_cast<size_t>(2 * r)], bytes[static_cast<size_t>(2 * r + 1)]));
        }
        const auto& samples = e.samples[static_cast<size_t>(ch)];
        // All 128 sample bytes are written even when only 64 were generated.
        for (int r = 0; r < 64; ++r) {
            c.setRegister(
                static_cast<quint16>(base + 128 + 64 * ch + r),
                Word(samples[static_cast<size_t>(2 * r)], samples[static_cast<size_t>(2 * r + 1)]));
        }
    }
}

// Every field comes from seed, so the same seed rebuilds the same record; example: seed 3 gives
// peak 121, type 1, second 21, minute 33, hour 8, day 4, month 4 and duration 13.
SimPelmEvents::HarmonicEvent SimPelmEvents::sampleEvent(int seed, int samplesPerPeriod) {
    HarmonicEvent e;
    e.peak = static_cast<quint16>(100 + 7 * seed);
    e.type = static_cast<quint16>(1 + seed % 3);
    e.second = static_cast<quint8>((7 * seed) % 60);
    e.minute = static_cast<quint8>((11 * seed) % 60);
    e.hour = static_cast<quint8>((5 + seed) % 24);
    e.day = static_cast<quint8>(1 + seed % 28);
    e.month = static_cast<quint8>(1 + seed % 12);
    e.year = 26;
    e.phaseReference = 45;
    e.duration = static_cast<quint16>(10 + seed);
    for (size_t ch = 0; ch < 4; ++ch) {
        const int scale = ch == 0 ? 40 : 12;
        // Orders 2 to 31: even orders get 1, odd orders fall as 1/order; example: channel 0 with
        // seed 3 gives 43 at order 3 and 25 at order 5.
        for (size_t j = 0; j < 30; ++j) {
            const int order = static_cast<int>(j) + 2;
            const bool odd = order % 2 == 1;
            e.fft[ch][j] = static_cast<quint8>(odd ? (scale + seed) * 3 / order : 1);
        }
        e.fft[ch][30] = static_cast<quint8>(scale / 2 + seed);  // THD
        // Channels are shifted 120 degrees apart, so channel 3 lines up with channel 0 again, only
        // with a different amplitude.
        const double phase = 2 * std::numbers::pi * static_cast<double>(ch) / 3.0;
        const double amplitude = ch == 0 ? 90.0 + seed : 110.0;
        for (int k = 0; k < samplesPerPeriod; ++k) {
            const double angle = 2 * std::numbers::pi * k / samplesPerPeriod - phase;
            const double fifth = ch == 0 ? 0.25 * std::sin(5 * angle) : 0.05 * std::sin(5 * angle);
            // The fifth harmonic adds at most a quarter to the sine, so dividing by 1.25 keeps the
            // swing within amplitude; a large seed can still push channel 0 into Sample's clamp.
            e.samples[ch][static_cast<size_t>(k)] =
                Sample(128 + amplitude * (std::sin(angle) + fifth) / 1.25);
        }
    }
    return e;
}

void SimPelmEvents::writeLogSlot(SimController& c, int slot, const LogEvent& e) {
    c.setRegisters(static_cast<quint16>(kLogEvents + 4 * slot),
                   {Word(e.hour, e.minute), Word(e.second, e.day), Word(e.month, e.year), e.code});
}

void SimPelmEvents::appendLogEvent(SimController& c, const LogEvent& e) {
    // The head is taken modulo kLogSlots in case the register holds more. The count stops at
    // kLogSlots while the head keeps wrapping, so once the log is full the oldest entry is
    // overwritten.
    const int head = c.registerValue(kLogHead) % kLogSlots;
    writeLogSlot(c, head, e);
    c.setRegister(kLogHead, static_cast<quint16>((head + 1) % kLogSlots));
    c.setRegister(kLogCount,
                  static_cast<quint16>(std::min<int>(c.registerValue(kLogCount) + 1, kLogSlots)));
}

void SimPelmEvents::seed(SimController& c) {
    const int samples = pelmWaveSamples(c.spec().model);
    // Newest event in ring slot 5; slots 3 and 4 older ones; the rest empty; an "HI" event.
    for (int slot = 3; slot <= 5; ++slot) {
        writeHarmonicEvent(c, slot, sampleEvent(slot, samples));
    }
    // Slot 7 gets a separate record built from seed 9.
    writeHarmonicEvent(c, 7, sampleEvent(9, samples));
    // Points at slot 5, the newest of the seeded ring records.
    c.setRegister(kNewestIndex, 5);
    c.setRegister(kNewestDuration, 14);
    const LogEvent log[] = {
        {8, 15, 0, 5, 1, 26, 1},
        {8, 15, 30, 5, 1, 26, 7},
        {9, 2, 11, 5, 1, 26, 12},
    };
    for (const LogEvent& e : log) {
        appendLogEvent(c, e);
    }
}

std::optional<QList<quint16>> SimPelmEvents::read(SimController& /*c*/, quint16 /*reg*/,
                                                  int /*n*/) {
    return std::nullopt;  // plain registers
}

void SimPelmEvents::written(SimController& c, quint16 reg, quint16 value) {
    if (reg == kCapture && value == kCaptureCommand) {
        ++captures_;
        // The capture count is the seed, so successive captures differ and the first one matches
        // seed 1.
        writeHarmonicEvent(c, kLiveSlot, sampleEvent(captures_, pelmWaveSamples(c.spec().model)));
        return;
    }
    if (reg != kResetCommand) {
        return;
    }
    if ((value & kResetLog) != 0) {
        c.setRegister(kLogHead, 0);
        c.setRegister(kLogCount, 0);
    }
    if ((value & kResetHarmonics) != 0) {
        // Clears only the type word at base + 1 of slots 0 to 7; the data and the live slot 8
        // stay.
        for (int slot = 0; slot <= kRingSlots; ++slot) {
            c.setRegister(static_cast<quint16>(RecordBase(slot) + 1), 0);
        }
        c.setRegister(kNewestIndex, 0);
    }
}

}  // namespace pelm::sim
