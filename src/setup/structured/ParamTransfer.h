#pragma once

#include <cstdint>

namespace pelm {

// Reads the values of menu m (1 to 30), or of all menus (0), from the current Tarv or Nesk
// through its parameter window, with the wait window and its cancel; nothing is read when the
// structure belongs to another family or model (text 8632). A parameter whose selection failed
// is not read; a menu counts as read from the device only when every value of it was read, and
// its values as read from the current controller once one of them was; the failures are shown
// at the end, and the parameters whose values the controller holds outside the limits (the
// default shown in their place) are named. The rows shown are rebuilt. Access codes travel
// unlogged.
void LeggoDev_Parametri(uint8_t menu);

// Whether the values of menu m (0: all menus) may go into the current controller: the structure
// is of its family and model (else text 8632), and none of the values was read from another
// controller (else text 8001). Otherwise the operator is told and false is answered.
[[nodiscard]] bool MaySendMenus(uint8_t menu);

// Parameters of menu m (0: all menus) the editor lets the operator set whose values the
// operator never had: not read (never tried, failed, or held outside the limits), nor entered,
// nor loaded from a value file (the Modbus address aside). A write leaves them as the
// controller holds them.
[[nodiscard]] int UnsentValues(uint8_t menu);
// Parameters of menu m (0: all menus) whose values a write sends.
[[nodiscard]] int SendableValues(uint8_t menu);

// Writes the values of menu m, or of all menus (0), then has the controller save, reload, run
// its menu command and restart; values read from another controller are not written at all
// (MaySendMenus), and when no value may be sent nothing is (text 7412). Parameters the
// logged-in level may not set (edit, view, hidden) are not written, nor values that were
// never read, entered or loaded (UnsentValues); a parameter whose selection failed is not
// written. An edit the level no longer allows (it fell after the edit) is named, and its menu
// keeps its changed mark. When writes failed the operator chooses
// between storing what was written and reloading the stored values. A menu loses its changed
// mark only when all its values were written and the controller took the save command; a
// cancelled write stores nothing and keeps every mark. Access codes travel unlogged.
void ScrivoDev_Parametri(uint8_t menu);

// Puts the values of the access-code parameters back to their defaults: the tree keeps no code
// once its window has closed.
void ForgetAccessCodes();

// The reload command: 0x8000 to the command register 0x2F03.
void Comando_RicaricoPar();

}  // namespace pelm
