#pragma once

namespace pelm {

// State of the modem dialogue.
struct ModemStateRecord {
    bool CallRequest = false;  // open the dial window at the next automatic connection
};

inline ModemStateRecord ModemState;

}  // namespace pelm
