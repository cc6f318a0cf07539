#pragma once

// Holds a window's device job to the rule "one job at a time": the job is run against the
// simulator once undisturbed and once for each disturbance, injected inside the job's wait for
// one of its replies, as an operator or the main loop could bring it there:
//   - a tick of the main loop (a pass must be refused),
//   - the window's close (it must wait for the job, then happen as the job ends),
//   - Esc on the window (the same),
//   - a click on every enabled control of the window (nothing may start nested),
//   - a main-window command word (it must wait for the next pass).
// Each disturbed run must send the simulator exactly the requests of the undisturbed run while
// the job runs, have no request refused as busy, and leave the scenario's check true.
//
// A window that the menus open through the main loop (the call window for "MdmCall", the
// loader for "UpdateFw") is opened the same way here: the word is posted and the pass shows
// the window modally, so that its job runs inside the pass.
//
// The operator's click that asks for the job is held to the rule as well when it comes while
// another job (a pass of the main loop) waits for a reply: the job waits for the end of that
// job and runs then, once, whatever else the operator does meanwhile:
//   - the same click twice (or a click of another button of the window),
//   - the window closed, or Cancel pressed, before the job's turn (the job must not run).

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

#include "sim/SimRequest.h"
#include "support/SimInstallation.h"

namespace pelm::test {

enum class Disturbance { None, LoopTick, Close, Escape, ClickEveryControl, CommandWord };

[[nodiscard]] QString DisturbanceName(Disturbance disturbance);

struct JobScenario {
    // Controllers, records and logins of the installation.
    std::function<void(SimInstallation&)> setUp;
    // Opens the window and returns it, shown. For a window opened by its command word
    // (openingWord), it is called inside the pass, once the window is shown, to fill it in and
    // return it.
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
    // The close of the window (or Esc) ends the job: a run closed inside the wait for request k
    // sends the first k requests of the undisturbed run and at most one more, then ends, and the
    // window closes as it ends. What must hold after such a run is checkAfterClose (may be
    // empty), not check.
    bool endsOnClose = false;
    std::function<void(SimInstallation&)> checkAfterClose;
    // The operator's answer to the question the close (or Esc) asks, the next one asked; none:
    // the installation's default answer.
    std::optional<PromptAnswer> answerAtClose;

    // The window is opened as its menu item opens it: this command word is posted and passes of
    // the main loop run until the window named formName is shown, modally, inside a pass; open
    // and start then run inside that pass. Once the run has been looked at, the harness closes
    // the window so that the pass ends. Empty: open opens the window itself.
    QString openingWord;
    QString formName;

    // The operator's click that asks for the job (without waiting for it), for the runs that
    // click while another job waits; empty: the scenario is not run so.
    std::function<void(QWidget*)> click;
    // The window's Cancel (it closes or hides the window); empty: the window has none.
    std::function<QAbstractButton*(QWidget*)> cancel;
    // The click asks for work of no window (a main-menu command): no close drops it.
    bool workOfNoWindow = false;
    // The other job, inside whose first reply wait the click comes; empty: a pass of the main
    // loop with every tick due (the current controller polled). A scenario whose window pauses
    // the poll gives another (AnotherJobReads); work of no window needs the pass.
    std::function<void(SimInstallation&)> host;
};

struct JobRun {
    QList<sim::SimRequest> requests;  // what the simulator saw while the job ran
    QStringList peerRequests;         // what the scenario's peer took while the job ran
    int busyRefusals = 0;             // requests the link refused because another one waited
    bool disturbed = false;           // the disturbance was injected
    bool passRefused = true;          // LoopTick: the pass was refused
    bool wordKept = true;             // CommandWord: the word was still pending after the job
    bool closedAfterJob = true;       // Close, Escape: the window was closed as the job ended
    bool openDuringJob = true;        // Close, Escape: the window stayed until the job ended
    bool opened = true;               // openingWord: a pass showed the window
    bool hostStillRunning = true;     // openingWord: the job ended inside the hosting pass
};

// What the operator does between the click that asks for the job and the job's turn.
enum class BeforeTurn { Once, Twice, Close, Cancel };

[[nodiscard]] QString BeforeTurnName(BeforeTurn what);

struct QueuedRun {
    int hostRequests = 0;                // requests of the host job
    QList<sim::SimRequest> jobRequests;  // requests of the job the click asked for
    QStringList peerRequests;            // what the peer took until the host had returned
    QList<sim::SimRequest> late;         // what came after the host had returned
    QStringList peerLate;
    int busyRefusals = 0;
    bool clicked = false;       // the click came inside the host's wait
    bool windowClosed = false;  // Close, Cancel: the window was closed (hidden or gone)
};

// Slot 1 is the current instrument, on line, with the initial connection done and the user
// logged in.
void SlotOneCurrentAndOnLine();

// The scenarios' controller: a Tarv at slot 1, identified, current and on line, with the user
// logged in and the main window loaded.
void TarvOnLineAtSlotOne(SimInstallation& installation, int swRevision = 0);

// A controller of the family at the slot, identified (as a scan finds it) and present in the
// instrument table: a second instrument beside the current one.
sim::SimController* InstrumentAt(SimInstallation& installation, int slot, sim::Family family,
                                 int model = 0);

// Picks the instrument of the slot in the main window's list, as the operator does, and runs
// the pass that makes it current.
void PickInstrument(int slot);

// Shows the window of that name as the main window does, and returns it.
[[nodiscard]] QWidget* ShownForm(const char* name);

// A pass of the main loop at which no tick is due: it serves what the windows posted, alone.
void PassServingRequests();

// Runs host, a job that asks the controllers something; inside its wait for the first reply the
// operator does what act does. Answers whether that came inside a job.
bool WithTheOperatorInsideAJob(SimInstallation& installation, const std::function<void()>& host,
                               const std::function<void()>& act);

// As WithTheOperatorInsideAJob, the host being a pass of the main loop with every tick due.
bool PassWithTheOperator(SimInstallation& installation, const std::function<void()>& act);

// A host for the clicks of a window whose display pauses the poll: another job (of no window)
// reads the current controller and waits for the reply.
void AnotherJobReads(SimInstallation& installation);

// One run of the scenario with one disturbance.
[[nodiscard]] JobRun RunJob(const JobScenario& scenario, Disturbance disturbance);

// Runs the scenario undisturbed and with every disturbance, and reports with gtest what broke.
void ExpectJobUndisturbed(const JobScenario& scenario);

// For a window whose job runs while it holds edits not sent: a close (or Esc) inside the job
// asks first whether to drop them, before the job is told to end. Kept (the operator's No), the
// job goes on whole, as undisturbed (its own questions answered as there), the scenario's check
// holds, and the window stays; the close's question is asked once.
void ExpectJobGoesOnWhenTheCloseKeepsTheEdits(const JobScenario& scenario);

// One run of the scenario's click inside the host job's wait.
[[nodiscard]] QueuedRun RunQueued(const JobScenario& scenario, BeforeTurn what);

// Runs the click once, twice, and with a close and a Cancel before its turn, and reports with
// gtest what broke: the job runs as the host ends, once, and not at all once its window has
// closed.
void ExpectQueuedClickRunsOnce(const JobScenario& scenario);

// The program's end chosen inside a window's write: Exit, or a session's end (its signal, as
// the event loop reads it).
enum class ProgramEnd { Exit, Session };

[[nodiscard]] QString ProgramEndName(ProgramEnd end);

struct EndInsideAWrite {
    int ended = 0;                     // the process ends asked
    bool asked = false;                // the end came inside a write's wait
    QList<sim::SimRequest> writes;     // the writes (functions 6 and 16) the controllers took
    QList<sim::SimRequest> reference;  // the writes of the same job undisturbed
};

// Runs the scenario's job undisturbed, then again with the program's end chosen inside the wait
// for the reply of its middle write (or of write disturbAt, when the scenario names one). after,
// when given, looks at the installation once each run is over; whole: the run sent every write
// of the undisturbed one (the undisturbed run always does).
[[nodiscard]] EndInsideAWrite EndTheProgramInsideTheWrite(
    const JobScenario& scenario, ProgramEnd end,
    const std::function<void(SimInstallation&, bool whole)>& after = {});

}  // namespace pelm::test
