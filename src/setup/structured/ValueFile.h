#pragma once

#include <QString>

#include "base/TextFile.h"

namespace pelm {

// Writes the current values of the parameters that the logged-in level may set (those a load
// takes), replacing the file; access codes and values not read (held outside the limits) are
// left out, and so is a value that would not read back the same (a text with a comma or a line
// end), which the operator is told of. The menus some of whose values were never read, entered
// or loaded are named: a load of the file leaves those values as the controller holds them.
// The path is the operator's choice (a save dialog) unless the program gives one of its own.
void ScrivoFile_ValoriParametri(const QString& path,
                                FileChosenBy chosenBy = FileChosenBy::Operator);

// Reads the values of a value file into the loaded tree. The values are taken only when the
// whole file was read, its "I" line names a value file and it fits the instrument (errors 180,
// 2567, 2143 and 2203 as for the structure file); a file of another parameter revision asks
// first. Lines naming a parameter the structure lacks or holding no number are skipped, values
// outside their limits keep the current value, as do parameters the logged-in level may not
// set and access codes; all are listed at the end. The controller's Modbus address is never
// taken. True when the values were taken.
[[nodiscard]] bool LeggoFile_ValoriParametri(const QString& path);

}  // namespace pelm
