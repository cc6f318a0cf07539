#pragma once

#include <cstdint>

namespace pelm {

// State of the modem dialogue.
struct ModemStateRecord {
    bool CallRequest = false;   // open the dial window at the next automatic connection
    int16_t BookCount = 0;      // phone-book entries in modem mode, else 0
    bool MultiStation = false;  // modem mode with more than one station in the phone book
};

inline ModemStateRecord ModemState;

}  // namespace pelm
