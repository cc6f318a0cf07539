#pragma once

#include <cstdint>
#include <optional>

#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"

namespace pelm {

// The table entry of the current slot; nullptr when the slot is out of range.
[[nodiscard]] inline const InstrumentRecord* CurrentSlotRecord() {
    const int slot = CurrentInstrument.Slot;
    if (slot < 1 || slot >= static_cast<int>(InstrumentTable.size())) {
        return nullptr;
    }
    return &InstrumentTable[static_cast<size_t>(slot)];
}

// Family code of the current slot (1, 2 Pelm, 3 Tarv, 4 Nesk); 0 when unknown.
[[nodiscard]] inline uint8_t CurrentDeviceType() {
    const InstrumentRecord* record = CurrentSlotRecord();
    return record != nullptr ? record->DeviceType : 0;
}

// Model code of the current slot; 0 when unknown.
[[nodiscard]] inline uint8_t CurrentModelCode() {
    const InstrumentRecord* record = CurrentSlotRecord();
    return record != nullptr ? record->ModelCode : 0;
}

[[nodiscard]] inline bool IsPelmFamily(uint8_t deviceType) {
    return deviceType == 1 || deviceType == 2;
}

[[nodiscard]] inline bool IsNeskFamily(uint8_t deviceType) {
    return deviceType == 4;
}

// The family of a family code as an index: 0 Pelm, 1 Tarv, 2 Nesk; none for other codes.
[[nodiscard]] inline std::optional<int> FamilyIndex(uint8_t deviceType) {
    switch (deviceType) {
        case 1:
        case 2:
            return 0;
        case 3:
            return 1;
        case 4:
            return 2;
        default:
            return std::nullopt;
    }
}

}  // namespace pelm
