#pragma once

#include <QString>

#include <cstdint>

namespace pelm {

// What the Tarv and Nesk readers share: one request to the current instrument, the values of
// its reply and the family test each reader makes first.

inline constexpr uint8_t kTarvFamily = 3;
inline constexpr uint8_t kNeskFamily = 4;

inline constexpr int kReadInput = 4;
inline constexpr int kWriteRegister = 6;
inline constexpr int kReadStatus = 7;

// The parameter window of Tarv and Nesk controllers.
inline constexpr int32_t kWindowMenu = 0x5000;
inline constexpr int32_t kWindowSubmenu = 0x5001;
inline constexpr int32_t kWindowParameter = 0x5002;
inline constexpr int32_t kWindowValue = 0x5004;

// The current instrument is of that family.
[[nodiscard]] bool CurrentFamilyIs(uint8_t family);

// True when a write the operator asked of a Tarv window (the logo, its flags, the page of
// information) goes now: a Tarv in use, the user logged in, the program on line. Off line it is
// dropped, logged under logName and told (WriteDroppedOffLine); with another family or no login
// the window offers no such write, and nothing is said.
[[nodiscard]] bool TarvWindowWriteGoes(const QString& logName);

// One request to the current slot; its answer is also left in QueryOk.
[[nodiscard]] bool FamilyQuery(int function, int32_t reg, double countOrValue);

// Values of the last read reply: item k of 16 or 32 bits from the first data byte on.
[[nodiscard]] int32_t ReplySigned32(int item);
[[nodiscard]] int32_t ReplySigned16(int item);
[[nodiscard]] uint32_t ReplyUnsigned32(int item);
[[nodiscard]] uint8_t ReplyHighByte(int item);  // of 16-bit item k
[[nodiscard]] uint8_t ReplyLowByte(int item);

// The value / divisor rounded to that many decimals, halves to even.
[[nodiscard]] float Scaled(int64_t value, int divisor, int decimals);

// The degrees of a cos phi (held within -1 to 1), rounded to whole degrees, halves to even.
[[nodiscard]] int16_t AngleOfCosPhi(double cosPhi);

}  // namespace pelm
