#pragma once

#include <QDateTime>

#include <vector>

#include "base/Clock.h"

namespace pelm::test {

// Virtual time: sleeping advances the clock at once (after one round of window
// events). Installs itself on construction and restores the system clock when
// it goes out of scope.
class FakeClock final : public Clock {
  public:
    explicit FakeClock(QDateTime wallStart = QDateTime(QDate(2026, 1, 5), QTime(8, 0)),
                       qint64 monotonicStart = 1000);
    ~FakeClock() override;
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    qint64 monotonicMs() const override { return monotonic_; }
    QDateTime now() const override { return wall_.addMSecs(monotonic_ - monotonicStart_); }
    void sleepMs(qint64 ms) override;

    void advance(qint64 ms) { monotonic_ += ms; }
    void setMonotonic(qint64 ms) { monotonic_ = ms; }
    // Moves the wall clock so that now() answers the given time.
    void setNow(const QDateTime& when);

    // Every sleepMs() asked, in order.
    std::vector<qint64> sleeps;

  private:
    QDateTime wall_;
    qint64 monotonicStart_;
    qint64 monotonic_;
};

}  // namespace pelm::test
