#include "base/OpenWindows.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "base/DebugLog.h"
#include "base/NestedWait.h"
#include "base/WindowPlacement.h"

namespace pelm {
namespace {

const QString kMainWindow = QStringLiteral("frmMain");

QHash<QString, FormFactory>& builtInFactories() {
    static QHash<QString, FormFactory> table;
    return table;
}

// Factories that replace a built-in one, by name.
QHash<QString, FormFactory>& replacedFactories() {
    static QHash<QString, FormFactory> table;
    return table;
}

FormFactory factoryOf(const QString& name) {
    const auto replaced = replacedFactories().constFind(name);
    return replaced != replacedFactories().cend() ? *replaced : builtInFactories().value(name);
}

// Counts every change of the windows that AnyFormShown looks at: one made, gone, shown, hidden or
// renamed, so that a look can stand while nothing changed.
quint64 windowsChanged = 0;

// A top-level window as Qt counts one.
bool isTopLevel(const QWidget* widget) {
    return widget->isWindow() && widget->windowType() != Qt::Desktop;
}

// The application's top-level windows, kept as they come and go, so that looking for one
// glances over the few windows instead of walking every widget of the application. A widget
// tells when it is made (Create), when it becomes a window or stops being one (ParentChange)
// and when it goes (Destroy); the registry hears it through a filter on the application, which
// it lives on and dies with. Windows made before the first look are taken from Qt once.
// A widget already on screen that changes its window flags under the same parent gets no
// ParentChange: one that becomes a window tells it by its new window handle (WinIdChange),
// one that stops being one tells nothing after the change, so a look checks that each entry
// is still a window.
class WindowRegistry final : public QObject {
  public:
    explicit WindowRegistry(QApplication* application) : QObject(application) {
        ++windowsChanged;
        const QWidgetList existing = QApplication::topLevelWidgets();
        for (QWidget* window : existing) {
            note(window);
        }
        application->installEventFilter(this);
    }

    [[nodiscard]] const std::vector<QWidget*>& windows() const { return windows_; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Create:
            case QEvent::ParentChange:
            case QEvent::WinIdChange:
                if (watched->isWidgetType()) {
                    note(static_cast<QWidget*>(watched));
                }
                break;
            case QEvent::Destroy:
                forget(watched);
                break;
            case QEvent::Show:
            case QEvent::Hide:
                if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
                    ++windowsChanged;
                }
                break;
            default:
                break;
        }
        return false;
    }

  private:
    void note(QWidget* widget) {
        const auto at = std::find(windows_.begin(), windows_.end(), widget);
        const bool known = at != windows_.end();
        if (isTopLevel(widget) && !known) {
            windows_.push_back(widget);
            QObject::connect(widget, &QObject::objectNameChanged, this, [] { ++windowsChanged; });
            ++windowsChanged;
        } else if (!isTopLevel(widget) && known) {
            windows_.erase(at);
            QObject::disconnect(widget, &QObject::objectNameChanged, this, nullptr);
            ++windowsChanged;
        }
    }

    void forget(QObject* object) {
        const auto at = std::find(windows_.begin(), windows_.end(), object);
        if (at != windows_.end()) {
            windows_.erase(at);
            ++windowsChanged;
        }
    }

    std::vector<QWidget*> windows_;
};

// The top-level windows; none without a widget application.
const std::vector<QWidget*>& topLevelWindows() {
    static const std::vector<QWidget*> none;
    static QPointer<WindowRegistry> registry;
    QCoreApplication* const application = QCoreApplication::instance();
    if (registry != nullptr && registry->parent() == application) {
        return registry->windows();
    }
    auto* widgets = qobject_cast<QApplication*>(application);
    if (widgets == nullptr) {
        return none;
    }
    registry = new WindowRegistry(widgets);
    return registry->windows();
}

// Ends a local event loop when the watched window is hidden.
class HideWatcher final : public QObject {
  public:
    explicit HideWatcher(QEventLoop& loop) : loop_(loop) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide) {
            loop_.quit();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QEventLoop& loop_;
};

void runModal(QWidget* window) {
    const NestedWait wait(WaitKind::User);
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->exec();
        return;
    }
    QPointer<QWidget> guard(window);
    QEventLoop loop;
    HideWatcher watcher(loop);
    window->installEventFilter(&watcher);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    if (window->isVisible()) {
        loop.exec();
    }
    if (guard) {
        guard->removeEventFilter(&watcher);
        guard->setWindowModality(Qt::NonModal);
    }
}

QWidget* createForm(const QString& name, FormShow how) {
    const FormFactory factory = factoryOf(name);
    QWidget* window = factory ? factory() : nullptr;
    if (window == nullptr) {
        return nullptr;
    }
    window->setObjectName(name);
    const bool owned = how == FormShow::Owned || how == FormShow::Modal;
    QWidget* owner = owned ? FindForm(kMainWindow) : nullptr;
    if (owner != nullptr && owner != window) {
        window->setParent(owner, window->windowFlags() | Qt::Window);
    }
    return window;
}

}  // namespace

QWidget* FindForm(const QString& name) {
    for (QWidget* window : topLevelWindows()) {
        if (isTopLevel(window) && window->objectName() == name) {
            return window;
        }
    }
    return nullptr;
}

bool IsFormLoaded(const QString& name) {
    return FindForm(name) != nullptr;
}

bool IsFormShown(const QString& name) {
    const QWidget* window = FindForm(name);
    return window != nullptr && window->isVisible();
}

bool AnyFormShown(const QStringList& names) {
    // The main loop asks for the same names at every pass: the answer stands until a window
    // is made, goes, shows, hides or is renamed.
    struct Look {
        quint64 changes = 0;
        QStringList names;
        bool shown = false;
    };
    static std::optional<Look> last;
    const std::vector<QWidget*>& windows = topLevelWindows();
    if (last && last->changes == windowsChanged && last->names == names) {
        return last->shown;
    }
    const bool shown = std::any_of(windows.begin(), windows.end(), [&names](const QWidget* window) {
        return isTopLevel(window) && window->isVisible() && names.contains(window->objectName());
    });
    last = Look{windowsChanged, names, shown};
    return shown;
}

void ShowForm(const QString& name, FormShow how) {
    QWidget* window = FindForm(name);
    if (window == nullptr) {
        window = createForm(name, how);
    }
    if (window == nullptr) {
        WriteLog(QStringLiteral("[ShowForm] ") + name + QStringLiteral(" not available"));
        return;
    }
    KeepOnScreen(window);
    if (how == FormShow::Modal || how == FormShow::ModalFree) {
        runModal(window);
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void HideForm(const QString& name) {
    if (QWidget* window = FindForm(name)) {
        window->hide();
    }
}

void SetFormFactory(const QString& name, FormFactory factory) {
    if (factory) {
        replacedFactories().insert(name, std::move(factory));
        return;
    }
    replacedFactories().remove(name);
}

void SetBuiltInFormFactories(const QHash<QString, FormFactory>& table) {
    builtInFactories() = table;
}

}  // namespace pelm
