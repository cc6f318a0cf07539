#pragma once

#include <QString>

namespace pelm {

// The hourglass pointer while a device read of the event views runs; the default pointer
// comes back however the read ends.
class EventWaitPointer {
  public:
    EventWaitPointer();
    ~EventWaitPointer();
    EventWaitPointer(const EventWaitPointer&) = delete;
    EventWaitPointer& operator=(const EventWaitPointer&) = delete;
};

// The current instrument's name as the main window's instrument list shows it.
[[nodiscard]] QString CurrentInstrumentName();

// The number with at least the given count of digits (leading zeros).
[[nodiscard]] QString Digits(qint64 value, int digits);

}  // namespace pelm
