#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace pelm {

// One entry of a family's measure table: a measurement the program can read from the
// family's devices (two registers with function 4 at Register, decoded by ValueType).
struct MeasureEntryRecord {
    int32_t Register = 0;  // register number (numbered from 1)
    int16_t Number = 0;    // columns 10-11, kept with the entry
    int16_t Digits = 0;    // digits before the decimal point in Format, at least 1
    int16_t Decimals = 0;  // digits after the decimal point, 0 to 9
    QString Unit;
    uint8_t ValueType =
        0;                // 0 u32, 1 device format, 2 magnitude, 3 signed, 4 signed CAP/IND, 5 u16
    QString Tag;          // the graph's quantity key
    QString ShortText;    // in the language current at loading
    QString Description;  // in the language current at loading
    float Scale = 1.0F;   // 10 to the power -Decimals
    QString Format;       // "#" x (Digits - 1), "0", then "." and Decimals x "0"
};

inline constexpr int MeasureEntryCount = 151;  // entries 0 to 150

// A family's table in memory: the entries by number and the loggable entries in file order.
struct MeasureTableRecord {
    std::array<MeasureEntryRecord, MeasureEntryCount> Entries{};
    std::array<int16_t, MeasureEntryCount> LoggableMeasures{};
    int16_t LoggableCount = 0;
};

// One table per family, so that every instrument of a mixed installation is read, logged
// and captioned with its own family's table: 0 Pelm (family codes 1 and 2), 1 Tarv (3),
// 2 Nesk (4).
inline std::array<MeasureTableRecord, 3> MeasureTables{};

// The table of a family code; an empty table for a code that has none (0, not identified).
[[nodiscard]] const MeasureTableRecord& MeasureTableOf(uint8_t deviceType);
// The table of the family of the instrument in slot 1 to 32.
[[nodiscard]] const MeasureTableRecord& MeasureTableOfSlot(int slot);
// Entry 0 to 150 of a family's table; an empty entry outside that range.
[[nodiscard]] const MeasureEntryRecord& MeasureEntry(uint8_t deviceType, int entry);

}  // namespace pelm
