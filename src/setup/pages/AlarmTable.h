#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace pelm {

// Alarm rows of the alarm-properties table: 1 to 16; row 0 is not used.
inline constexpr int kMaxAlarmRows = 16;

// Flag bits of an alarm, and of its edit mask.
namespace AlarmFlag {
inline constexpr int32_t Enabled = 128;
inline constexpr int32_t Relay = 64;
inline constexpr int32_t Disconnect = 32;
inline constexpr int32_t Minutes = 8;
inline constexpr int32_t DelayEditable = 4;  // edit mask only
}  // namespace AlarmFlag

inline constexpr int32_t kMaxAlarmDelay = 250;
inline constexpr int32_t kOvrSteRegister = 0x2015;

// The alarm rows built from ES.DAT, with the values read, edited or loaded into them.
struct AlarmTableRecord {
    template <typename T>
    using Rows = std::array<T, kMaxAlarmRows + 1>;

    Rows<QString> Text;  // code in 1-4 and description, in the current language
    // Held in 32 bits so that a register value above 32767 is kept as the device gave it.
    Rows<int32_t> Flags{};
    Rows<int32_t> Delay{};
    Rows<int32_t> EditMask{};
    Rows<int32_t> DefFlags{};
    Rows<int32_t> DefDelay{};
    Rows<int32_t> FlagsReg{};
    Rows<int32_t> DelayReg{};
    int16_t RowCount = 0;  // alarm rows of the table last loaded whole; 0 when none
    int16_t RowsRead = 0;  // alarms 1 to RowsRead hold values of the last read
    int32_t OvrSte = 0;    // the A07 no-disconnection value, register 0x2015
    // OvrSte holds a value of this instrument: read from it, typed in the window or taken from a
    // parameter file. Without one, the write and the comparison leave register 0x2015 alone.
    bool OvrSteHeld = false;
    bool Changed = false;
};

inline AlarmTableRecord AlarmTable;

}  // namespace pelm
