#pragma once

namespace pelm {

// Shows the editor rows of the tree node last clicked (SetupXState.SelNode): all parameters of
// a menu without submenus, of a submenu, or one parameter; records the page in SetupXState,
// tests access on the node's own byte and titles the editor frame.
void Genero_Parametri();

}  // namespace pelm
