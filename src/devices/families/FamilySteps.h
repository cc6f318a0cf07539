#pragma once

namespace pelm {

// The per-step picture of the current Tarv or Nesk controller in its FamilyData record. Each
// reader does nothing for an instrument of another family; a failed request leaves what it
// would have filled as it was, and clears its read marks where the record has them.

// Step states: Tarv one byte per step at 0x1000 (and UpperStepsUsed); Nesk the on, requested
// and availability bitmaps at 0x20D0. Each read renews the steps' StateRead: a refused one leaves
// their states unknown.
void LeggoDev_StepStato_Tarv();
void LeggoDev_StepStato_Nesk();

// One of counters, on-times and powers per call, in turn, with an idle fourth call.
void LeggoDev_StepInfo_Tarv();
void LeggoDev_StepInfo_Nesk();

// The blocks themselves. Tarv: 0x1100, 0x1200, 0x1300 for steps 1 to 16 and, while some upper
// step is available, the blocks 0x20 registers on for steps 17 to 32. Nesk: 0x2020, 0x0200,
// 0x0400 for the steps in use, which never reach past the block read.
void LeggoDev_StepContatori_Tarv();
void LeggoDev_StepTempi_Tarv();
void LeggoDev_StepKvar_Tarv();
void LeggoDev_StepContatori_Nesk();
void LeggoDev_StepTempi_Nesk();
void LeggoDev_StepKvar_Nesk();

// The base step power and the weight of one step per call; at the end of each round of the
// steps the total step power TotalKvar, when every weight of the round answered.
void LeggoDev_PesoStep_Tarv();
void LeggoDev_PesoStep_Nesk();

// The measures a Tarv takes after a step was switched in: each step marked in StepSwitchMarks
// is read on three successive passes and the third reading goes to the measure log.
void RegistraMisureStep_Tarv();

}  // namespace pelm
