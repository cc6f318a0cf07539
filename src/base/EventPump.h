#pragma once

namespace pelm {

// Processes the window events that are waiting, then returns. Device sequences
// and the debug log call it so that the windows stay alive during long work.
class EventPump {
  public:
    virtual ~EventPump() = default;
    virtual void processEvents() = 0;
};

[[nodiscard]] EventPump& eventPump();

// Installs an event pump (not owned); nullptr restores Qt's own.
void setEventPump(EventPump* replacement);

}  // namespace pelm
