#pragma once

#include <cstdint>

namespace pelm {

// The Tarv EEPROM (32768 bytes in four banks of 8192) through its register window: 0x20F1
// access mode, 0x5050 bank, 0x8000 + offset one byte of the selected bank. The device keeps the
// last bank selected, so a run of accesses selects once at its start.

// The value of the last byte read by LeggoDev_Eeprom; 0 after a failed read.
inline int32_t PagedMemoryValue = 0;

// Reads the byte at a linear address (selecting its bank first when asked) into
// PagedMemoryValue; false at the first failed request, or for an address beyond 32767. The
// answer may prove another request's only afterwards: a reader that shows or writes back the
// value reads it in a pass and notes it (TookFromLastAnswer).
[[nodiscard]] bool LeggoDev_Eeprom(int32_t address, bool select);

// Writes the byte at a linear address (selecting its bank first when asked); false at the first
// failed request, or for an address beyond 32767.
[[nodiscard]] bool ScrivoDev_Eeprom(int32_t address, int16_t value, bool select);

// What a bank selection prepares the window for: byte reads (mode 1) or writes (mode 255).
enum class EepromAccess { Read, Write };

// Selects the bank of a linear address for a run of accesses without selection, with the same
// two writes that LeggoDev_Eeprom and ScrivoDev_Eeprom send when asked to select; false for an
// address beyond 32767 (without traffic) or when the device refused either write.
[[nodiscard]] bool SelectEepromBankOf(int32_t address, EepromAccess access);

// Selects a bank for a run of direct accesses to the data registers, after a report-slave-id
// probe (whose outcome changes nothing). True when both selection writes were accepted: a
// caller stops its transfer otherwise, so that no byte lands in another bank.
[[nodiscard]] bool SelectEepromBank(uint8_t bank);

// The report-slave-id request (function 17) to the current slot; its answer, also in QueryOk.
[[nodiscard]] bool ReadSlaveId();

}  // namespace pelm
