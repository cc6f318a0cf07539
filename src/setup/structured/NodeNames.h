#pragma once

#include <QString>

namespace pelm {

// The names the tree view gives its nodes, in the structure language chosen in the window: a
// menu "M05 - Communication", a submenu "P05.01 - ..." and a parameter "P05.04 - Device name"
// (with its submenu, "P05.01.04 - ..."). Messages that name a menu or a parameter use them, so
// the operator finds the node they name.
[[nodiscard]] QString MenuNodeName(int m);
[[nodiscard]] QString SubmenuNodeKey(int m, int s);
[[nodiscard]] QString ParameterNodeKey(int m, int s, int p);
[[nodiscard]] QString ParameterNodeName(int m, int s, int p);

}  // namespace pelm
