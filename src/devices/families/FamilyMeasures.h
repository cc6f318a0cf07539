#pragma once

namespace pelm {

// The live measures of the current Tarv or Nesk controller, one measure per poll cycle in
// turn (a full turn: 10 cycles on Tarv, 11 on Nesk), into the family's FamilyData record.
// A failed read leaves its figure unknown until a read answers again: a measure drops to 0 and
// loses its bit in FamilyData::MeasuresRead (the weekly power factor too); the set-point loses
// FamilyData::SetpointRead (a set-point written and answered since stays the base of a step).
void LeggoDev_MisureBase_Tarv();
void LeggoDev_MisureBase_Nesk();

// The Tarv readers, turns 1 to 9. The current, sin phi and cos phi follow the current-measuring
// code: one phase (registers 0x0008, 0x0002, 0x0004) or three (0x0046, 0x0058, 0x0052); none
// when the code is neither.
void LeggoMis_Tensione_Tarv();
void LeggoMis_TensioniConcatenate_Tarv();
void LeggoMis_Corrente_Tarv();
void LeggoMis_CapOverload_Tarv();
void LeggoMis_DeltaKvar_Tarv();
void LeggoMis_Temperatura_Tarv();
void LeggoMis_Senfi_Tarv();
void LeggoMis_Cosfi_Tarv();
void LeggoMis_AngoloImpostato_Tarv();

// The Nesk readers, turns 1 and 3 to 10.
void LeggoMis_Tensione_Nesk();
void LeggoMis_Corrente_Nesk();
void LeggoMis_CapOverload_Nesk();
void LeggoMis_DeltaKvar_Nesk();
void LeggoMis_Temperatura_Nesk();
void LeggoMis_Senfi_Nesk();
void LeggoMis_Cosfi_Nesk();
void LeggoMis_AngoloImpostato_Nesk();
void LeggoMis_WeekPowerFactor_Nesk();

}  // namespace pelm
