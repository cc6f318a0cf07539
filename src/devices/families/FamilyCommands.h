#pragma once

#include <cstdint>

class QWidget;

namespace pelm {

// Save and restart of a Tarv or Nesk controller (register 0x2F03: 1 save, 4 restart), after
// setting the adapter's reply time-out to 1000 ms.
void Comando_SalvaRiavvia(bool save, bool restart);

// Menu command n (register 0x2FF0) of the current Tarv or Nesk controller; nothing for another
// family. With ask (the commands menu) the operator confirms it first, the login the commands
// menu asks for is required, and the commands that need it are followed by a save and restart;
// off line nothing is asked or sent, and the operator is told (WriteDroppedOffLine).
void Comando_Menu(uint8_t command, bool ask);

// Whether the login in force allows menu command n of the family, as the commands menu
// enables its items.
[[nodiscard]] bool ComandoMenuConsentito(uint8_t family, uint8_t command);

// The multiple-command window.
[[nodiscard]] QWidget* Create_frmComandiMultipli();

}  // namespace pelm
