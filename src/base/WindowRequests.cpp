/*
 * Keeps one record per posted request field: the window it belongs to, the controller it was asked
 * for, its place in the order asked, the drop that clears the field, and any freeze hold on its
 * window. One CloseWatch, made on first use under the application object, watches each window that
 * posts; when that window is hidden (not only minimised) or destroyed, dropOf takes out its
 * records, releases their holds and runs their drops. Every lookup finds a record by the field's
 * address. One counter numbers all requests, and those numbered outside a PollPosting also mark
 * the operator's latest ask.
 */
#include "base/WindowRequests.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/OwnRequests.h"
#include "base/WindowFreeze.h"

namespace pelm::window_requests {
namespace {

// Set on a window by SetPollsOnItsOwn and copied into whilePolling as each request is remembered.
const char* const kPollsProperty = "pelmPollsOnItsOwn";

struct Posted {
    const void* field;
    QPointer<QWidget> window;
    // Tells a request posted for no window from one whose window is gone, since window reads null
    // in both cases; dropOf relies on it.
    bool hasWindow;
    std::optional<AskedController> asked;  // none: meant for whichever controller serves it
    std::function<void()> drop;
    uint64_t order = 0;
    // The window polled on its own as it posted the request.
    bool whilePolling = false;
    uint64_t hold = 0;  // a write keeps its window frozen until it is taken
    bool raisedByProgram = false;
};

// Requests posted take increasing numbers, in the order posted.
uint64_t& lastOrder() {
    static uint64_t order = 0;
    return order;
}

// The number of what the operator asked last, and whether a window's poll posts now.
uint64_t lastAskedByOperator = 0;
// Counts the PollPosting objects alive, so nested ones add up. Only at zero does nextOrder move
// lastAskedByOperator: with lastOrder at 7, a poll takes 8 and NothingAskedSince(7) stays true.
int pollsPosting = 0;

uint64_t nextOrder() {
    const uint64_t order = ++lastOrder();
    if (pollsPosting == 0) {
        lastAskedByOperator = order;
    }
    return order;
}

std::vector<Posted>& posted() {
    static std::vector<Posted> list;
    return list;
}

// Drops what the window posted; what a window already gone posted goes as well.
void dropOf(const QObject* window) {
    // The drops run only after erase_if has finished, so a drop that posts or forgets changes a
    // list no longer being walked.
    std::vector<std::function<void()>> drops;
    std::vector<uint64_t> holds;
    std::erase_if(posted(), [window, &drops, &holds](const Posted& p) {
        // Records of no window stay. A record whose window has gone goes with the drop of any
        // window.
        if (!p.hasWindow || (p.window.data() != window && p.window != nullptr)) {
            return false;
        }
        drops.push_back(p.drop);
        holds.push_back(p.hold);
        return true;
    });
    for (const uint64_t hold : holds) {
        window_freeze::Release(hold);
    }
    for (const std::function<void()>& drop : drops) {
        drop();
    }
}

class CloseWatch final : public QObject {
  public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A minimised window still reports itself visible, so only a real hide drops its requests.
        if (event->type() == QEvent::Hide && !static_cast<QWidget*>(watched)->isVisible()) {
            dropOf(watched);
        }
        return false;
    }

    // Watches the window for its close (hidden, not only minimised) and its end, once.
    void watch(QWidget* window) {
        // Pruning windows gone first keeps the list from growing, and a new window at a reused
        // address is then watched afresh.
        std::erase_if(watched_, [](const QPointer<QWidget>& w) { return w == nullptr; });
        if (std::find(watched_.begin(), watched_.end(), window) != watched_.end()) {
            return;
        }
        watched_.emplace_back(window);
        window->installEventFilter(this);
        // Covers a window deleted without being hidden first.
        QObject::connect(window, &QObject::destroyed, this, [](QObject* gone) { dropOf(gone); });
    }

  private:
    std::vector<QPointer<QWidget>> watched_;
};

CloseWatch& closeWatch() {
    // The QPointer lets the watcher be made again if the application object has deleted it.
    static QPointer<CloseWatch> watcher;
    if (watcher == nullptr) {
        watcher = new CloseWatch(QCoreApplication::instance());
    }
    return *watcher;
}

}  // namespace

void Remember(const void* field, QWidget* window, const std::optional<AskedController>& asked,
              std::function<void()> drop, uint64_t order) {
    NoteRequestPosted(field);
    // Posted again while it waits, the request keeps its first place: it is still the one asked
    // then, ahead of what was asked since, and, raised by the program, still waits for going on
    // line.
    const auto waiting = std::find_if(posted().begin(), posted().end(),
                                      [field](const Posted& p) { return p.field == field; });
    bool raisedByProgram = false;
    // Only a caller's order of 0 keeps the waiting place: a field waiting at 5 and posted again
    // keeps 5 rather than taking a new number. A nonzero order wins and resets raisedByProgram.
    if (order == 0 && waiting != posted().end()) {
        order = waiting->order;
        raisedByProgram = waiting->raisedByProgram;
    }
    // Releases any hold of the old record; the new record starts with a hold of 0, so a write must
    // ask FreezeUntilTaken again.
    Forget(field);
    QWidget* top = window != nullptr ? window->window() : nullptr;
    if (top != nullptr) {
        closeWatch().watch(top);
    }
    posted().push_back({field, QPointer<QWidget>(top), top != nullptr, asked, std::move(drop),
                        order != 0 ? order : nextOrder(), PollsOnItsOwn(top), 0, raisedByProgram});
}

void RememberShared(const void* field, QWidget* window, std::function<void()> drop) {
    NoteRequestPosted(field);
    QWidget* top = window->window();
    std::erase_if(posted(),
                  [field, top](const Posted& p) { return p.field == field && p.window == top; });
    closeWatch().watch(top);
    // The members after order take their defaults: not polling, no hold, not raised by the
    // program.
    posted().push_back(
        {field, QPointer<QWidget>(top), true, AskedController{}, std::move(drop), nextOrder()});
}

void Forget(const void* field) {
    std::vector<uint64_t> holds;
    std::erase_if(posted(), [field, &holds](const Posted& p) {
        if (p.field != field) {
            return false;
        }
        holds.push_back(p.hold);
        return true;
    });
    for (const uint64_t hold : holds) {
        window_freeze::Release(hold);
    }
}

void ForgetAll() {
    // Each hold is released before the records go; no drop runs.
    for (const Posted& p : posted()) {
        window_freeze::Release(p.hold);
    }
    posted().clear();
}

void FreezeUntilTaken(const void* field) {
    const auto found = std::find_if(posted().begin(), posted().end(),
                                    [field](const Posted& p) { return p.field == field; });
    // A record that already holds keeps that one, so asking twice does not stack holds. Hold
    // answers 0 for no window, so a request of no window stays unfrozen.
    if (found == posted().end() || found->hold != 0) {
        return;
    }
    found->hold = window_freeze::Hold(found->window, window_freeze::Reason::Waits);
}

namespace {

const Posted* find(const void* field) {
    const auto found = std::find_if(posted().begin(), posted().end(),
                                    [field](const Posted& p) { return p.field == field; });
    return found != posted().end() ? &*found : nullptr;
}

}  // namespace

uint64_t LastPostedOrder() {
    return lastOrder();
}

bool NothingAskedSince(uint64_t place) {
    // Only asks numbered while pollsPosting was zero moved lastAskedByOperator, so polls posted
    // after the place do not count.
    return lastAskedByOperator <= place;
}

PollPosting::PollPosting() {
    ++pollsPosting;
}

PollPosting::~PollPosting() {
    --pollsPosting;
}

uint64_t TakeOrder() {
    return nextOrder();
}

QWidget* Owner(const void* field) {
    const Posted* p = find(field);
    return p != nullptr ? p->window.data() : nullptr;
}

bool PostedWhilePolling(const void* field) {
    const Posted* p = find(field);
    return p != nullptr && p->whilePolling;
}

uint64_t PostedOrder(const void* field) {
    const Posted* p = find(field);
    return p != nullptr ? p->order : 0;
}

void MarkRaisedByProgram(const void* field) {
    const auto found = std::find_if(posted().begin(), posted().end(),
                                    [field](const Posted& p) { return p.field == field; });
    if (found != posted().end()) {
        found->raisedByProgram = true;
    }
}

bool RaisedByProgram(const void* field) {
    const Posted* p = find(field);
    return p != nullptr && p->raisedByProgram;
}

std::optional<AskedController> AskedFor(const void* field) {
    const Posted* p = find(field);
    return p != nullptr ? p->asked : std::nullopt;
}

void SetPollsOnItsOwn(QWidget* window, bool polls) {
    window->setProperty(kPollsProperty, polls);
}

bool PollsOnItsOwn(const QWidget* window) {
    return window != nullptr && window->property(kPollsProperty).toBool();
}

}  // namespace pelm::window_requests
