#pragma once

#include <QString>

#include <cstdint>

namespace pelm {

// Line states of the current instrument.
namespace LineState {
inline constexpr uint8_t Offline = 0;
inline constexpr uint8_t Online = 1;
inline constexpr uint8_t Loading = 2;
}  // namespace LineState

// The large status label of the main window: "OFF-LINE" on red, "ON-LINE" on green, "LOADING"
// on orange, white text; any other state leaves it as it was.
void MostraStatoLinea(uint8_t state);

// The identity of the instrument just recognised: the model name of the device type with the
// current slot's step count, in upper case, on lblDeviceName, its shadow and the status-bar
// panel "PELMModel"; the installation name that InstList shows on lblDeviceUserName and its
// shadow; the model's picture (<data folder>/Pic/<model name>.bmp) on DeviceImage, which is
// hidden when there is no such picture or it cannot be read.
void MostraDispositivo(uint8_t deviceType);

// Shows the alarm text in the alarm box and the head of it (up to four characters past its
// first blank) in the status-bar panel "Alarm"; an empty text hides the box and empties both.
// The alarm number that the family displays pass is not used.
void MostraErrore(const QString& text);
void MostraErrore(int16_t alarmNumber, const QString& text);

}  // namespace pelm
