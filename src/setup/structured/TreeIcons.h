#pragma once

#include <QIcon>

namespace pelm {

// The eight 16 x 16 icons of the setup tree, 1-based: 1 blue dot, 2 yellow folder, 3 grey dot,
// 4 green folder, 5 grey drum, 6 yellow folder with a no-entry badge, 7 green folder with a
// no-entry badge, 8 no-entry disc.
[[nodiscard]] QIcon TreeIcon(int index);

}  // namespace pelm
