#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimerEvent>

namespace pelm {

// Sleeps until one of the watched signals comes or a time runs out, while
// window events keep being processed. The device link waits for replies with it.
class SignalWait {
  public:
    template <typename Sender, typename Signal>
    void wakeOn(const Sender* sender, Signal signal) {
        QObject::connect(sender, signal, &loop_, [this] { loop_.woken = true; });
    }

    // Returns at the first watched signal or after ms milliseconds: true when a watched signal
    // ended it (false also when there was nothing to wait for).
    bool sleep(qint64 ms);

  private:
    // A local event loop that a watched signal or its own timer marks woken.
    class Loop final : public QEventLoop {
      public:
        bool woken = false;
        bool timedOut = false;  // the timer, not a watched signal, marked it woken
        int timer = 0;

      protected:
        void timerEvent(QTimerEvent* event) override {
            if (event->timerId() == timer) {
                woken = true;
                timedOut = true;
            }
        }
    };

    Loop loop_;
};

}  // namespace pelm
