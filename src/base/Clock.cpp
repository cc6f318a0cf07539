/*
 * Provides the program's one clock: a system clock that measures monotonic time from an elapsed
 * timer started when it is built, or a replacement clock given to setClock, which clock() returns
 * instead while one is installed.
 */
#include "base/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <thread>

#include "base/EventPump.h"
#include "base/NestedWait.h"

namespace pelm {
namespace {

class SystemClock final : public Clock {
  public:
    SystemClock() { timer_.start(); }

    qint64 monotonicMs() const override { return timer_.elapsed(); }

    QDateTime now() const override { return QDateTime::currentDateTime(); }

    // Without an application object there is no event loop, so the thread just sleeps, with
    // negative values clamped to zero. Otherwise pending events are processed once, even for zero
    // or negative ms, and then a local loop runs until a precise single-shot timer quits it.
    void sleepMs(qint64 ms) override {
        if (QCoreApplication::instance() == nullptr) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::max<qint64>(ms, 0)));
            return;
        }
        const NestedWait wait(WaitKind::Work);
        eventPump().processEvents();
        if (ms <= 0) {
            return;
        }
        QEventLoop loop;
        QTimer::singleShot(std::chrono::milliseconds(ms), Qt::PreciseTimer, &loop,
                           &QEventLoop::quit);
        loop.exec();
    }

  private:
    QElapsedTimer timer_;
};

SystemClock& systemClock() {
    // This local instance is built on first use, so monotonic time counts from the first call that
    // reaches the system clock.
    static SystemClock instance;
    return instance;
}

Clock* installed = nullptr;

}  // namespace

Clock& clock() {
    return installed != nullptr ? *installed : systemClock();
}

void setClock(Clock* replacement) {
    installed = replacement;
}

}  // namespace pelm
