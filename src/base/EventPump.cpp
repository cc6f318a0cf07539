/*
 * Holds the program's one event pump, Qt's unless another is installed, and counts each round as a
 * nested wait before pumping.
 */
#include "base/EventPump.h"

#include <QCoreApplication>

#include "base/NestedWait.h"

namespace pelm {
namespace {

class QtEventPump final : public EventPump {
  protected:
    void pump() override {
        // Without an application object, as in a headless run, the round does nothing.
        if (QCoreApplication::instance() != nullptr) {
            QCoreApplication::processEvents();
        }
    }
};

QtEventPump qtPump;
EventPump* installed = nullptr;

}  // namespace

void EventPump::processEvents() {
    const NestedWait wait(WaitKind::Work);
    pump();
}

EventPump& eventPump() {
    return installed != nullptr ? *installed : qtPump;
}

void setEventPump(EventPump* replacement) {
    installed = replacement;
}

}  // namespace pelm
