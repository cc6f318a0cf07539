#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace pelm {

// Bytes of the Pelm device-side modem parameter image (registers 0x1100 up).
inline constexpr int kPelmModemImageSize = 240;
// The Tarv device-side modem parameter pages: pages 0 to 3, offsets 0 to 250.
inline constexpr int kTarvModemPages = 4;
inline constexpr int kTarvModemPageSize = 251;

// State of the modem dialogue.
struct ModemStateRecord {
    bool Dialling = false;       // a dial is in progress
    bool BreakRequest = false;   // end the current modem wait
    bool Connected = false;      // the program holds a modem connection
    bool ModemHeard = false;     // a modem has answered on the port since it was opened
    bool CallRequest = false;    // open the dial window at the next automatic connection
    bool MultiStation = false;   // modem mode with more than one station in the phone book
    bool RingSeen = false;       // the awaited unsolicited text arrived
    int16_t IncomingAnswer = 0;  // incoming-call prompt: 0 none yet, 1 Yes, 2 No
    int16_t StationDevices = 0;  // device count of the phone-book entry chosen last
    int16_t BookCount = 0;       // phone-book entries in modem mode, else 0
    int16_t RowToDelete = 0;     // call-log row to leave out of the next rewrite, 0 none
    QString PendingCmd;          // the AT command sent next, without its CR
    QString Reply;               // everything received during the last exchange or wait
    QString StationName;         // description of the phone-book entry chosen last
    QString CallerId;            // identification of the device reached or calling
    QString CallerPhone;         // phone number of that device
    QString CallPeer;            // the station the connection reaches: number dialled, or call
    int16_t AllView = 0;         // expert view of the Tarv-side modem window: 0 or -1
    std::array<uint8_t, kPelmModemImageSize> PelmMdmImage{};
    std::array<std::array<uint8_t, kTarvModemPageSize>, kTarvModemPages> TarvMdmPages{};
};

inline ModemStateRecord ModemState;

}  // namespace pelm
