#pragma once

#include <cstdint>

#include "setup/structured/ParamTree.h"

namespace pelm {

// Whether an item with the access-flag byte may be changed (edit), seen (view) and is not
// hidden (hidden) at the user level (0 user, 1 advanced): the AND of the selected tests.
// With the access control of the edition off every question is answered true; with it on
// and no test selected the answer is false.
[[nodiscard]] bool ParametroAccessibile(uint8_t level, uint8_t flags, bool edit, bool view,
                                        bool hidden);

// Whether the editor lets the operator set the parameter at the logged-in level: it may be
// edited and seen, is not hidden, and has a range (or is a text). Values of the others are
// what was read from the controller; no default, file or bulk value replaces them.
[[nodiscard]] bool ParametroModificabile(const TreeNode& n);

// Parameters of menu m (1 to 30), or of every menu when m is 0.
[[nodiscard]] int ContaParametri(uint8_t m);

// Submenu slots of menu m, or of every menu when m is 0; submenu 0 counts as one slot.
[[nodiscard]] int ContaSottomenu(uint8_t m);

}  // namespace pelm
