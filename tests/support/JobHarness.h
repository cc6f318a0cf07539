#pragma once

// Holds a window's device job to the rule "one job at a time": the job is run against the
// simulator once undisturbed and once for each disturbance, injected inside the job's wait for
// one of its replies, as an operator or the main loop could bring it there:
//   - a tick of the main loop (a pass must be refused),
//   - the window's close (it must wait for the job, then happen),
//   - Esc on the window (the same),
//   - a click on every enabled control of the window (nothing may start nested),
//   - a main-window command word (it must wait for the next pass).
// Each disturbed run must send the simulator exactly the requests of the undisturbed run while
// the job runs, have no request refused as busy, and leave the scenario's check true.

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

#include "sim/SimRequest.h"
#include "support/SimInstallation.h"

namespace pelm::test {

enum class Disturbance { None, LoopTick, Close, Escape, ClickEveryControl, CommandWord };

[[nodiscard]] QString DisturbanceName(Disturbance disturbance);

struct JobScenario {
    // Controllers, records and logins of the installation.
    std::function<void(SimInstallation&)> setUp;
    // Opens the window and returns it, shown.
    std::function<QWidget*(SimInstallation&)> open;
    // Starts the job and returns once it has ended: a click, or a request posted and a pass run.
    std::function<void(SimInstallation&, QWidget*)> start;
    // What must hold afterwards (the values on the device, the window's records); may be empty.
    std::function<void(SimInstallation&)> check;
    // The word the CommandWord disturbance posts.
    QString commandWord = QStringLiteral("Man");
    // The request of the job (from 1) inside whose wait the disturbance comes; 0: the middle one.
    int disturbAt = 0;
};

struct JobRun {
    QList<sim::SimRequest> requests;  // what the simulator saw while the job ran
    int busyRefusals = 0;             // requests the link refused because another one waited
    bool disturbed = false;           // the disturbance was injected
    bool passRefused = true;          // LoopTick: the pass was refused
    bool wordKept = true;             // CommandWord: the word was still pending after the job
    bool closedAfterJob = true;       // Close, Escape: the window was closed once the job ended
    bool openDuringJob = true;        // Close, Escape: the window stayed until the job ended
};

// One run of the scenario with one disturbance.
[[nodiscard]] JobRun RunJob(const JobScenario& scenario, Disturbance disturbance);

// Runs the scenario undisturbed and with every disturbance, and reports with gtest what broke.
void ExpectJobUndisturbed(const JobScenario& scenario);

}  // namespace pelm::test
