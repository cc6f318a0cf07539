#pragma once

#include <QString>

#include <cstdint>

namespace pelm {

// One entry per menu of the loaded structure in the window's read, write, default and print
// menus ("M", two digits, " - " and the menu's name in language 0 from its fifth character).
void Genero_MenuSetup();

// Sets every parameter of menu m (1 to 30), or of all menus (0), to its default, minimum or
// maximum, then rebuilds the rows shown.
void ImpostoDefault(uint8_t m);
void ImpostoMin(uint8_t m);
void ImpostoMax(uint8_t m);

// The value file to open (an existing file) or to save, from the file dialogs; empty when
// cancelled. The save dialog proposes the per-user folder and a value file's name: the one read
// last, else the structure's model name.
[[nodiscard]] QString ApriFileParX();
[[nodiscard]] QString SalvaFileParX();

}  // namespace pelm
