#pragma once

#include <QString>

namespace pelm {

// The title a message box shows: the one asked for, or, where the caller gives none or the
// program's file name, the edition's name of the program (its long product name, else its
// short one), as the main window's caption names it.
[[nodiscard]] QString MessageBoxTitle(const QString& title);

}  // namespace pelm
