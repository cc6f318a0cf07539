#include "support/FakeClock.h"

#include "base/EventPump.h"

namespace pelm::test {

FakeClock::FakeClock(QDateTime wallStart, qint64 monotonicStart)
    : wall_(std::move(wallStart)), monotonicStart_(monotonicStart), monotonic_(monotonicStart) {
    setClock(this);
}

FakeClock::~FakeClock() {
    setClock(nullptr);
}

void FakeClock::sleepMs(qint64 ms) {
    sleeps.push_back(ms);
    eventPump().processEvents();
    monotonic_ += std::max<qint64>(ms, 0);
}

void FakeClock::setNow(const QDateTime& when) {
    wall_ = when.addMSecs(-(monotonic_ - monotonicStart_));
}

}  // namespace pelm::test
