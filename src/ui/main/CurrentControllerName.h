#pragma once

#include <QString>

namespace pelm {

// The name the instrument list gives the current controller, the one whose data the windows show.
// The list shows a slot picked at once, while its switch may still wait (a bank test holds its
// controller): a window that names its controller takes this name, not the list's text.
[[nodiscard]] QString CurrentControllerName();

}  // namespace pelm
