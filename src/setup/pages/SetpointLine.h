#pragma once

#include <QString>

namespace pelm {

// The set-point as the main window shows it after a fresh read from the instrument ("0.95 IND",
// "1.00 ---", "0.95 CAP"): the set-point line of a parameter file and of the printout. Empty when
// the read failed or the instrument holds a code the window cannot show, so that nothing is
// saved, compared or printed as read that was not.
[[nodiscard]] QString ReadSetpointLine();

}  // namespace pelm
