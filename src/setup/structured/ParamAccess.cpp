/*
 * Access tests on a node's flag byte and parameter and submenu counts over one menu or all menus.
 * ParametroAccessibile holds the bit rules. The other tests apply it to the menu, submenu and
 * parameter nodes, and ParametroModificabile adds whether the parameter has a control whose value
 * can change.
 */
#include "setup/structured/ParamAccess.h"

#include "setup/structured/ParamTree.h"
#include "state/AccessFlags.h"
#include "state/CustomSettings.h"

namespace pelm {
namespace {

template <typename PerMenu>
int sumOverMenus(uint8_t m, PerMenu perMenu) {
    // A nonzero m counts that menu alone. A zero m sums menus 1 to MenuCount.
    if (m != 0) {
        return perMenu(m);
    }
    int total = 0;
    for (int menu = 1; menu <= ParamTree.MenuCount; ++menu) {
        total += perMenu(menu);
    }
    return total;
}

}  // namespace

bool ParametroAccessibile(uint8_t level, uint8_t flags, bool edit, bool view, bool hidden) {
    // With CtrlDir off, every test passes.
    if (!CustomSettings.CtrlDir) {
        return true;
    }
    if (!edit && !view && !hidden) {
        return false;
    }
    // Bit 1 requires level ≥ 1 for editing, and bit 4 also requires level ≥ 1 for viewing. Bit 2
    // fails the hidden test. With flags 5 and level 0, editing fails.
    const bool editOk = level >= (flags & 1);
    const bool viewOk = 4 * level >= (flags & 4);
    const bool hiddenOk = (flags & 2) == 0;
    return (!edit || editOk) && (!view || viewOk) && (!hidden || hiddenOk);
}

bool RigheAccessibili(int m, int s) {
    const auto open = [](uint8_t access) {
        return ParametroAccessibile(AccessLevel, access, true, true, true);
    };
    // Submenu 0 is the menu itself, so only the menu's byte is tested.
    return open(ParamTree.node(m, 0, 0).Access) && (s == 0 || open(ParamTree.node(m, s, 0).Access));
}

bool ParametroAccessibileInAlbero(int m, int s, int p) {
    return RigheAccessibili(m, s) &&
           ParametroAccessibile(AccessLevel, ParamTree.node(m, s, p).Access, true, true, true);
}

bool HasSettableControl(const TreeNode& n) {
    switch (ControlOfType(n.Type)) {
        case ValueControl::None:
            return false;
        case ValueControl::Text:
            return true;
        default:
            // A numeric or list control with Min equal to Max, for example 3 and 3, has no other
            // value to set.
            return n.Min != n.Max;
    }
}

bool ParametroModificabile(int m, int s, int p) {
    return ParametroAccessibileInAlbero(m, s, p) && HasSettableControl(ParamTree.node(m, s, p));
}

int ContaParametri(uint8_t m) {
    return sumOverMenus(m, [](int menu) {
        int count = 0;
        // This counts from submenu 0, which holds the parameters directly under the menu.
        for (int s = 0; s <= ParamTree.SubmenuCount(menu); ++s) {
            count += ParamTree.ParamCount(menu, s);
        }
        return count;
    });
}

int ContaSottomenu(uint8_t m) {
    // The + 1 counts the menu's own submenu 0.
    return sumOverMenus(m, [](int menu) { return ParamTree.SubmenuCount(menu) + 1; });
}

}  // namespace pelm
