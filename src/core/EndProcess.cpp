#include "core/EndProcess.h"

#include <cstdio>
#include <cstdlib>

#include "state/CoreFlags.h"

namespace pelm {
namespace {

ProcessEnd& installed() {
    static ProcessEnd end;
    return end;
}

}  // namespace

void EndProcess() {
    if (installed()) {
        installed()(ExitStatus);
        return;
    }
    // Messages already written to the terminal still reach it.
    std::fflush(nullptr);
    std::_Exit(ExitStatus);
}

void setProcessEnd(ProcessEnd replacement) {
    installed() = std::move(replacement);
}

}  // namespace pelm
