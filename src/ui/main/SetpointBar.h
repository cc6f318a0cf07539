#pragma once

namespace pelm {

// The Pelm set-point bar shows the set-point last read of the current controller (the code less
// 100, so that power factor 1.00 is the middle), and the middle while none is known: a bar left
// where another controller's set-point put it would be shown as this one's, and stepped from.
// The move posts nothing.
void ShowPelmSetpointOnBar();

// Whether the bar may be the base of a step: only once the current controller's set-point has
// been read.
[[nodiscard]] bool PelmSetpointBarKnown();

// Whether the current controller's set-point is known, whatever its family: a set-point step (the
// Pelm's bar, a Tarv's or Nesk's Up and Down) has a base only then.
[[nodiscard]] bool SetpointKnownToStepFrom();

}  // namespace pelm
