#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <algorithm>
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
    // Link lines of the settings file that did not read, by key ("[COM]", "[MOD]", "[SER]",
    // "[IP0]" to "[IP3]", "[IPP]", "[TTY]"), as they stood; an empty text for a file without a
    // "[COM]" line. Until the operator sets the link, each is saved back as it stood, and no link
    // opens that needs one of them (LinkNamedByFile).
    QMap<QString, QString> UnreadLines;
    // The lines of address keys of no byte ("[IP9]"), each as it stood, in the file's order (one
    // key may have several): address lines that did not read, kept as UnreadLines are.
    QStringList NoByteAddressLines;

    bool operator==(const LinkSettingsRecord&) const = default;
};

inline LinkSettingsRecord LinkSettings;

// Whether the settings file named everything the link of this type (1 serial, 2 adapter, 3
// TCP) needs: the link itself, and the device of a serial port or the address of a TCP link.
// The lines that the link of this type needs: "[COM]" and its own.
inline bool LinkLineOf(uint8_t linkType, const QString& key) {
    return key == QStringLiteral("[COM]") || (linkType == 1 && key == QStringLiteral("[TTY]")) ||
           (linkType == 3 && key.startsWith(QStringLiteral("[IP")));
}

inline bool LinkNamedByFile(uint8_t linkType) {
    if (linkType == 3 && !LinkSettings.NoByteAddressLines.isEmpty()) {
        return false;
    }
    const QMap<QString, QString>& unread = LinkSettings.UnreadLines;
    return std::none_of(unread.keyBegin(), unread.keyEnd(),
                        [linkType](const QString& key) { return LinkLineOf(linkType, key); });
}

// The operator has set the link of this type: the lines it needs are the operator's now.
inline void ForgetUnreadLinkLines(uint8_t linkType) {
    LinkSettings.UnreadLines.removeIf(
        [linkType](const auto& entry) { return LinkLineOf(linkType, entry.key()); });
    if (linkType == 3) {
        LinkSettings.NoByteAddressLines.clear();
    }
}

// The operator has set the modem and server flags (every choice of a link sets both): their
// lines are the operator's now, not the damaged ones the file held.
inline void ForgetUnreadFlagLines() {
    LinkSettings.UnreadLines.remove(QStringLiteral("[MOD]"));
    LinkSettings.UnreadLines.remove(QStringLiteral("[SER]"));
}

// The VU41 adapter has been reset once in this run.
inline bool AdapterResetDone = false;

// The VU41 adapter open now, as the controllers behind it are reached through it: its serial
// number, or its device path when it reports none; empty while none is open.
inline QString AdapterAddress;

}  // namespace pelm
