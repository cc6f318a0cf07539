#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>

#include "base/Clock.h"
#include "base/EventPump.h"
#include "link/SerialTransaction.h"

namespace pelm::test {

// The system's time without the serial link's pause before each request, for the measures of a
// request's own cost: that pause runs its round of events and no more. Every other sleep (a hold
// of an answer, a quiet gap) sleeps as the system clock's does, one round of events and then the
// window events as they come until its timer ends it: a sleep that only ran a round would make a
// waiting loop spin. The timer ends it without a wake-up of the event loop (no quit), so that the
// sleep adds no call of its own to the counts of the program's wake-ups.
// Installs itself on construction and restores the system clock when it goes out of scope.
class NoRequestPauseClock final : public Clock {
  public:
    NoRequestPauseClock() {
        timer_.start();
        setClock(this);
    }
    ~NoRequestPauseClock() override { setClock(nullptr); }
    NoRequestPauseClock(const NoRequestPauseClock&) = delete;
    NoRequestPauseClock& operator=(const NoRequestPauseClock&) = delete;

    qint64 monotonicMs() const override { return timer_.elapsed(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    void sleepMs(qint64 ms) override {
        eventPump().processEvents();
        if (ms <= 0 || ms == kSerialRequestPauseMs) {
            return;
        }
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        timer.start(std::chrono::milliseconds(ms));
        while (timer.isActive()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

  private:
    QElapsedTimer timer_;
};

}  // namespace pelm::test
