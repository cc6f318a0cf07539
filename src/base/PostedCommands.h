#pragma once

#include <QString>

#include "state/PendingRequests.h"

#include <cstdint>

class QWidget;

namespace pelm {

// Step switches and reset words are commands to the controller: each one posted is served, in the
// order posted, also when the operator gives a second one before the pass has served the first.

// Posts a switch of the step (index + 1), in or out, asked for the controller picked last; a
// switch still pending goes before it.
void PostStepSwitch(bool in, int16_t step);

// Posts the reset word for the window (nullptr: for the main window, asked for the controller
// picked last); a word still pending goes before it, with its own window and controller. Closing
// a window drops the words it posted, and only those.
void PostReset(QWidget* window, const QString& word);

// Takes the reset word posted earliest, with the controller it was asked for; an empty word when
// none is pending.
[[nodiscard]] EarlierReset TakeNextReset();

}  // namespace pelm
