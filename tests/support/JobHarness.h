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
#include <QStringList>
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
    // A job that talks to another peer than the controllers (a modem's AT commands, the
    // adapter's blocks): what the peer has taken so far, one text per request. The peer's
    // requests are then compared as well, and counted for disturbAt.
    std::function<QStringList()> peerRequests;
    // The moment of the disturbance when it is no request: the first round of window events
    // inside the job at which this holds (a prompt of the job on screen).
    std::function<bool()> disturbWhen;
    // The window's end is start()'s end (answer mode ends with its window): the window is not
    // expected to stay once start() has returned, only to close no earlier than its job's end,
    // which the scenario's check looks at.
    bool windowEndsWithStart = false;
};

struct JobRun {
    QList<sim::SimRequest> requests;  // what the simulator saw while the job ran
    QStringList peerRequests;         // what the scenario's peer took while the job ran
    int busyRefusals = 0;             // requests the link refused because another one waited
    bool disturbed = false;           // the disturbance was injected
    bool passRefused = true;          // LoopTick: the pass was refused
    bool wordKept = true;             // CommandWord: the word was still pending after the job
    bool closedAfterJob = true;       // Close, Escape: the window was closed once the job ended
    bool openDuringJob = true;        // Close, Escape: the window stayed until the job ended
};

// Slot 1 is the current instrument, on line, with the initial connection done and the user
// logged in.
void SlotOneCurrentAndOnLine();

// The scenarios' controller: a Tarv at slot 1, identified, current and on line, with the user
// logged in and the main window loaded.
void TarvOnLineAtSlotOne(SimInstallation& installation, int swRevision = 0);

// Shows the window of that name as the main window does, and returns it.
[[nodiscard]] QWidget* ShownForm(const char* name);

// One run of the scenario with one disturbance.
[[nodiscard]] JobRun RunJob(const JobScenario& scenario, Disturbance disturbance);

// Runs the scenario undisturbed and with every disturbance, and reports with gtest what broke.
void ExpectJobUndisturbed(const JobScenario& scenario);

}  // namespace pelm::test
