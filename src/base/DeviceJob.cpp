#include "base/DeviceJob.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "base/NestedWait.h"

namespace pelm {
namespace {

const char* const kLiveProperty = "pelmLiveDuringJob";

struct RunningJob {
    QPointer<QWidget> window;
    int waitDepth = 0;
    std::vector<QPointer<QWidget>> disabled;
};

struct QueuedWork {
    QPointer<QWidget> owner;
    bool hasOwner = false;
    std::function<void()> work;
};

std::vector<RunningJob>& jobs() {
    static std::vector<RunningJob> list;
    return list;
}

std::deque<QueuedWork>& queued() {
    static std::deque<QueuedWork> list;
    return list;
}

std::vector<QPointer<QWidget>>& closesAsked() {
    static std::vector<QPointer<QWidget>> list;
    return list;
}

bool isLive(const QWidget* widget) {
    return widget->property(kLiveProperty).toBool();
}

bool holdsLive(const QWidget* widget) {
    const QList<QWidget*> inside = widget->findChildren<QWidget*>();
    return std::any_of(inside.begin(), inside.end(), [](const QWidget* w) { return isLive(w); });
}

bool windowBusy(const QWidget* window) {
    return std::any_of(jobs().begin(), jobs().end(),
                       [window](const RunningJob& job) { return job.window == window; });
}

void disable(QWidget* widget, std::vector<QPointer<QWidget>>& disabled) {
    if (widget->testAttribute(Qt::WA_ForceDisabled)) {
        return;
    }
    widget->setEnabled(false);
    disabled.emplace_back(widget);
}

// Disables everything of the window but its live controls and what holds them.
void disableAround(QWidget* parent, std::vector<QPointer<QWidget>>& disabled) {
    const QList<QWidget*> children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (child->isWindow() || isLive(child)) {
            continue;
        }
        if (holdsLive(child)) {
            disableAround(child, disabled);
            continue;
        }
        disable(child, disabled);
    }
}

void freeze(RunningJob& job) {
    QWidget* window = job.window;
    if (window == nullptr || windowBusy(window)) {
        return;
    }
    if (holdsLive(window)) {
        disableAround(window, job.disabled);
        return;
    }
    disable(window, job.disabled);
}

void thaw(const RunningJob& job) {
    for (const QPointer<QWidget>& widget : job.disabled) {
        if (widget != nullptr) {
            widget->setEnabled(true);
        }
    }
}

// True when work asked now must wait: a job runs, it is waiting for work of its own (a reply,
// a pause) and the request came from a window event inside that wait.
bool mustWait() {
    if (jobs().empty()) {
        return false;
    }
    if (WaitDepth() <= jobs().back().waitDepth) {
        return false;
    }
    return InnermostWait() != WaitKind::User;
}

void runQueued();

// Queued work and asked closes run from the event loop once no job runs: never inside the
// wait of one, where a close could start work of its own.
void scheduleQueued() {
    if (queued().empty() && closesAsked().empty()) {
        return;
    }
    if (QCoreApplication::instance() == nullptr) {
        return;
    }
    QTimer::singleShot(0, QCoreApplication::instance(), runQueued);
}

// Each close goes through the window's closing path (InstallClosePath) again, which alone decides
// whether it must still wait.
void closeAsked() {
    for (const QPointer<QWidget>& window : std::exchange(closesAsked(), {})) {
        if (window != nullptr) {
            window->close();
        }
    }
}

void runQueued() {
    while (!queued().empty() && !DeviceJob::Running()) {
        QueuedWork next = std::move(queued().front());
        queued().pop_front();
        if (next.hasOwner && next.owner == nullptr) {
            continue;
        }
        RunDeviceJob(next.owner, std::move(next.work));
    }
    if (!DeviceJob::Running()) {
        closeAsked();
    }
}

}  // namespace

DeviceJob::DeviceJob(QWidget* owner) {
    RunningJob job;
    job.window = owner != nullptr ? owner->window() : nullptr;
    job.waitDepth = WaitDepth();
    freeze(job);
    jobs().push_back(std::move(job));
}

DeviceJob::~DeviceJob() {
    RunningJob job = std::move(jobs().back());
    jobs().pop_back();
    thaw(job);
    if (jobs().empty()) {
        scheduleQueued();
    }
}

bool DeviceJob::Running() {
    return !jobs().empty();
}

bool DeviceJob::RunningFor(const QWidget* window) {
    return window != nullptr && windowBusy(window->window());
}

void DeviceJob::CloseAfterJob(QWidget* window) {
    if (window == nullptr) {
        return;
    }
    const auto& asked = closesAsked();
    if (std::find(asked.begin(), asked.end(), window) == asked.end()) {
        closesAsked().emplace_back(window);
    }
}

void RunDeviceJob(QWidget* owner, std::function<void()> work) {
    if (!work) {
        return;
    }
    if (mustWait()) {
        queued().push_back({QPointer<QWidget>(owner), owner != nullptr, std::move(work)});
        return;
    }
    const DeviceJob job(owner);
    work();
}

void KeepLiveDuringJob(QWidget* control) {
    control->setProperty(kLiveProperty, true);
}

}  // namespace pelm
