/*
 * Looks up a family's measure table, or one entry of it, by family code or instrument slot; any
 * code, slot or entry out of range yields a static empty record instead of failing.
 */
#include "state/MeasureTables.h"

#include "state/CurrentDevice.h"
#include "state/InstrumentTable.h"

namespace pelm {

const MeasureTableRecord& MeasureTableOf(uint8_t deviceType) {
    static const MeasureTableRecord none{};
    const auto index = FamilyIndex(deviceType);
    // A code FamilyIndex gives no index for gets the empty table.
    return index ? MeasureTables[static_cast<size_t>(*index)] : none;
}

const MeasureTableRecord& MeasureTableOfSlot(int slot) {
    if (slot < 1 || slot >= static_cast<int>(InstrumentTable.size())) {
        // An out-of-range slot is treated as family code 0, which has no table.
        return MeasureTableOf(0);
    }
    return MeasureTableOf(InstrumentTable[static_cast<size_t>(slot)].DeviceType);
}

const MeasureEntryRecord& MeasureEntry(uint8_t deviceType, int entry) {
    static const MeasureEntryRecord none{};
    if (entry < 0 || entry >= MeasureEntryCount) {
        return none;
    }
    return MeasureTableOf(deviceType).Entries[static_cast<size_t>(entry)];
}

}  // namespace pelm
