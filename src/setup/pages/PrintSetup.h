#pragma once

#include "setup/pages/SetupPrinter.h"

namespace pelm {

// The lines of the printout, after reading everything it shows. A page or alarm table that
// fails to load ends the document at its heading.
[[nodiscard]] ColumnDocument SetupPrintout();

// Prints the whole setup of the current Pelm: a title block, the set-point, every page read
// afresh from the instrument and the alarm properties. A row or an alarm whose read failed is
// printed with a mark instead of a value that was never read. The windows built for it stay
// hidden: their read jobs are cleared.
void PrintSetup();

}  // namespace pelm
