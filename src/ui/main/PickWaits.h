#pragma once

#include <QString>

namespace pelm {

// Why a pick in the instrument list waits, for the status bar: empty when none waits (the pick
// was served, taken back, or the next pass serves it outside any job).
[[nodiscard]] QString PickWaitsText();

// Shows the status bar's word on the pick that waits, or hides it once none waits. Called as the
// pick is asked and after each pass, whose end serves a pick that waited for it.
void ShowPickWaiting();

}  // namespace pelm
