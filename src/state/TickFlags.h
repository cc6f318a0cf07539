#pragma once

namespace pelm {

// Tick flags of the main loop. The TickNNN flags and the poll flags hold for one pass only.
struct TickFlagsRecord {
    bool Blink500ms = false;  // toggled every 0.5 s
    bool Tick250ms = false;
    bool Tick500ms = false;
    bool Tick1s = false;
    bool Tick5s = false;
    bool Tick10s = false;
    bool Tick60s = false;
    bool FastPoll = false;  // run the family poll cycle in this pass
    bool SlowPoll = false;  // run the slow tasks in this pass
};

inline TickFlagsRecord TickFlags;

}  // namespace pelm
