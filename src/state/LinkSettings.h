#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace pelm {

struct LinkSettingsRecord {
    uint8_t LinkType = 0;   // 1 serial port, 2 VU41 adapter, 3 TCP
    int16_t ComPort = 1;    // serial port number; in the settings file 0 means VU41 and 99 TCP
    QString ComDevice;      // device bound to ComPort; empty: /dev/ttyS<ComPort - 1>
    int16_t SavedPort = 0;  // port number to store: 0 VU41, 99 TCP, else the serial port
    QString ComSettings = QStringLiteral("9600,n,8,1");  // speed, parity letter, data and stop bits
    int16_t BaudIndex = 0;  // 1 to 8: 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200 baud
    std::array<uint8_t, 4> IpAddress{};  // most significant byte first
    uint16_t TcpPort = 0;
    bool ComOpenError = false;  // the last opening of the serial port failed
    bool ModemMode = false;     // modem on the serial port: Modbus ASCII, longer time-outs
    bool ServerMode = false;    // server on the TCP link: Modbus ASCII, longer time-outs
    QString MdmInit;            // modem initialisation string
};

inline LinkSettingsRecord LinkSettings;

// The VU41 adapter has been reset once in this run.
inline bool AdapterResetDone = false;

// The VU41 adapter open now, as the controllers behind it are reached through it: its serial
// number, or its device path when it reports none; empty while none is open.
inline QString AdapterAddress;

}  // namespace pelm
