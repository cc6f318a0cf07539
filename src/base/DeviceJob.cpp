#include "base/DeviceJob.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/ControllerPick.h"
#include "base/NestedWait.h"
#include "base/WholeWrite.h"
#include "base/WindowClose.h"
#include "base/WindowFreeze.h"
#include "base/WindowRequests.h"

namespace pelm {
namespace {

// Work and closes asked inside jobs' waits run in the order asked: each takes the next number.
uint64_t nextOrder() {
    static uint64_t order = 0;
    return ++order;
}

// Work asked inside a job's wait: of a window (dropped once that window has closed or gone), known
// by its action, or of no window, known by its name. Work that has run or was dropped is empty.
struct QueuedWork {
    QPointer<QWidget> window;
    bool hasWindow = false;
    QString name;
    std::function<void()> work;
    uint64_t order = 0;
    // Work the program asks of itself after the jobs (RunAfterJobs): work asked after it waits
    // behind it, and the program's end ends it before it starts.
    bool afterJobs = false;
    bool endAsked = false;
    // A word (RunWordJob): its place in the order asked among the requests posted.
    bool word = false;
    uint64_t place = 0;
    // The name the operator chose the word by, told when it is dropped before it is served, and
    // the controller it was chosen for.
    QString toldAs = {};
    AskedController askedFor = {};
    // The window is kept frozen while its work waits: what the work will read stays as it was
    // when the work was asked, and a second click cannot come meanwhile.
    uint64_t hold = 0;
};
using WorkList = std::vector<QueuedWork>;

struct RunningJob {
    QPointer<QWidget> window;
    int waitDepth = 0;
    uint64_t hold = 0;
    WorkList queued;
    bool endAsked = false;
};

// A close put off until a job ends. The window stays disabled from its job's end until its
// close comes: the work asked before the close runs first, and the window is not used meanwhile.
struct AskedClose {
    QPointer<QWidget> window;
    CloseWaits waits;
    uint64_t order = 0;
    std::vector<uint64_t> holds;
};

std::vector<RunningJob>& jobs() {
    static std::vector<RunningJob> list;
    return list;
}

// The work of a job that has ended, while it runs in turn: depth is the number of jobs that
// still ran then, all of them outer to it; the jobs its work runs as come inside it.
struct DrainingList {
    WorkList* list = nullptr;
    size_t depth = 0;
};

std::vector<DrainingList>& draining() {
    static std::vector<DrainingList> lists;
    return lists;
}

// The words that wait for the pass to serve them in their place among the requests posted.
WorkList& wordsForThePass() {
    static WorkList list;
    return list;
}

FirstRequestWaiting firstRequestWaiting = nullptr;

std::vector<AskedClose>& closesAsked() {
    static std::vector<AskedClose> list;
    return list;
}

bool windowBusy(const QWidget* window) {
    return std::any_of(jobs().begin(), jobs().end(),
                       [window](const RunningJob& job) { return job.window == window; });
}

// True when work asked now must wait: a job runs, it is waiting for work of its own (a reply,
// a pause) and the request came from a window event inside that wait. A job that waits for the
// operator (a prompt, a window it shows modally) takes what the operator asks there, also from
// inside a wait of that window's own (its log line, a download), as part of itself.
bool mustWait() {
    if (jobs().empty()) {
        return false;
    }
    const int jobDepth = jobs().back().waitDepth;
    return WaitDepth() > jobDepth && OperatorWaitDepth() <= jobDepth;
}

// Every list of work that waits: of the jobs running and of those whose work runs now.
template <typename Visit>
void forEachWaiting(Visit visit) {
    for (RunningJob& job : jobs()) {
        std::for_each(job.queued.begin(), job.queued.end(), visit);
    }
    for (const DrainingList& drained : draining()) {
        std::for_each(drained.list->begin(), drained.list->end(), visit);
    }
    std::for_each(wordsForThePass().begin(), wordsForThePass().end(), visit);
}

template <typename Match>
bool anyWaiting(Match match) {
    bool found = false;
    forEachWaiting(
        [&](const QueuedWork& queued) { found = found || (queued.work && match(queued)); });
    return found;
}

// Drops the waiting work of a window that has closed: hidden (not only minimised) or deleted.
void dropQueuedOf(const QWidget* window) {
    forEachWaiting([window](QueuedWork& queued) {
        if (queued.hasWindow && queued.window == window) {
            queued.work = nullptr;
            window_freeze::Release(std::exchange(queued.hold, 0));
        }
    });
}

class CloseWatch final : public QObject {
  public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide) {
            auto* window = static_cast<QWidget*>(watched);
            if (!window->isVisible()) {
                dropQueuedOf(window);
            }
        }
        return false;
    }
};

void watchClosing(QWidget* window) {
    static QPointer<CloseWatch> watch;
    if (watch == nullptr) {
        watch = new CloseWatch(QCoreApplication::instance());
    }
    window->removeEventFilter(watch);
    window->installEventFilter(watch);
}

bool holdsAfterJobsWork(const WorkList& list) {
    return std::any_of(list.begin(), list.end(),
                       [](const QueuedWork& queued) { return queued.work && queued.afterJobs; });
}

// Where work asked now waits: behind work the program asked of itself after the jobs (a pick, the
// modem carrier check) that waits in an outer list, so that it runs after that in the order asked;
// else for the end of the innermost job. Work of a window whose job runs (its live Cancel or
// Break) belongs to that job and waits for its end. The lists from the outermost in: each job's
// own, and before it the work that drains around it.
WorkList& waitingPlace(const QueuedWork& work) {
    if (work.hasWindow && windowBusy(work.window)) {
        return jobs().back().queued;
    }
    // Once the program's end is asked, what waits behind a pick would start ended anyway; the
    // end itself (and what is asked with it) runs as the job it was asked in ends, not after the
    // rest of the pass and the work asked before it.
    if (DeviceJob::ProgramEndAsked()) {
        return jobs().back().queued;
    }
    const std::vector<DrainingList>& drained = draining();
    size_t next = 0;
    for (RunningJob& job : jobs()) {
        const auto depth = static_cast<size_t>(&job - jobs().data());
        for (; next < drained.size() && drained[next].depth <= depth; ++next) {
            if (holdsAfterJobsWork(*drained[next].list)) {
                return *drained[next].list;
            }
        }
        if (holdsAfterJobsWork(job.queued)) {
            return job.queued;
        }
    }
    return jobs().back().queued;
}

// The list that runs last of those waiting now: the work of an ended job that drains with no job
// around it, else the outermost job's own. Work added at its end runs after all asked before it.
WorkList& outermostWaiting() {
    const std::vector<DrainingList>& drained = draining();
    if (!drained.empty() && drained.front().depth == 0) {
        return *drained.front().list;
    }
    return jobs().front().queued;
}

void queue(QueuedWork work) {
    if (work.hasWindow) {
        watchClosing(work.window);
        if (work.hold == 0) {
            work.hold = window_freeze::Hold(work.window, window_freeze::Reason::Waits);
        }
    }
    // Work that waits again, for an outer job, keeps its turn.
    if (work.order == 0) {
        work.order = nextOrder();
    }
    WorkList& place = waitingPlace(work);
    place.push_back(std::move(work));
}

bool closeMustWait(const AskedClose& close) {
    return close.waits == CloseWaits::AnyJob ? DeviceJob::Running()
                                             : DeviceJob::RunningFor(close.window);
}

// Each close asked before the given turn whose wait is over goes through the window's closing
// path (InstallClosePath) again, which alone decides whether it must still wait.
void closeAsked(uint64_t before = UINT64_MAX) {
    std::vector<AskedClose> due;
    std::erase_if(closesAsked(), [&due, before](AskedClose& close) {
        if (close.window == nullptr) {
            return true;
        }
        if (close.order >= before || closeMustWait(close)) {
            return false;
        }
        due.push_back(std::move(close));
        return true;
    });
    for (const AskedClose& close : due) {
        for (const uint64_t hold : close.holds) {
            window_freeze::Release(hold);
        }
        if (close.window != nullptr) {
            close.window->close();
        }
    }
}

// A window whose close waits for the job stays disabled until that close comes.
bool keptFrozen(RunningJob& job) {
    auto& asked = closesAsked();
    const auto close = std::find_if(asked.begin(), asked.end(), [&job](const AskedClose& c) {
        return c.window != nullptr && c.window == job.window;
    });
    if (close == asked.end() || job.window == nullptr || windowBusy(job.window)) {
        return false;
    }
    close->holds.push_back(std::exchange(job.hold, 0));
    return true;
}

// The hold that kept the window frozen while the work waited goes once its job holds it.
void runJob(QWidget* owner, const std::function<void()>& work, bool endAsked = false,
            uint64_t waitHold = 0) {
    const DeviceJob job(owner);
    window_freeze::Release(waitHold);
    jobs().back().endAsked = endAsked;
    work();
}

void runOrQueue(QueuedWork next) {
    if (mustWait()) {
        queue(std::move(next));
        return;
    }
    runJob(next.window, next.work, next.endAsked, next.hold);
}

// The work asked inside the ended job's waits, in the order asked, each after the closes asked
// before it; work whose window closed meanwhile (also under work that ran before it) is
// dropped. Work asked meanwhile behind work of the list is added to its end.
void runQueued(WorkList& list) {
    draining().push_back({&list, jobs().size()});
    for (size_t i = 0; i < list.size(); ++i) {
        closeAsked(list[i].order);
        QueuedWork next = list[i];
        list[i].work = nullptr;
        list[i].hold = 0;
        if (!next.work || (next.hasWindow && next.window == nullptr)) {
            window_freeze::Release(next.hold);
            continue;
        }
        runOrQueue(std::move(next));
    }
    draining().pop_back();
}

// True when the same work of no window, by the same name, waits already (the program's own).
bool waitsAlready(const QueuedWork& work) {
    return anyWaiting([&work](const QueuedWork& queued) {
        return !queued.hasWindow && queued.name == work.name;
    });
}

// True when the work asked last that still waits is this same work asked again: the same action
// of the same window, or work of no window by the same name. Work without a name is never the
// same as other work.
bool askedLastAlready(const QueuedWork& work) {
    if (work.name.isEmpty()) {
        return false;
    }
    const QueuedWork* last = nullptr;
    forEachWaiting([&last](const QueuedWork& queued) {
        if (queued.work && (last == nullptr || queued.order > last->order)) {
            last = &queued;
        }
    });
    if (last == nullptr || last->hasWindow != work.hasWindow || last->name != work.name ||
        (work.hasWindow && last->window != work.window)) {
        return false;
    }
    // A word chosen again after a request or another word was asked is a word of its own, to be
    // served after what was asked between: it is no double click.
    return !(work.word && last->word && !window_requests::NothingAskedSince(last->place));
}

// True when a word asked now must wait for the pass: something asked before it (a request
// posted, a word that waits so, or what was asked after a pick that waits for the jobs) is still
// to be served there, and running it now, or as the job under way ends, would let it overtake
// that. A word asked from a job's wait for the operator is part of that job and runs at once.
bool waitsForThePass(const QueuedWork& work) {
    if (!work.word || (!jobs().empty() && !mustWait())) {
        return false;
    }
    // A pick that waits for the jobs runs as they end, and what was asked after it waits for the
    // pass that follows: a word run right after the pick would overtake what was asked before it.
    if (PickWaiting()) {
        return true;
    }
    // The pass's first request waiting counts the words that wait for it among the requests.
    return firstRequestWaiting != nullptr && firstRequestWaiting().has_value();
}

void waitForThePass(QueuedWork work) {
    if (work.hasWindow) {
        watchClosing(work.window);
        work.hold = window_freeze::Hold(work.window, window_freeze::Reason::Waits);
    }
    work.order = nextOrder();
    wordsForThePass().push_back(std::move(work));
}

void ask(QueuedWork work) {
    if (!work.work) {
        return;
    }
    const bool forThePass = waitsForThePass(work);
    if ((mustWait() || forThePass) && askedLastAlready(work)) {
        return;
    }
    if (work.word) {
        work.place = window_requests::TakeOrder();
    }
    if (forThePass) {
        waitForThePass(std::move(work));
        return;
    }
    runOrQueue(std::move(work));
}

}  // namespace

DeviceJob::DeviceJob(QWidget* owner) {
    RunningJob job;
    job.window = owner != nullptr ? owner->window() : nullptr;
    job.waitDepth = WaitDepth();
    job.hold = window_freeze::Hold(job.window, window_freeze::Reason::Runs);
    jobs().push_back(std::move(job));
}

DeviceJob::~DeviceJob() {
    RunningJob job = std::move(jobs().back());
    jobs().pop_back();
    if (!keptFrozen(job)) {
        window_freeze::Release(job.hold);
    }
    runQueued(job.queued);
    closeAsked();
}

bool DeviceJob::Running() {
    return !jobs().empty();
}

bool DeviceJob::RunningFor(const QWidget* window) {
    return window != nullptr && windowBusy(window->window());
}

bool DeviceJob::QueuedFor(const QWidget* window) {
    if (window == nullptr) {
        return false;
    }
    const QWidget* top = window->window();
    return anyWaiting(
        [top](const QueuedWork& work) { return work.hasWindow && work.window == top; });
}

void DeviceJob::CloseAfterJob(QWidget* window, CloseWaits waits) {
    if (window == nullptr) {
        return;
    }
    auto& asked = closesAsked();
    const bool known = std::any_of(asked.begin(), asked.end(), [window](const AskedClose& close) {
        return close.window == window;
    });
    if (!known) {
        asked.push_back({QPointer<QWidget>(window), waits, nextOrder(), {}});
    }
    const QWidget* top = window->window();
    for (RunningJob& job : jobs()) {
        job.endAsked = job.endAsked || waits == CloseWaits::AnyJob || job.window == top;
    }
}

// A write that must go whole goes on to its last request: the end asked waits for it.
bool DeviceJob::EndAsked() {
    if (WholeWrite::UnderWay()) {
        return false;
    }
    return std::any_of(jobs().begin(), jobs().end(),
                       [](const RunningJob& job) { return job.endAsked; });
}

// Only the program's end asks a job of no window to end: AskEndOfJobs, once the end is decided, or
// the close of a window that waits for any job.
bool DeviceJob::ProgramEndAsked() {
    return std::any_of(jobs().begin(), jobs().end(),
                       [](const RunningJob& job) { return job.endAsked && job.window == nullptr; });
}

void AskEndOfJobs() {
    for (RunningJob& job : jobs()) {
        job.endAsked = true;
    }
    // What the program asked of itself after the jobs is a job of the program's end too: it
    // starts already ended.
    forEachWaiting(
        [](QueuedWork& queued) { queued.endAsked = queued.endAsked || queued.afterJobs; });
}

void RunDeviceJob(QWidget* owner, std::function<void()> work) {
    RunDeviceJob(owner, QString(), std::move(work));
}

void RunDeviceJob(QWidget* owner, const QString& action, std::function<void()> work) {
    QWidget* window = owner != nullptr ? owner->window() : nullptr;
    ask({QPointer<QWidget>(window), window != nullptr, action, std::move(work)});
}

void RunDeviceJob(const QString& name, std::function<void()> work) {
    ask({{}, false, name, std::move(work)});
}

void RunWordJob(QWidget* owner, const QString& action, std::function<void()> work) {
    QWidget* window = owner != nullptr ? owner->window() : nullptr;
    QueuedWork asked{QPointer<QWidget>(window), window != nullptr, action, std::move(work)};
    asked.word = true;
    ask(std::move(asked));
}

void RunWordJob(const QString& name, std::function<void()> work) {
    RunWordJob(name, QString(), std::move(work));
}

void RunWordJob(const QString& name, const QString& toldAs, std::function<void()> work) {
    QueuedWork asked{{}, false, name, std::move(work)};
    asked.word = true;
    asked.toldAs = toldAs;
    // A word of no window chosen by name is the main window's: meant for the controller picked
    // last.
    asked.askedFor = ControllerAskedFor();
    ask(std::move(asked));
}

std::vector<ToldWordWaiting> TakeToldWordsWaiting(
    const std::function<bool(const ToldWordWaiting&)>& taken) {
    std::vector<ToldWordWaiting> told;
    for (QueuedWork& queued : wordsForThePass()) {
        if (!queued.work || queued.hasWindow || queued.toldAs.isEmpty()) {
            continue;
        }
        ToldWordWaiting word{queued.place, queued.toldAs, queued.askedFor};
        if (taken && !taken(word)) {
            continue;
        }
        told.push_back(std::move(word));
        queued.work = nullptr;
    }
    return told;
}

FirstRequestWaiting SetFirstRequestWaiting(FirstRequestWaiting first) {
    return std::exchange(firstRequestWaiting, first);
}

std::optional<uint64_t> NextWaitingWord() {
    WorkList& words = wordsForThePass();
    std::erase_if(words, [](const QueuedWork& queued) {
        if (queued.work && (!queued.hasWindow || queued.window != nullptr)) {
            return false;
        }
        window_freeze::Release(queued.hold);
        return true;
    });
    if (words.empty()) {
        return std::nullopt;
    }
    return words.front().place;
}

void ServeWaitingWord() {
    if (!NextWaitingWord()) {
        return;
    }
    WorkList& words = wordsForThePass();
    QueuedWork next = std::move(words.front());
    words.erase(words.begin());
    runJob(next.window, next.work, next.endAsked, next.hold);
}

void RunAfterJobs(const QString& name, std::function<void()> work) {
    QueuedWork asked{{}, false, name, std::move(work)};
    if (!asked.work) {
        return;
    }
    if (jobs().empty()) {
        runJob(nullptr, asked.work);
        return;
    }
    if (waitsAlready(asked)) {
        return;
    }
    asked.order = nextOrder();
    asked.afterJobs = true;
    asked.endAsked = DeviceJob::ProgramEndAsked();
    outermostWaiting().push_back(std::move(asked));
}

bool WorkWaitsForJob() {
    return mustWait();
}

void KeepLiveDuringJob(QWidget* control) {
    window_freeze::KeepLive(control);
}

void KeepWayOutWhileWorkWaits(QWidget* control) {
    window_freeze::KeepWayOut(control);
}

}  // namespace pelm
