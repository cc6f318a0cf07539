/*
 * Opens, finds and hides the program's top-level windows by their object name. A window is first
 * looked up among the application's top-level widgets, hidden ones included. Only when none
 * carries the name is a new one built from the factory stored under that name, given the name,
 * and, for owned and modal showings, put under the window named "frmMain". A modal showing runs
 * QDialog::exec for a dialog, and otherwise a local event loop that ends when the window is hidden
 * or destroyed. SetFormFactory replaces the factory of one name, and an empty factory brings back
 * the built-in one.
 */
#include "core/OpenWindows.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <algorithm>

#include "core/PendingOperations.h"
#include "core/frmLogin.h"
#include "core/frmNewPas.h"
#include "core/frmOptions.h"
#include "core/frmSplash.h"
#include "devices/main/frmFrontOrvo.h"
#include "link/DebugLog.h"

namespace pelm {
namespace {

// The object name of the main window; owned and modal windows are given it as parent when they are
// created.
const QString kMainWindow = QStringLiteral("frmMain");

// Built anew on each call, so SetFormFactory can take the built-in factory of one name from it; a
// name not listed here gives an empty factory.
QHash<QString, FormFactory> builtInFactories() {
    return {
        {QStringLiteral("frmLogin"), &Create_frmLogin},
        {QStringLiteral("frmNewPas"), &Create_frmNewPas},
        {QStringLiteral("frmOptions"), &Create_frmOptions},
        {QStringLiteral("frmMdmCall"), &Create_frmMdmCall},
        {QStringLiteral("frmMdmWait"), &Create_frmMdmWait},
        {QStringLiteral("frmMdmPar"), &Create_frmMdmPar},
        {QStringLiteral("frmMdmParVesk"), &Create_frmMdmParVesk},
        {QStringLiteral("IAP_Download"), &Create_IAP_Download},
        {QStringLiteral("frmLog"), &Create_frmLog},
        {QStringLiteral("frmGraph"), &Create_frmGraph},
        {QStringLiteral("frmFFT"), &Create_frmFFT},
        {QStringLiteral("frmLiveEvents"), &Create_frmLiveEvents},
        {QStringLiteral("frmCustom"), &Create_frmCustom},
        {QStringLiteral("frmClock"), &Create_frmClock},
        {QStringLiteral("frmTest"), &Create_frmTest},
        {QStringLiteral("frmSetupX"), &Create_frmSetupX},
        {QStringLiteral("frmFrontOrvo"), &Create_frmFrontOrvo},
        {QStringLiteral("frmFrontTarv8"), &Create_frmFrontTarv8},
        {QStringLiteral("frmFrontNesk"), &Create_frmFrontNesk},
        {QStringLiteral("frmProtArmoniche"), &Create_frmProtArmoniche},
        {QStringLiteral("frmSplash"), &Create_frmSplash},
    };
}

// The static table is built on first use and lasts for the process, so every factory set by
// SetFormFactory is the one later lookups find.
QHash<QString, FormFactory>& factories() {
    static QHash<QString, FormFactory> table = builtInFactories();
    return table;
}

// Ends a local event loop when the watched window is hidden.
class HideWatcher final : public QObject {
  public:
    explicit HideWatcher(QEventLoop& loop) : loop_(loop) {}

    // Every event is passed on after the check, so the window still handles its own Hide event;
    // only that event ends the loop.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide) {
            loop_.quit();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QEventLoop& loop_;
};

// Blocks until the window closes: a QDialog through its own exec, any other widget through a local
// event loop with application modality.
void runModal(QWidget* window) {
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->exec();
        return;
    }
    // The guard turns null when the window is deleted while the loop runs, so the clean-up below
    // never touches a freed widget.
    QPointer<QWidget> guard(window);
    QEventLoop loop;
    HideWatcher watcher(loop);
    window->installEventFilter(&watcher);
    // A window destroyed without first sending Hide would otherwise leave the loop running with
    // nothing to end it.
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    // When the window is still not visible after show, no Hide event would come to end the loop,
    // so the loop is not entered.
    if (window->isVisible()) {
        loop.exec();
    }
    // The modality is set back so that a later non-modal ShowForm of the same window shows it
    // modeless.
    if (guard) {
        guard->removeEventFilter(&watcher);
        guard->setWindowModality(Qt::NonModal);
    }
}

QWidget* createForm(const QString& name, FormShow how) {
    // An unknown name gives an empty factory and a factory may itself answer nullptr; both end
    // here as nullptr.
    const FormFactory factory = factories().value(name);
    QWidget* window = factory ? factory() : nullptr;
    if (window == nullptr) {
        return nullptr;
    }
    // The name is what FindForm looks for, so the next ShowForm reuses this window instead of
    // building another.
    window->setObjectName(name);
    const bool owned = how == FormShow::Owned || how == FormShow::Modal;
    QWidget* owner = owned ? FindForm(kMainWindow) : nullptr;
    // Once named, a new window called "frmMain" is itself a top-level widget that FindForm can
    // return, so without this test it would be made its own parent. Qt::Window keeps the child a
    // separate window rather than a widget embedded in the owner.
    if (owner != nullptr && owner != window) {
        window->setParent(owner, window->windowFlags() | Qt::Window);
    }
    return window;
}

}  // namespace

QWidget* FindForm(const QString& name) {
    if (QApplication::instance() == nullptr) {
        return nullptr;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->objectName() == name) {
            return window;
        }
    }
    return nullptr;
}

bool IsFormShown(const QString& name) {
    const QWidget* window = FindForm(name);
    return window != nullptr && window->isVisible();
}

// A visible window of any listed name counts, also when an earlier top-level widget of the same
// name is hidden, which IsFormShown, checking only the first match, would miss.
bool AnyFormShown(const QStringList& names) {
    if (QApplication::instance() == nullptr) {
        return false;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [&names](const QWidget* window) {
        return window->isVisible() && names.contains(window->objectName());
    });
}

// The showing mode affects parenting only when the window is created here; an existing window
// keeps its parent. Modal and ModalFree both block, and only Modal is put under the main window.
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

// For a name with no built-in factory, an empty factory is stored, which createForm then treats as
// not available.
void SetFormFactory(const QString& name, FormFactory factory) {
    if (factory) {
        factories().insert(name, std::move(factory));
        return;
    }
    factories().insert(name, builtInFactories().value(name));
}

}  // namespace pelm
