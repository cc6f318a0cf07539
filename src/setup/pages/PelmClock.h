#pragma once

// The Pelm real-time clock: seven registers from 0x1400 (seconds, minutes, hours, day, month,
// a seventh field the window keeps hidden, year - 2000), each value in its low byte, and the
// command 0x3008 that makes the controller take over what was written.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace pelm {

namespace PelmClockRegister {
inline constexpr int32_t First = 0x1400;
inline constexpr int32_t Apply = 0x3008;
}  // namespace PelmClockRegister

inline constexpr int kClockFields = 7;

// Field indexes, in register order.
enum ClockField : int { Seconds, Minutes, Hours, Day, Month, Hidden, Year };

// The values last read, or the values last written (year - 2000).
inline std::array<int16_t, kClockFields> ClockRegisters{};

// The register values that the window's texts stand for, in register order (the year as typed,
// four digits), or nothing when they do not make a date and time the controller can hold:
// each text must begin with a whole number; the date must exist, between the years 2000 and
// 2255; the time must lie within one day.
[[nodiscard]] std::optional<std::array<int16_t, kClockFields>> ClockFromTexts(
    const std::array<QString, kClockFields>& texts);

// Reads the clock of the current Pelm into ClockRegisters and, while the clock window refreshes
// its fields, into the window. Any other family is not asked.
void LeggoDev_Rtc();

// Writes the window's fields to the clock of the current Pelm and makes it take them over,
// only when every field was written (the hidden field only when it was read from this
// controller: otherwise the controller keeps its own value there); an impossible date, and fields
// last read from another controller, are refused before anything is sent. True when the clock took
// the new time.
[[nodiscard]] bool ScrivoDev_Rtc();

}  // namespace pelm
