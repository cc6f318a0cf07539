#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <span>

#include "texts/TextIdTable.h"

namespace pelm {

// A Pelm keeps harmonic-event records of 400 registers from 0x4000: slots 0 to 6 the ring of
// the latest events, 7 the "HI" event, 8 a live capture. These readers run from the main
// loop's request dispatcher and write the records into the harmonic events window (panels 0
// to 7) and the FFT window (panel 8).

inline constexpr int kHarmonicSlots = 9;
inline constexpr int kFftBytes = 31;  // orders 2 to 31 and the THD
inline constexpr int kFftPanel = 8;

// The device slot that each panel of the harmonic events window shows; kNoHarmonicEvent for a
// panel that shows none.
inline constexpr int16_t kNoHarmonicEvent = -1;
inline std::array<int16_t, kHarmonicSlots> HarEventSlots{};
// Voltage channels of the last record that held an event: 3 or 1; 0 before the first.
inline int16_t VoltageChannels = 0;
// FFT bytes of the last record read, channel 0 (current) to 3, index 0 to 29 the orders 2 to
// 31, index 30 the THD; kFftUnread where no read of the controller in use brought one (shown
// "---").
inline constexpr int16_t kFftUnread = -1;
inline std::array<std::array<int16_t, 33>, 5> FftTable = [] {
    std::array<std::array<int16_t, 33>, 5> unread{};
    for (auto& channel : unread) {
        channel.fill(kFftUnread);
    }
    return unread;
}();
// Waveform samples of the last record read.
inline std::array<int16_t, 257> CurrentWave{};
inline std::array<std::array<int16_t, 4>, 257> VoltageWave{};  // [sample][channel]

// The header of a record (its first seven registers).
struct HarmonicEventHeader {
    uint16_t peak = 0;
    uint16_t type = 0;  // 0: the slot holds no event
    uint8_t second = 0, minute = 0, hour = 0, day = 0, month = 0, year = 0;
    uint16_t phaseReference = 0;  // in 1/1440 of a period
    uint16_t duration = 0;
};

[[nodiscard]] HarmonicEventHeader DecodeHarmonicHeader(std::span<const uint8_t, 14> bytes);

// The names of the event types 1 to 3; a panel shows no name for another type.
inline constexpr TextIdTable kHarmonicEventTypeTexts{.first = 1, .last = 3, .firstId = 2186};

// Day-month-year with two digits each. A year byte of 0 on an instrument with software
// revision 0 stands for the current year (unless that ends in "00").
[[nodiscard]] QString HarmonicEventDate(const HarmonicEventHeader& h, int16_t swRevision,
                                        int currentYear);
[[nodiscard]] QString HarmonicEventTime(const HarmonicEventHeader& h);

// Where each channel's drawing starts in its period: the voltages from offset, the current
// from offset + shift.
struct WaveAlignment {
    int offset = 0;
    int shift = 0;
};
[[nodiscard]] WaveAlignment AlignWave(uint16_t phaseReference, int16_t connectionType,
                                      bool voltageWaveShift, int waveSamples);

// The record reader: slot 0 to 8 (plus 128 for the waveform tab of the FFT window, taken off
// in the caller's variable), the panel (0 to 7 harmonic events window, 8 FFT window) and the
// window by name ("frmHarEve" or "frmFFT").
void LeggoDev_EventRecord(int16_t& slot, int16_t panel, const QString& window);

// Reads the whole ring and slot 7 into the harmonic events window, opening it. A family that
// keeps no harmonic events shows none.
void LeggoDev_HarEve();

// The open harmonic events window shows no event, and offers none for a closer look, and the
// open FFT window no spectrum (its table empty), until the next read fills them: the controller
// whose records they showed is no longer current.
void ShowNoHarmonicEvents();

// Has the device capture a live record and shows it in the FFT window; a refused capture reads
// nothing (the record holds the capture before) and the panel says the read failed.
void LeggoDev_LiveFFT();

// Writes FftTable into the harmonics grid of the FFT window.
void ShowFFTGrid();

}  // namespace pelm
