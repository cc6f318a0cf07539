#include "base/OpenWindows.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <utility>

#include "base/DebugLog.h"
#include "base/NestedWait.h"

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

// The top-level windows; none without a widget application.
QWidgetList topLevelWindows() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return {};
    }
    return QApplication::topLevelWidgets();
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
    const QWidgetList windows = topLevelWindows();
    for (QWidget* window : windows) {
        if (window->objectName() == name) {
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
    const QWidgetList windows = topLevelWindows();
    return std::any_of(windows.begin(), windows.end(), [&names](const QWidget* window) {
        return window->isVisible() && names.contains(window->objectName());
    });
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
