#pragma once

#include <QEventLoop>
#include <QObject>

namespace pelm {

// Sleeps until one of the watched signals comes or a time runs out, while
// window events keep being processed. The device link waits for replies with it.
class SignalWait {
  public:
    template <typename Sender, typename Signal>
    void wakeOn(const Sender* sender, Signal signal) {
        QObject::connect(sender, signal, &loop_, &QEventLoop::quit);
    }

    // Returns at the first watched signal or after ms milliseconds.
    void sleep(qint64 ms);

  private:
    QEventLoop loop_;
};

}  // namespace pelm
