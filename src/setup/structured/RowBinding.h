#pragma once

#include <QString>

#include <cstdint>

namespace pelm {

// Fills rows 1..count of the window with parameters firstParam.. of (menu, submenu): which
// controls show and may be edited (by access and type), label, name, list texts, range, value
// and step sizes. The controls are set with their signals blocked, then each row's look is
// refreshed from them; binding never changes the tree.
void Associa_ValoriToOggetti(uint8_t menu, uint8_t submenu, uint8_t firstParam, uint8_t count);

// The slider step of a parameter from its range Max - Min: the small or the large step.
[[nodiscard]] int PassoVariazione(uint8_t menu, uint8_t submenu, uint8_t param, bool large);

// The label of a parameter row: "P" and menu, submenu, parameter with two digits; "P" menu
// and parameter for a menu without submenus; "P." and the flat number for Nesk menus 1 to 4.
[[nodiscard]] QString EtichettaParametro(int m, int s, int p, bool hasSubmenus);

}  // namespace pelm
