#pragma once

namespace pelm {

// The per-step rows of the step panels for a Pelm controller; nothing for other families.
// Each block of six steps is read on its own: a failed block of counters or times leaves its six
// rows as they were.

// Operation counters (registers 0x100 and 0x10C); with "/DEBUG" also the two diagnostic
// values of 0x202A.
void LeggoDev_StepContatori();

// Switched-in times (registers 0x200 and 0x20C) as hours and minutes.
void LeggoDev_StepTempi();

// Step powers with the bar that compares each with its nominal power, and the tool tips
// from register 0x1E00. A power not known (a block of measured powers not read, a nominal power
// the base page's read did not bring) is shown as "---", its bar empty, never as 0.0.
void LeggoDev_StepKvar();

}  // namespace pelm
