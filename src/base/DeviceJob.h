#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "state/ControllerIdentity.h"

class QWidget;

namespace pelm {

enum class CloseWaits;

// One device job at a time. A job is device work: a pass of the main loop, or what a window
// does with the device (a read, a write, a transfer). Window events run inside a job's waits,
// so a click that would start device work there is not run nested: it waits its turn, which
// comes when the job it waited for ends.
//
// While a window's job runs, and while work of the window waits for its turn, the window is
// disabled as a whole, so that neither a click nor a refresh of the window can start other work
// or change what the waiting work will read; only the controls marked live (a Cancel that stops
// the job between items) stay usable, and while the work only waits its way out as well. What the
// job itself disables stays disabled after it. Its closing waits until the job has ended; closing
// it drops its waiting work, which thaws it.
class DeviceJob {
  public:
    // owner: the window whose work this is, or nullptr (the main loop's pass).
    explicit DeviceJob(QWidget* owner = nullptr);
    // Runs the work asked inside this job's waits, then the closes that waited for it.
    ~DeviceJob();
    DeviceJob(const DeviceJob&) = delete;
    DeviceJob& operator=(const DeviceJob&) = delete;

    // True while any job runs.
    [[nodiscard]] static bool Running();
    // True while a job of the window (or of one of its controls) runs.
    [[nodiscard]] static bool RunningFor(const QWidget* window);
    // True while work of the window waits for its turn.
    [[nodiscard]] static bool QueuedFor(const QWidget* window);
    // Closes the window once no job that its closing waits for runs any more. The jobs it waits
    // for are asked to end (EndAsked).
    static void CloseAfterJob(QWidget* window, CloseWaits waits);
    // True when the end of a running job was asked: the close of its window (the close box, Esc,
    // an Exit button) or the program's end waits for it. A job of many requests stops at its
    // next request, so that the operator waits no longer than one link time-out. Not while a
    // write that must go whole is under way (WholeWrite): the end waits for its last request.
    [[nodiscard]] static bool EndAsked();
    // True when the program's end was asked while a job runs. The main loop's own work (a pass, a
    // pick) ends then at its next request; a window's close ends only that window's jobs.
    [[nodiscard]] static bool ProgramEndAsked();
};

// The program is ending: every job under way is asked to end.
void AskEndOfJobs();

// Runs work as a job of owner now. Asked from inside the wait of another job, it waits for the
// end of that job and runs then, in the order asked: every action asked is served, a second one
// of a window whose work waits too. The same action asked again right after itself, while it
// still waits, is one (a double click). Waiting work of a window is dropped when the window closes
// (hidden or deleted). Asked while a job waits for the operator (a prompt or window it opened), or
// by the job itself, it runs at once as part of that job.
void RunDeviceJob(QWidget* owner, const QString& action, std::function<void()> work);

// As above, for work that is never the same action as other work.
void RunDeviceJob(QWidget* owner, std::function<void()> work);

// Work of no window that the operator asks by name (a menu command, the program's end): asked
// again right after itself, while it still waits, it is not queued again; asked again after other
// work, it is work of its own.
void RunDeviceJob(const QString& name, std::function<void()> work);

// A word: work that the operator asks of the controller (a numbered command, a window's read or
// write of the controller it shows), run as RunDeviceJob runs it, but in its place in the order
// asked among the requests posted (window_requests): asked while a request posted before it still
// waits for the pass that serves it, or while a word asked before it waits so, it waits for that
// pass too, which serves it in its place (NextWaitingWord, ServeWaitingWord). Asked while a job
// waits for the operator (a prompt or window it opened), it runs at once as part of that job.
// Asked while a pick waits for the jobs, it waits for the pass after the pick. The same word asked
// again is one only when nothing else was asked between (a double click).
void RunWordJob(QWidget* owner, const QString& action, std::function<void()> work);
void RunWordJob(const QString& name, std::function<void()> work);
// As above, for a word the operator chose by a name its menu shows (toldAs): at the program's end
// a word that still waits for the pass is named by it (TakeToldWordsWaiting).
void RunWordJob(const QString& name, const QString& toldAs, std::function<void()> work);

// A word of no window that waits for the pass, as the operator chose it: its place in the order
// asked, the name its menu shows and the controller it was chosen for (the one picked last then,
// as for every word of the main window).
struct ToldWordWaiting {
    uint64_t place = 0;
    QString name;
    AskedController askedFor;
};

// The words chosen by a name (RunWordJob with toldAs) that wait for the pass and that `taken`
// answers true for (none given: every one), taken out in the order asked: no pass
// serves them any more. At the program's end (every one: no pass comes) the way out names them as
// left unwritten; at a change of controller, those chosen for the controller left are named in
// the one box that tells what the change dropped.
[[nodiscard]] std::vector<ToldWordWaiting> TakeToldWordsWaiting(
    const std::function<bool(const ToldWordWaiting&)>& taken = {});

// Tells where the pass finds the place in the order asked of the request it serves first of those
// posted that wait, the words that wait for it (NextWaitingWord) among them (none when none
// waits); the program's bindings set it at start-up. Answers the one set before.
using FirstRequestWaiting = std::optional<uint64_t> (*)();
FirstRequestWaiting SetFirstRequestWaiting(FirstRequestWaiting first);
// The place in the order asked of the word that waits for the pass first; none when none waits.
[[nodiscard]] std::optional<uint64_t> NextWaitingWord();
// Runs the word that waits for the pass first, as a device job of its window (or of none); a word
// whose window has closed is dropped.
void ServeWaitingWord();

// Work that the program asks of itself (a watch run by a timer), known by its name: it never runs
// inside a job, not even while the job waits for the operator (a prompt) or runs what the
// operator asked there. Asked while any job runs, it runs as the outermost of them ends, after
// the work asked before it; asked again while it waits, it is not queued again.
void RunAfterJobs(const QString& name, std::function<void()> work);

// True when work asked now waits for the end of the job under way: it is asked from a window
// event inside that job's wait.
[[nodiscard]] bool WorkWaitsForJob();

// Keeps the control usable while a job of its window runs (a Cancel or Break button).
void KeepLiveDuringJob(QWidget* control);

// Keeps a control that closes its window (an Exit or Cancel) usable while the window's work only
// waits for its turn, so that the window can be closed and its waiting work dropped; it is frozen
// with the rest while the job runs.
void KeepWayOutWhileWorkWaits(QWidget* control);

}  // namespace pelm
