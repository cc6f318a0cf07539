#pragma once

// What the save dialogs of the setup files propose: the per-user folder, which pelm can always
// write, and a file named after the controller the file is about.

#include <QString>

#include "base/FileDialogs.h"

namespace pelm {

// The model of the current controller as the status bar names it; empty before one is on line.
[[nodiscard]] QString CurrentModelText();

// The text as one file name: the characters a folder name or the dialog would take apart become
// "_", and the leading and trailing blanks go.
[[nodiscard]] QString FileNameOf(const QString& text);

// The save dialog for a "*.suffix" file: in the per-user folder, named after the current
// controller's model ("DEVICE 12.par"), or fallback and the suffix while no model is known.
[[nodiscard]] FileDialogOptions SaveDialogOptions(const QString& suffix, const QString& fallback);

}  // namespace pelm
