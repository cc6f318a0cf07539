#pragma once

#include <array>
#include <cstdint>

namespace pelm {

struct LogItem {
    int16_t Slot = 0;   // instrument slot (Modbus address)
    int16_t Entry = 0;  // measure-table entry 0 to 150
};

struct LogSettingsRecord {
    int16_t ItemCount = 0;  // 0 to 64
    int16_t Interval = 10;  // seconds between samples
    int16_t Days = 30;      // records older than this many days are deleted after midnight
    int16_t Store = 60;     // store period, kept in the settings file only
    std::array<LogItem, 65> Items{};  // items 1 to ItemCount in use; item 0 never
    bool Active = false;              // ItemCount > 0
};

inline LogSettingsRecord LogSettings;

}  // namespace pelm
