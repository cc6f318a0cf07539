#pragma once

#include <QStringList>
#include <algorithm>
#include <cstdint>

#include "state/CurrentInstrument.h"

namespace pelm {

// The settings file's slot count line that named no count it could have, and the slot lines
// after it: saved back as they stood until the slots are set, so that no save clears the slots
// beyond the count the run uses (they are none of this run's, but still the file's).
inline QStringList SlotLinesKeptAsTheyStood;

// The slots are set (in Options, by a modem call): the file's slot lines are no longer saved back
// as they stood, but as the slots now are.
inline void ForgetUnreadSlotLines() {
    SlotLinesKeptAsTheyStood.clear();
}

// Sets the slot count: every writer of the count outside the settings file's reader goes
// through here, so that the next save writes this count, not the line the file had. A count
// beyond the table is the table's; one that names no slot (a phone book entry counting none, a
// number dialled without a station) sets nothing.
inline void SetSlotCount(int16_t count) {
    if (count < 1) {
        return;
    }
    CurrentInstrument.SlotCount = std::min(count, kSlotsAtMost);
    ForgetUnreadSlotLines();
}

}  // namespace pelm
