// Reviewer's probe: every window the program builds by name, shown over a Pelm on line, with
// something typed into one of its boxes and the focus left there, goes while shown (deleted, or
// closed by its close box): as it goes, the box loses the focus, and no box or focus handler may
// reach into the window whose own part is already gone (the sanitizers stop the test there).

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <functional>

#include "base/OpenWindows.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "support/JobHarness.h"

namespace pelm::test {
namespace windows_destroyed_review_probe {

// The boxes of the window the operator can type into, in the order they were made. A box shown
// but disabled (a window whose boxes wait for a read of the controller) is enabled, as the read
// would leave it.
QList<QWidget*> TypableBoxes(QWidget* window) {
    QList<QWidget*> out;
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        if (box->isVisibleTo(window) && !box->isReadOnly() &&
            qobject_cast<QAbstractSpinBox*>(box->parentWidget()) == nullptr) {
            box->setEnabled(true);
            out << box;
        }
    }
    for (QAbstractSpinBox* box : window->findChildren<QAbstractSpinBox*>()) {
        if (box->isVisibleTo(window) && !box->isReadOnly()) {
            box->setEnabled(true);
            out << box;
        }
    }
    return out;
}

TEST(WindowsDestroyedReview, ABoxLeftWithTheFocusRunsNoHandlerOfAnyWindowGone) {
    const char* names[] = {"frmLogin",
                           "frmNewPas",
                           "frmOptions",
                           "frmMdmCall",
                           "frmMdmPar",
                           "frmMdmParVesk",
                           "frmLog",
                           "frmGraph",
                           "frmFFT",
                           "frmHarEve",
                           "frmLiveEvents",
                           "frmCustom",
                           "frmClock",
                           "frmTest",
                           "frmSetupX",
                           "frmProtArmoniche",
                           "frmComandiMultipli",
                           "frmLogo",
                           "frmPageInfo"};
    struct Away {
        const char* name;
        std::function<void(QWidget*)> go;
    };
    const Away ways[] = {
        {"deleted while shown", [](QWidget* window) { delete window; }},
        {"its close box", [](QWidget* window) { window->close(); }},
    };
    QStringList tried;
    for (const Away& away : ways) {
        for (const char* name : names) {
            SCOPED_TRACE(std::string(name) + ", " + away.name);
            SimInstallation installation;
            ASSERT_NE(InstrumentAt(installation, 1, sim::Family::Pelm, 2), nullptr);
            SlotOneCurrentAndOnLine();
            static_cast<void>(MainWindow());
            UserLogin = true;
            AdvancedLogin = true;
            installation.prompts.defaultAnswer = PromptAnswer::Yes;
            ShowForm(QLatin1String(name), FormShow::Free);
            const QPointer<QWidget> window = FindForm(QLatin1String(name));
            if (window.isNull() || !window->isVisible()) {
                delete window.data();
                continue;
            }
            const QList<QWidget*> boxes = TypableBoxes(window);
            if (boxes.isEmpty()) {
                delete window.data();
                continue;
            }
            window->activateWindow();
            QApplication::setActiveWindow(window);
            QWidget* box = nullptr;
            for (QWidget* candidate : boxes) {
                for (QWidget* w = candidate; w != nullptr; w = w->parentWidget()) {
                    w->setEnabled(true);
                }
                candidate->setFocus(Qt::OtherFocusReason);
                if (candidate->hasFocus()) {
                    box = candidate;
                    break;
                }
            }
            if (box == nullptr) {
                delete window.data();
                continue;
            }
            QTest::keyClicks(box, QStringLiteral("12"));
            tried << QLatin1String(name);
            away.go(window);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            delete window.data();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    UserLogin = false;
    AdvancedLogin = false;
    InitialConnectionDone = false;
    // The windows whose boxes have handlers of their own were among those tried.
    for (const char* name : {"frmMdmPar", "frmMdmParVesk", "frmClock", "frmTest"}) {
        EXPECT_EQ(tried.count(QLatin1String(name)), 2) << name << " was not tried";
    }
}

}  // namespace windows_destroyed_review_probe
}  // namespace pelm::test
