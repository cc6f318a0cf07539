#pragma once

#include <functional>

namespace pelm {

// What the Pelm modem parameter window does around an image read while it is loaded: show
// its progress, and fill its controls after a read in which every request succeeded.
struct PelmModemWindowHook {
    std::function<void()> readStarted;
    std::function<void(bool complete)> readEnded;
    // Puts the window's fields into the image before a write.
    std::function<void()> collect;
    std::function<void()> writeStarted;
    std::function<void(int block)> writeStep;
    std::function<void()> writeEnded;
    // The controller took the whole image and stored it: the window holds no edit left to send.
    std::function<void()> written;
};

[[nodiscard]] PelmModemWindowHook& pelmModemWindowHook();

}  // namespace pelm
