#include "support/FakeClock.h"

#include "base/EventPump.h"
#include "base/WallClockSync.h"

namespace pelm::test {

FakeClock::FakeClock(QDateTime wallStart, qint64 monotonicStart)
    : wall_(std::move(wallStart)), monotonicStart_(monotonicStart), monotonic_(monotonicStart) {
    setClock(this);
    // Its wall clock is whatever the test sets: no time source keeps it, unless a test says so.
    SetWallClockSynchronized(false);
}

FakeClock::~FakeClock() {
    setClock(nullptr);
    SetWallClockSynchronized(std::nullopt);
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
