#pragma once

// The Pelm alarm properties: building the rows from ES.DAT, moving each alarm's flags and
// delay (and the A07 value) between the device and the rows, and the two jobs of the main loop.

#include <QString>
#include <cstdint>

#include "setup/pages/SetupTransfer.h"

namespace pelm {

// Builds the alarm rows from ES.DAT into a fresh, hidden alarm window and raises the read
// job; an alarm window shown with unsent edits stays unless the operator lets them go. A table that
// cannot be loaded whole beeps, shows a message and raises no job; the transfers then refuse to run
// (no request reaches register 0).
void ShowAlarmProp(const QString& page);

// The page window or the alarm window shows unsent edits.
[[nodiscard]] bool SetupWindowsShowEdits();

// Before a routine builds pages and alarm rows of its own over those shown: true when neither
// window shows unsent edits, or the operator agrees to lose them (question 102, asked once).
[[nodiscard]] bool MayDropSetupWindowsEdits();

// ShowAlarmProp for the routines that go on with the alarms themselves: false when the table
// failed; no alarm then counts as read.
[[nodiscard]] bool BuildAlarmProp(const QString& page);

// True when the rows of the last table hold every alarm the transfers handle (AlarmCount).
[[nodiscard]] bool AlarmTableReady();

// Reads the flags and delay of alarms 1 to AlarmCount and, with the option, the A07 value. A read
// that fails keeps what it did not reach, the A07 value held before included.
[[nodiscard]] bool ReadAlarmProp(bool show, bool wait);
// Shows alarm i in its row (when the alarm window is loaded).
void DisplayAlarmProp(int i);
// Takes what the operator changed in the window into AlarmTable: the shown flags of every row,
// each delay typed (0 to 250; under 5 minutes it turns into seconds) and the A07 value typed
// (0 to the normal steps). The flag bits a row does not show, a delay and a unit left as they
// were read, and an A07 value left as read go back as the controller gave them.
void GetAlarmPropFromForm();
// True when the delay box of alarm i shows another delay than the row holds: one typed.
[[nodiscard]] bool DelayTyped(int i, const QString& text);
// Writes every alarm but those locked whole, the A07 value with the option when one is held,
// then the store command. Refused, with its message, before any request when the rows of every
// alarm are not there: nothing was sent, so there is nothing to undo.
[[nodiscard]] SetupWriteOutcome WriteAlarmProp(bool wait);
// Reads everything again and compares what the rows let the operator set with the values held
// before (the A07 value only when one was held).
[[nodiscard]] bool VerifyAlarmProp();

// The read job (SetupJobs.ReadAlarms) and the write job (SetupJobs.WriteAlarms).
void RxAlarmProp(bool show);
void TxAlarmProp();

// What the edit mask of alarm i lets the operator set: its shown flag bits (enabled, relay,
// disconnect, unit) and its delay. Every other bit, and a locked delay, keeps what was read from
// the controller through every writer (the window, Default, a parameter file); a row that lets
// him set nothing is not written at all.
[[nodiscard]] int32_t AlarmSettableFlags(int i);
[[nodiscard]] bool AlarmDelaySettable(int i);
[[nodiscard]] bool AlarmRowLocked(int i);
// Takes flags and a delay given for alarm i (defaults, a parameter file) into AlarmTable where
// its row lets the operator set them; a delay given in another unit than a locked one is not
// taken.
void TakeAlarmSettings(int i, int32_t flags, int32_t delay);

// 1 when value And mask is not 0, else 0.
[[nodiscard]] int16_t TestBit(int32_t value, int32_t mask);

}  // namespace pelm
