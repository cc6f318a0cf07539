#pragma once

#include <QString>

namespace pelm {

// True when a top-level window whose object name is exactly name exists
// (shown or hidden).
[[nodiscard]] bool IsFormLoaded(const QString& name);

}  // namespace pelm
