#pragma once

#include <QDateTime>
#include <QtGlobal>

namespace pelm {

// The one source of time of the program. Monotonic milliseconds never wrap and
// never lose precision; the wall clock is for dates only. Pauses go through the
// clock too, so that tests run on virtual time.
class Clock {
  public:
    virtual ~Clock() = default;

    [[nodiscard]] virtual qint64 monotonicMs() const = 0;
    [[nodiscard]] virtual QDateTime now() const = 0;

    // Waits ms milliseconds while window events keep being processed.
    virtual void sleepMs(qint64 ms) = 0;
};

// The clock in use: the system clock unless a test installed another one.
[[nodiscard]] Clock& clock();

// Installs a clock (not owned); nullptr restores the system clock.
void setClock(Clock* replacement);

}  // namespace pelm
