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

// Whether the rows of menu m (s 0) or of its submenu s are open to the operator at the
// logged-in level: the menu, and the submenu for s from 1, may each be edited and seen and are
// not hidden. The editor shows the rows of no other.
[[nodiscard]] bool RigheAccessibili(int m, int s);

// Whether parameter (m, s, p) is open to the operator: its own access byte and those of its
// menu and submenu let it be edited and seen, and none hides it.
[[nodiscard]] bool ParametroAccessibileInAlbero(int m, int s, int p);

// Whether the editor gives the parameter a control the operator can set: its type has one
// (ControlOfType) and its limits leave a choice (a text always does). The one rule of the row
// builder and of every writer (bulk values, value files, transmits).
[[nodiscard]] bool HasSettableControl(const TreeNode& n);

// Whether the editor lets the operator set the parameter at the logged-in level: it is open to
// the operator (ParametroAccessibileInAlbero) and has a settable control (HasSettableControl).
// Values of the others are what was read from the controller; no default, file or bulk value
// replaces them.
[[nodiscard]] bool ParametroModificabile(int m, int s, int p);

// Calls perParameter(m, s, p) for every parameter of menu `menu`, or of every menu when it is
// 0, menu by menu and submenu by submenu.
template <typename PerParameter>
void ForEachParameter(uint8_t menu, PerParameter perParameter) {
    const int first = menu == 0 ? 1 : menu;
    const int last = menu == 0 ? ParamTree.MenuCount : menu;
    for (int m = first; m <= last; ++m) {
        for (int s = 0; s <= ParamTree.SubmenuCount(m); ++s) {
            for (int p = 1; p <= ParamTree.ParamCount(m, s); ++p) {
                perParameter(m, s, p);
            }
        }
    }
}

// Parameters of menu m (1 to 30), or of every menu when m is 0.
[[nodiscard]] int ContaParametri(uint8_t m);

// Submenu slots of menu m, or of every menu when m is 0; submenu 0 counts as one slot.
[[nodiscard]] int ContaSottomenu(uint8_t m);

}  // namespace pelm
