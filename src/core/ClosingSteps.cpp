#include "core/ClosingSteps.h"

#include <array>
#include <cstddef>
#include <utility>

#include "base/KeptAtClose.h"
#include "core/EndBehindTheWayOut.h"
#include "core/ProgramDatabase.h"
#include "core/SingleInstance.h"
#include "texts/Texts.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

struct Step {
    void (*run)();
    bool needsDisplay;
};

// The closing steps in their order: the one list of every end. An end behind the event loop (the
// display gone) runs those that need neither the display nor an event loop. What the windows
// still open write at their close goes before the main window, whose deletion takes the windows it
// owns with it without their close.
constexpr std::array kSteps{
    Step{KeepWhatOpenWindowsKeep, false}, Step{UnloadMainWindow, true},
    Step{CloseProgramDatabase, false},    Step{CloseTextDatabase, false},
    Step{ReleaseSingleInstance, false},
};

// Each step runs once in an end: one that ends the process under a step (a box of the database's
// close waits when the display goes) runs only the steps that had not begun.
std::array<bool, kSteps.size()> begun{};

void runSteps(bool withDisplay) {
    for (std::size_t i = 0; i < kSteps.size(); ++i) {
        if ((withDisplay || !kSteps.at(i).needsDisplay) && !std::exchange(begun.at(i), true)) {
            kSteps.at(i).run();
        }
    }
}

}  // namespace

void RunClosingSteps() {
    begun = {};
    runSteps(true);
    TheClosingStepsAreDone();
}

void CloseProgramFiles() {
    runSteps(false);
}

}  // namespace pelm
