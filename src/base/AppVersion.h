#pragma once

#include <QString>

namespace pelm {

// The program's version as major.minor.revision, for example 2.4.17.
[[nodiscard]] QString AppVersion();

}  // namespace pelm
