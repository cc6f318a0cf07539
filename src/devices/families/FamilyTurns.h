#pragma once

#include <array>
#include <cstdint>

#include "state/FamilyData.h"

namespace pelm {

// The counters of one family's rotating readers, kept beside its FamilyData record.
struct FamilyTurnsRecord {
    uint8_t WeightTurn = 0;       // the step whose weight is read next, 1-based
    uint8_t StepInfoTurn = 0;     // 1 counters, 2 on-times, 3 powers, then one idle call
    uint8_t MeasureTurn = 0;      // the measure read next
    uint8_t SwitchLogPass = 0;    // Tarv: readings of the marked step taken so far, 1 to 3
    bool UpperStepsUsed = false;  // Tarv: some step 17 to 32 is available
};

inline FamilyTurnsRecord TarvTurns;
inline FamilyTurnsRecord NeskTurns;

// Tarv steps (index 0 to 31) whose switching the step display saw after the operator's IN
// button marked them; the switching-measure log reads them and clears the mark.
inline std::array<bool, 33> StepSwitchMarks{};

// The record and the counters of a family code (3 Tarv, anything else Nesk).
[[nodiscard]] FamilyData& FamilyRecord(uint8_t family);
[[nodiscard]] FamilyTurnsRecord& FamilyTurns(uint8_t family);

// Going on line to a controller of the family (3 Tarv, 4 Nesk; nothing for another code), before
// anything is read of it: the record and the counters start afresh, so that nothing of the
// controller polled before (its steps, its total of the step powers, its alarms) counts as the
// new one's, and the step-power percentages, which only a Pelm fills, are not shown.
void BeginFamilyInstrument(uint8_t family);

// Called first in every poll cycle of the family: the first cycle after going on line clears
// CurrentInstrument.RefreshAll.
void BeginFamilyCycle();

}  // namespace pelm
