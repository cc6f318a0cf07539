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

// Going on line to a controller of any family, before anything is read of it (the family records
// themselves start afresh with the other controller's figures, ForgetControllerFigures): the
// counters of the rotating readers and the step-switch marks start afresh, and the step-power
// percentages wait for a Pelm's status. The open windows of one controller follow the new one.
void BeginFamilyInstrument();

// Called first in every poll cycle of the family: the first cycle after going on line clears
// CurrentInstrument.RefreshAll.
void BeginFamilyCycle();

}  // namespace pelm
