#pragma once

#include <functional>

namespace pelm {

// Ends the process at once with ExitStatus (CoreFlags.h), without closing windows, ports or files
// (files are written whole through temporary files, the databases commit every statement).
void EndProcess();

// What EndProcess does with the status; tests install a recorder so that they do not end.
// An empty function restores the real end.
using ProcessEnd = std::function<void(int status)>;
void setProcessEnd(ProcessEnd replacement);

}  // namespace pelm
