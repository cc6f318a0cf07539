#pragma once

#include <QString>

#include <cstdint>

#include "texts/TextIdTable.h"

namespace pelm {

// The live poll of a Pelm controller (family code 1 or 2).

// One poll pass: status byte, alarm, measures and overloads, the front panel, the cycle time,
// then the step times once a minute and the set-point and peaks when they are asked for (or
// on the first pass after going on line, CurrentInstrument.RefreshAll, which it clears).
void LeggoDev_Ciclo();

// Reads the status byte (function 7) into DeviceStatus, refreshes the temperature scale, the
// autoset panel and, when the byte changed, the step buttons, the mode panel and the step-power
// panels; then the mode indicator. A Pelm has no automatic bit: outside manual mode it is
// automatic, and never in test mode. A refused read leaves the status unknown (no mode, no
// autoset state, no temperature captions, the step buttons off) until a read answers.
void LeggoDev_Status();

// Shows the first active alarm (the icon and the status-bar text blink with Blink500ms), or
// clears the alarm display when the status byte reports no alarm (or is unknown) or the alarm
// word names none.
void MostraAllarme();

// Reads the alarm word (register 0x16) into DeviceStatus.AlarmWord and AlarmBits; a failed
// read leaves both unknown (DeviceStatus.forgetAlarms). Runs only while the current instrument
// is a Pelm.
void LeggoDev_StatoAllarmi();

// The same read from the instrument at the given slot, whatever its family (answer mode asks
// the device that called in).
void LeggoDev_StatoAllarmi(int16_t slot);

// The mode indicator (toolbar buttons "Man" and "Aut", status-bar panel "ManAut", the mode
// menu) from DeviceStatus: manual, else automatic, else test, else none. Without force it
// does nothing while the mode stays the one it last showed.
void MostraModo(bool force);

// The texts of the autoset states 0 to 2 (status-bar panel "Autoset") and of alarms 1 to 16.
inline constexpr TextIdTable kAutosetTexts{.first = 0, .last = 2, .firstId = 363};
inline constexpr TextIdTable kPelmAlarmTexts{.first = 1, .last = 16, .firstId = 3950};

// The text of alarm n (1 to 16) in the numbering of the edition (CustomSettings.CustCod).
[[nodiscard]] QString TestoAllarme(int alarm);

}  // namespace pelm
