#pragma once

#include <QString>

#include <cstdint>

#include "texts/TextIdTable.h"

namespace pelm {

// The Tarv and Nesk parts of the main window's live view. None of them talks to a device;
// each shows what the readers left in the family's record.

// The measure area: voltage, current and overload labels and bars, delta kvar and its two
// half-bars, temperature, power factor with the dial, set-point with its marker and (Nesk) the
// weekly power factor. A full scale, CT primary or nominal power of 0 empties its bar.
void MostraMisure_Tarv();
void MostraMisure_Nesk();

// The alarm image blinks while the device reports an alarm and, every 5 s, the next active
// alarm is shown with its number and text; with no alarm reported the panel and the alarm
// words are cleared.
void MostraAllarme_Tarv();
void MostraAllarme_Nesk();

// Each step panel: state picture, power, count and switched-on time, with the panel and its IN
// and OUT buttons enabled by mode, login and insertion mode.
void MostraStep_Tarv();
void MostraStep_Nesk();

// The alarm cursor of each family: the alarm number where the next scan begins.
inline uint8_t TarvAlarmCursor = 0;
inline uint8_t NeskAlarmCursor = 0;

// The descriptions of the A alarms: alarms 1 to 19 (A01 to A19) and 28 to 32 (A20 to A24). The
// UA alarms 20 to 27 have none.
inline constexpr TextIdTable kTarvAlarmTexts{.first = 1, .last = 19, .firstId = 3900};
inline constexpr TextIdTable kTarvLateAlarmTexts{.first = 28, .last = 32, .firstId = 3927};
inline constexpr TextIdTable kNeskAlarmTexts{.first = 1, .last = 19, .firstId = 3850};
inline constexpr TextIdTable kNeskLateAlarmTexts{.first = 28, .last = 32, .firstId = 3869};

// The text of alarm n (1 to 32) of the family: text 5, the label (A01..A19, UA01..UA08,
// A20..A24) and, for the A alarms, " - " and its description.
[[nodiscard]] QString TestoAllarmeFamiglia(uint8_t family, int alarm);

// A measure as the labels show it: the shortest text of the single-precision value, with the
// regional decimal separator.
[[nodiscard]] QString TestoMisura(float value);

}  // namespace pelm
