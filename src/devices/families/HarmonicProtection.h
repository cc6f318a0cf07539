#pragma once

#include <QColor>

#include <cstdint>

namespace pelm {

// The harmonic-protection values of a Tarv's expansion slot 1, kept in
// TarvData.HarmonicData[kind][slot]: the kinds in the order the device gives them.
namespace harmonic {
inline constexpr int kCurrent = 0;         // L1..L3, mA
inline constexpr int kCurrentPercent = 3;  // L1..L3, %
inline constexpr int kThd = 6;             // L1..L3, %
inline constexpr int kH05 = 9;
inline constexpr int kH07 = 12;
inline constexpr int kH11 = 15;
inline constexpr int kH13 = 18;
inline constexpr int kTemperature = 21;  // T1, T2, tenths of a degree
inline constexpr int kSlot = 1;          // the only slot read or shown
}  // namespace harmonic

// While the harmonic-protection window is shown and a Tarv is current, reads the two blocks
// of values of slot 1 (function 4: 12 registers from 0x1A18, 17 from 0x4800); a block that
// fails is unknown until a read of it answers. Nothing is sent while the window is hidden.
void LeggoDev_Armoniche_Tarv();

// Shows the values read into the harmonic-protection window while it is shown; a value no read
// of the current controller brought shows "---".
void AggiornaProtArmoniche();

// The open harmonic-protection window shows no value: another controller begins, and its own
// reads (a Tarv's) fill the window again.
void ShowNoHarmonicProtection();

// The fill of a current bar for a percentage: a full bar is 250 %.
[[nodiscard]] int CurrentBarFill(float percent);

// The fill of a temperature bar for tenths of a degree: the bar spans -25 to 75 degrees.
[[nodiscard]] int TemperatureBarFill(float tenths);

// A temperature the device can measure: -48.0 to 88.0 degrees.
[[nodiscard]] bool TemperatureInRange(float tenths);

// A bar's colour for its fill: blue, turning blue-green as it fills.
[[nodiscard]] QColor BarFillColor(int fill);

}  // namespace pelm
