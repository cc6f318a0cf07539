#include "base/WindowTeardown.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace pelm {
namespace {

// A window's class as it was last seen whole: the class of a window under destruction (its own
// destructor has run, its bases' run now) is one of the bases of that class.
class WindowTeardownGuard final : public QObject {
  public:
    explicit WindowTeardownGuard(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) {
            return false;
        }
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
            case QEvent::Show:
                if (widget->isWindow()) {
                    noteWhole(widget);
                }
                return false;
            case QEvent::FocusOut:
                return beingDestroyed(widget->window());
            default:
                return false;
        }
    }

  private:
    // The class of a shown window; a window shown while still being built grows into its own
    // class, which is then the one kept.
    void noteWhole(QWidget* window) {
        const QMetaObject* now = window->metaObject();
        auto seen = wholeClass_.find(window);
        if (seen == wholeClass_.end()) {
            wholeClass_.insert(window, now);
            connect(window, &QObject::destroyed, this,
                    [this](QObject* gone) { wholeClass_.remove(gone); });
            return;
        }
        if (now->inherits(*seen)) {
            *seen = now;
        }
    }

    [[nodiscard]] bool beingDestroyed(const QWidget* window) const {
        const QMetaObject* whole = wholeClass_.value(window);
        const QMetaObject* now = window->metaObject();
        return whole != nullptr && whole != now && whole->inherits(now);
    }

    QHash<const QObject*, const QMetaObject*> wholeClass_;
};

QPointer<WindowTeardownGuard> installed;

}  // namespace

void InstallWindowTeardownGuard() {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || (installed != nullptr && installed->parent() == application)) {
        return;
    }
    installed = new WindowTeardownGuard(application);
    application->installEventFilter(installed);
}

}  // namespace pelm
