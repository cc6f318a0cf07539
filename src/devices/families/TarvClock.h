#pragma once

#include <QDateTime>

#include <cstdint>

namespace pelm {

// The Tarv clock counts seconds since 1 January 1990 00:00:00, local time without zone or
// daylight-saving correction.

// The count for a PC date and time, in 64 bits; 0 outside the years 2000 to 2099.
[[nodiscard]] int64_t SecondiDal1990(const QDateTime& when);

// The count for the present time of the program's clock.
[[nodiscard]] int64_t SecondiDal1990();

// Writes the count to registers 0x2F12 (high word) and 0x2F13 (low word) in one request;
// nothing and false for a count below 1 or beyond 32 bits.
[[nodiscard]] bool ScrivoDev_Orologio(int64_t seconds);

// Sets the current Tarv's clock to the PC time and reports the outcome (title text 2166). Like
// the menu item that asks for it, it needs a Tarv on line and the user login; without them it
// sends nothing and says which is missing (texts 3709 to 3711).
void SincronizzaOrologio();

}  // namespace pelm
