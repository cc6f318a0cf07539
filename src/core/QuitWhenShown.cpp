#include "core/QuitWhenShown.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace pelm {
namespace {

// The word is said once; the quit waits for it, were the first paint to come only in the loop.
bool said = false;
bool quitWaits = false;

bool asked() {
    return qEnvironmentVariableIsSet("PELM_QUIT_WHEN_SHOWN");
}

// Watches the window's paints: after the first one (the event is let through, so the window
// paints) the word is said, from the next round of events rather than inside the paint. The
// window is first painted during the start, in the rounds that show its panels.
class FirstPaintWatch final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, QCoreApplication::instance(), [] {
                std::fputs("shown\n", stdout);
                std::fflush(stdout);
                said = true;
                if (quitWaits) {
                    QCoreApplication::quit();
                }
            });
        }
        return false;
    }
};

}  // namespace

void SayWhenFirstPaintedIfAsked(QWidget& window) {
    if (asked()) {
        window.installEventFilter(new FirstPaintWatch(&window));
    }
}

void QuitWhenShownIfAsked() {
    if (!asked()) {
        return;
    }
    if (!said) {
        quitWaits = true;
        return;
    }
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
}

}  // namespace pelm
