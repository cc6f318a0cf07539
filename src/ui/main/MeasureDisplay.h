#pragma once

#include <QString>

#include <cstdint>

namespace pelm {

// Display helpers of the main window's measure area: the three groups of seven-segment digits
// with their text boxes, the temperature gauge, the dial's phase marks, the cycle time, the
// expansion rows and the controls of one step panel. None of them talks to a device.

// Segment code of a one-character digit ("0" to "9"); 0 (every segment and the point lit) for
// any other text. Bits 0 to 6 are segments a to g, bit 7 the point; a clear bit is lit.
[[nodiscard]] int16_t CodiceSegmenti(const QString& character);

// The three digits of a group from a text such as "0.95": the leftmost digit (rightmost + 2)
// shows character 1 with its point lit, the next characters 3 and 4. rightmost is 0 (actual
// power factor), 3 (set-point) or 6 (weekly power factor).
void MostraCifre(int rightmost, const QString& text);

// Actual power factor: its magnitude with three decimals in labCosf (the caller's value
// becomes the magnitude too), two decimals cut on the digits, "IND" when sinPhi > 0 else "CAP".
void MostraCosfi(float& powerFactor, float sinPhi);

// Set-point from its code: up to 100 inductive (code / 100), above capacitive ((200 - code) / 100).
void MostraCosfiSet(float code);

// Weekly average power factor, given as the power factor x 100.
void MostraWeekPF(float value);

// Temperature bar and text in the unit of DeviceStatus.Celsius: -25 to 100 °C or -20 to 230 °F.
void MostraTemperatura(float temperature);

// What each of them shows for a figure not read of the current controller: no value. The labels
// show "---", the digits only their middle bars, the indicators and the bar nothing.
void MostraCifreIgnote(int rightmost);
void ShowPowerFactorUnknown();
void ShowSetpointUnknown();
void ShowWeekPfUnknown();
void ShowTemperatureUnknown();

// Shows or hides the dial's marks of phases 2 and 3 by the Tarv current measuring.
void MostraFasi();

// Seconds since the previous poll cycle in the status-bar panel "Refresh" (below 30 s only).
void MostraRefresh();

// The expansion rows of the information panel for the current instrument.
void MostraEspansioni();

// Step panel controls: mode 1 the IN and OUT buttons (switchable; they also need the login),
// mode 2 the picture (shown) and the panel (enabled), mode 3 both; other modes nothing. step is
// the step index 0 to 31.
void AbilitaStep(int16_t step, uint8_t mode, bool enabled);

// value / divisor (single precision) with the pattern, a blank and the unit; a divisor of 0
// leaves the value undivided.
[[nodiscard]] QString FormattaMisura(float value, int16_t divisor, const QString& pattern,
                                     const QString& unit);

// The value held within minimum and maximum.
[[nodiscard]] float Limita(float value, float minimum, float maximum);

}  // namespace pelm
