#include "core/EndProcess.h"

#include <QCoreApplication>

#include "state/CoreFlags.h"

namespace pelm {
namespace {

ProcessEnd& installed() {
    static ProcessEnd end;
    return end;
}

bool endAsked = false;

}  // namespace

void EndProcess() {
    if (installed()) {
        installed()(ExitStatus);
        return;
    }
    endAsked = true;
    // Every event loop is left, nested waits included; an end asked before the main event loop
    // runs is seen by main through ProcessEndAsked.
    QCoreApplication::exit(ExitStatus);
}

bool ProcessEndAsked() {
    return endAsked;
}

void setProcessEnd(ProcessEnd replacement) {
    installed() = std::move(replacement);
}

}  // namespace pelm
