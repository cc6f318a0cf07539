#include "base/WindowFreeze.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace pelm::window_freeze {
namespace {

const char* const kLiveProperty = "pelmLiveDuringJob";
const char* const kWayOutProperty = "pelmWayOutWhileWorkWaits";

using Widgets = std::vector<QPointer<QWidget>>;

struct Frozen {
    QPointer<QWidget> window;
    std::vector<std::pair<uint64_t, Reason>> holds;
    Widgets whileWaiting;     // disabled while any hold is on
    Widgets whileRunning;     // disabled besides while work of the window runs
    QPointer<QWidget> focus;  // the control the operator was in as the freeze began
};

std::vector<Frozen>& frozen() {
    static std::vector<Frozen> list;
    return list;
}

uint64_t nextHold() {
    static uint64_t hold = 0;
    return ++hold;
}

// The controls a freeze for the reason leaves usable.
bool keptUsable(const QWidget* widget, Reason reason) {
    return widget->property(kLiveProperty).toBool() ||
           (reason == Reason::Waits && widget->property(kWayOutProperty).toBool());
}

bool holdsKept(const QWidget* widget, Reason reason) {
    const QList<QWidget*> inside = widget->findChildren<QWidget*>();
    return std::any_of(inside.begin(), inside.end(),
                       [reason](const QWidget* w) { return keptUsable(w, reason); });
}

bool listed(const Widgets& widgets, const QWidget* widget) {
    return std::find(widgets.begin(), widgets.end(), widget) != widgets.end();
}

bool heldNow(const QWidget* widget) {
    const std::vector<Frozen>& list = frozen();
    return std::any_of(list.begin(), list.end(), [widget](const Frozen& f) {
        return listed(f.whileWaiting, widget) || listed(f.whileRunning, widget);
    });
}

// Keeps a held control disabled whatever the window's own code asks meanwhile (a window that
// enables its controls as it is activated would otherwise give the operator back what its
// waiting work is to send). What the code asked last is kept in the WA_ForceDisabled mark, so
// that the control takes it as the freeze ends.
class KeepHeld : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::EnabledChange || !watched->isWidgetType()) {
            return false;
        }
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isEnabled() && heldNow(widget)) {
            widget->setEnabled(false);
            widget->setAttribute(Qt::WA_ForceDisabled, false);
        }
        return false;
    }
};

KeepHeld* keepHeld() {
    static auto* filter = new KeepHeld;
    return filter;
}

// The freeze disables a control without marking it disabled of its own (WA_ForceDisabled), so
// that the mark tells afterwards whether the work disabled it meanwhile. A control the window's
// code had disabled already keeps its mark and is held all the same: enabled by that code
// meanwhile, it stays off until the freeze ends. A control an earlier freeze of the window holds
// is left to that one.
void disable(QWidget* widget, Widgets& disabled, const Widgets& heldAlready) {
    if (listed(heldAlready, widget)) {
        return;
    }
    if (!widget->testAttribute(Qt::WA_ForceDisabled)) {
        widget->setEnabled(false);
        widget->setAttribute(Qt::WA_ForceDisabled, false);
    }
    widget->installEventFilter(keepHeld());
    disabled.emplace_back(widget);
}

// Disables everything of the window but the controls kept usable and what holds them.
void disableAround(QWidget* parent, Reason reason, Widgets& disabled, const Widgets& heldAlready) {
    const QList<QWidget*> children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (child->isWindow() || keptUsable(child, reason)) {
            continue;
        }
        if (holdsKept(child, reason)) {
            disableAround(child, reason, disabled, heldAlready);
            continue;
        }
        disable(child, disabled, heldAlready);
    }
}

void freeze(QWidget* window, Reason reason, Widgets& disabled, const Widgets& heldAlready) {
    if (holdsKept(window, reason)) {
        disableAround(window, reason, disabled, heldAlready);
        return;
    }
    disable(window, disabled, heldAlready);
}

void thaw(Widgets disabled) {
    for (const QPointer<QWidget>& widget : disabled) {
        if (widget != nullptr) {
            widget->removeEventFilter(keepHeld());
        }
    }
    for (const QPointer<QWidget>& widget : disabled) {
        if (widget != nullptr && !widget->testAttribute(Qt::WA_ForceDisabled)) {
            widget->setEnabled(true);
        }
    }
}

// Disabling the control that has the focus takes the focus from it, and enabling it again does
// not give it back: without this, keys the operator types after a refresh of the window would
// reach no control at all. A control the operator moved to meanwhile (one kept live) keeps it.
void giveFocusBack(const QPointer<QWidget>& window, const QPointer<QWidget>& focus) {
    if (window == nullptr || focus == nullptr || !focus->isEnabled() || !focus->isVisible()) {
        return;
    }
    const QWidget* now = window->focusWidget();
    if (now != nullptr && now != focus && now->isEnabled()) {
        return;
    }
    focus->setFocus(Qt::OtherFocusReason);
}

bool holdsFor(const Frozen& f, Reason reason) {
    return std::any_of(f.holds.begin(), f.holds.end(),
                       [reason](const auto& hold) { return hold.second == reason; });
}

}  // namespace

uint64_t Hold(QWidget* window, Reason reason) {
    QWidget* top = window != nullptr ? window->window() : nullptr;
    if (top == nullptr) {
        return 0;
    }
    std::vector<Frozen>& list = frozen();
    std::erase_if(list, [](const Frozen& f) { return f.window == nullptr; });
    auto found =
        std::find_if(list.begin(), list.end(), [top](const Frozen& f) { return f.window == top; });
    if (found == list.end()) {
        list.push_back({QPointer<QWidget>(top), {}, {}, {}, QPointer<QWidget>(top->focusWidget())});
        found = list.end() - 1;
        freeze(top, Reason::Waits, found->whileWaiting, {});
    }
    if (reason == Reason::Runs && !holdsFor(*found, Reason::Runs)) {
        freeze(top, Reason::Runs, found->whileRunning, found->whileWaiting);
    }
    const uint64_t hold = nextHold();
    found->holds.emplace_back(hold, reason);
    return hold;
}

void Release(uint64_t hold) {
    if (hold == 0) {
        return;
    }
    std::vector<Frozen>& list = frozen();
    const auto found = std::find_if(list.begin(), list.end(), [hold](const Frozen& f) {
        return std::any_of(f.holds.begin(), f.holds.end(),
                           [hold](const auto& h) { return h.first == hold; });
    });
    if (found == list.end()) {
        return;
    }
    std::erase_if(found->holds, [hold](const auto& h) { return h.first == hold; });
    if (!holdsFor(*found, Reason::Runs)) {
        thaw(std::exchange(found->whileRunning, {}));
    }
    if (!found->holds.empty()) {
        return;
    }
    Widgets disabled = std::move(found->whileWaiting);
    const QPointer<QWidget> window = found->window;
    const QPointer<QWidget> focus = found->focus;
    list.erase(found);
    thaw(std::move(disabled));
    giveFocusBack(window, focus);
}

void KeepLive(QWidget* control) {
    control->setProperty(kLiveProperty, true);
}

void KeepWayOut(QWidget* control) {
    control->setProperty(kWayOutProperty, true);
}

}  // namespace pelm::window_freeze
