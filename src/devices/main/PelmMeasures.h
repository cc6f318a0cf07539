#pragma once

namespace pelm {

// The live values of a Pelm controller, drawn straight into the main window's measure area.
// The first two redraw only what differs from PelmViewCache (everything on the first pass
// after going on line); the set-point and peak readers redraw on every call.

// The main measure block (weekly power factor, first overload, temperature, step states,
// phase angle) from the register of entry 4 of the Pelm measure table, and on three-phase
// controllers the voltages L2-L3 and L3-L1. A change of the step states raises
// PendingRequests.StepCounters.
void LeggoDev_MisureBase();

// The capacitor overloads L2-L3 and L3-L1 of three-phase controllers.
void LeggoDev_Sovraccarichi();

// The power-factor set-point (register 0x200D) into PelmSetpoint, the set-point digits, texts,
// indicators and dial marker. The set-point bar is moved to every code read without posting a
// write. A code outside 80 to 120 is reported once per
// connection ("Setcosf out of range") and leaves the window as it was.
void LeggoDev_SetCosfi();

// The peaks of voltage, current, overload and temperature: markers beside the bars, values
// inside them.
void LeggoDev_MisureMax();

}  // namespace pelm
