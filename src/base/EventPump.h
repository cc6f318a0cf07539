#pragma once

namespace pelm {

// Processes the window events that are waiting, then returns. Device sequences
// and the debug log call it so that the windows stay alive during long work.
class EventPump {
  public:
    virtual ~EventPump() = default;

    // One round of window events, counted as a wait (NestedWait): window events that run
    // here run inside whatever called it.
    void processEvents();

  protected:
    virtual void pump() = 0;
};

[[nodiscard]] EventPump& eventPump();

// Installs an event pump (not owned); nullptr restores Qt's own.
void setEventPump(EventPump* replacement);

}  // namespace pelm
