#include "core/QuitWhenShown.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace pelm {
namespace {

// Watches the window's paints: after the first one (the event is let through, so the window
// paints) the word is said and the loop left, from the event loop rather than inside the paint.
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
                QCoreApplication::quit();
            });
        }
        return false;
    }
};

}  // namespace

void QuitWhenShownIfAsked(QWidget& window) {
    if (!qEnvironmentVariableIsSet("PELM_QUIT_WHEN_SHOWN")) {
        return;
    }
    window.installEventFilter(new FirstPaintWatch(&window));
}

}  // namespace pelm
