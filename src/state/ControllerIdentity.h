#pragma once

#include <QString>
#include <cstdint>

#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"
#include "state/ModemState.h"

namespace pelm {

// The controller that values were read from: its slot on the link in use, and what identified
// it there. A window that holds values read from a device keeps one, so that it never sends
// them into another controller.
struct ControllerIdentity {
    int16_t Slot = 0;  // 0: nothing read yet
    uint8_t DeviceType = 0;
    uint8_t ModelCode = 0;
    uint8_t SwRevision = 0;
    uint8_t LinkType = 0;
    QString LinkAddress;  // the serial device (with the call's station), or TCP address and port

    [[nodiscard]] bool Known() const { return Slot != 0; }
    bool operator==(const ControllerIdentity&) const = default;
};

// The address the current link reaches its controllers by.
inline QString CurrentLinkAddress() {
    const LinkSettingsRecord& link = LinkSettings;
    if (link.LinkType == 3) {
        return QStringLiteral("%1.%2.%3.%4:%5")
            .arg(link.IpAddress[0])
            .arg(link.IpAddress[1])
            .arg(link.IpAddress[2])
            .arg(link.IpAddress[3])
            .arg(link.TcpPort);
    }
    if (link.LinkType == 1) {
        const QString port =
            link.ComDevice.isEmpty() ? QString::number(link.ComPort) : link.ComDevice;
        // Over a modem the same port reaches whichever station the call is with. A call still
        // marked held once modem mode is off (the port reopened, no hang-up) reaches nothing.
        const bool overCall = LinkSettings.ModemMode && ModemState.Connected;
        return overCall ? port + QLatin1Char('>') + ModemState.CallPeer : port;
    }
    return {};
}

// The controller every device request goes to now.
inline ControllerIdentity CurrentController() {
    const int16_t slot = CurrentInstrument.Slot;
    const bool inRange = slot >= 1 && slot < static_cast<int16_t>(InstrumentTable.size());
    if (!inRange) {
        return {};
    }
    const InstrumentRecord& record = InstrumentTable[static_cast<size_t>(slot)];
    return {slot,
            record.DeviceType,
            record.ModelCode,
            record.SwRevision,
            LinkSettings.LinkType,
            CurrentLinkAddress()};
}

}  // namespace pelm
