#pragma once

#include <QString>

class QMessageBox;

namespace pelm {

// The title a message box shows: the one asked for, or, where the caller gives none or the
// program's file name, the edition's name of the program (its long product name, else its
// short one), as the main window's caption names it.
[[nodiscard]] QString MessageBoxTitle(const QString& title);

// Widens a message box so that its title shows whole in the title bar: a short message under a
// long edition name would otherwise make a box too narrow for its own caption.
void FitMessageBoxToTitle(QMessageBox& box);

}  // namespace pelm
