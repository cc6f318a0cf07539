#include "base/EventPump.h"

#include <QCoreApplication>

namespace pelm {
namespace {

class QtEventPump final : public EventPump {
  public:
    void processEvents() override {
        if (QCoreApplication::instance() != nullptr) {
            QCoreApplication::processEvents();
        }
    }
};

QtEventPump qtPump;
EventPump* installed = nullptr;

}  // namespace

EventPump& eventPump() {
    return installed != nullptr ? *installed : qtPump;
}

void setEventPump(EventPump* replacement) {
    installed = replacement;
}

}  // namespace pelm
