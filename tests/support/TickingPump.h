#pragma once

#include <QCoreApplication>

#include "base/EventPump.h"
#include "support/FakeClock.h"

namespace pelm::test {

// Each round of events the link asks for is a real one, the peer's pieces coming on it, and the
// clock moves on a little with it, as the link's waits (its hold of an answer, a time-out) count
// on.
class TickingPump final : public EventPump {
  public:
    explicit TickingPump(FakeClock& clock) : clock_(clock) { setEventPump(this); }
    ~TickingPump() override { setEventPump(nullptr); }
    TickingPump(const TickingPump&) = delete;
    TickingPump& operator=(const TickingPump&) = delete;

  protected:
    void pump() override {
        QCoreApplication::processEvents();
        clock_.advance(5);
    }

  private:
    FakeClock& clock_;
};

}  // namespace pelm::test
