#include "base/WindowClose.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

#include "base/AsksAtClose.h"
#include "base/DeviceJob.h"

namespace pelm {
namespace {

class ClosePath final : public QObject {
  public:
    ClosePath(QWidget* window, CloseWaits waits, EscapeKey escape)
        : QObject(window), waits_(waits), escape_(escape) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::KeyPress && escape_ == EscapeKey::Closes &&
            isEscape(*static_cast<QKeyEvent*>(event))) {
            window->close();
            return true;
        }
        // Closed (not minimised: that hide comes from the window system), the window asks
        // again at its next close should it be shown again.
        if (event->type() == QEvent::Hide && !event->spontaneous()) {
            if (auto* asks = dynamic_cast<AsksAtClose*>(window)) {
                asks->OwnCloseOver();
            }
            return false;
        }
        if (event->type() == QEvent::Close && mustWait(window)) {
            event->ignore();
            // What the close would ask (edits not sent yet) is asked before the job is told to
            // end: an operator who keeps them keeps the job as it was, none cut off for a close
            // that does not come. Let go, the window closes as the job ends without asking again.
            if (!letsGo(window)) {
                return true;
            }
            DeviceJob::CloseAfterJob(window, waits_);
            return true;
        }
        return false;
    }

  private:
    static bool letsGo(QWidget* window) {
        auto* asks = dynamic_cast<AsksAtClose*>(window);
        return asks == nullptr || asks->LetGoAtOwnClose();
    }

    static bool isEscape(const QKeyEvent& key) {
        return key.key() == Qt::Key_Escape &&
               (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    }

    bool mustWait(const QWidget* window) const {
        return waits_ == CloseWaits::AnyJob ? DeviceJob::Running() : DeviceJob::RunningFor(window);
    }

    CloseWaits waits_;
    EscapeKey escape_;
};

}  // namespace

void InstallClosePath(QWidget* window, CloseWaits waits, EscapeKey escape) {
    window->installEventFilter(new ClosePath(window, waits, escape));
}

}  // namespace pelm
