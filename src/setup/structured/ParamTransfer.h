#pragma once

#include <cstdint>

namespace pelm {

// Reads the values of menu m (1 to 30), or of all menus (0), from the current Tarv or Nesk
// through its parameter window, with the wait window and its cancel. A parameter whose
// selection failed is not read; a menu counts as read from the device only when every value
// of it was read; the failures are shown at the end. The rows shown are rebuilt.
void LeggoDev_Parametri(uint8_t menu);

// Writes the values of menu m, or of all menus (0), then has the controller save, reload, run
// its menu command and restart. Parameters the logged-in level may not edit or see are not
// written; a parameter whose selection failed is not written. When writes failed the operator
// chooses between storing what was written and reloading the stored values; a menu loses its
// changed mark only when all its values were written and stored (or the operator cancelled
// after they were written).
void ScrivoDev_Parametri(uint8_t menu);

// The reload command: 0x8000 to the command register 0x2F03.
void Comando_RicaricoPar();

}  // namespace pelm
