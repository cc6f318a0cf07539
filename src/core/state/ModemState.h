#pragma once

namespace pelm {

// State of the modem dialogue.
struct ModemStateRecord {
    bool CallRequest = false;  // open the dial window at the next automatic connection
    bool MultiStation = false;  // modem operation with a phone book of more than one station
};

inline ModemStateRecord ModemState;

}  // namespace pelm
