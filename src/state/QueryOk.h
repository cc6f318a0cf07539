#pragma once

namespace pelm {

// The callers' copy of the answer of their last ModBusQuery.
inline bool QueryOk = false;

}  // namespace pelm
