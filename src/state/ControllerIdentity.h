#pragma once

#include <QFileInfo>
#include <QString>
#include <cstdint>

#include "state/CurrentDevice.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"
#include "state/ModemState.h"

namespace pelm {

// The controller that values were read from: its slot on the link in use, and what identified
// it there. A window that holds values read from a device keeps one, so that it never sends
// them into another controller. It is the one meaning of "the same controller": a rescan that
// finds another identity at the current slot goes on line to it afresh, and whatever was kept
// for the identity before (codes, logins, values) is not this one's.
struct ControllerIdentity {
    int16_t Slot = 0;  // 0: nothing read yet
    uint8_t DeviceType = 0;
    uint8_t ModelCode = 0;
    uint8_t SwRevision = 0;
    // Another parameter revision is another unit with another parameter structure, even of the
    // same model and firmware.
    uint8_t ParRevision = 0;
    // The firmware loads begun on it: a load makes another controller of it, its revisions
    // unchanged or not.
    uint16_t FirmwareLoads = 0;
    uint8_t LinkType = 0;
    // The serial device (with the call's station), the adapter, or the TCP address and port.
    QString LinkAddress;

    [[nodiscard]] bool Known() const { return Slot != 0; }
    bool operator==(const ControllerIdentity&) const = default;
};

// The serial device the link's port reaches: the device bound to the port number, else
// /dev/ttyS<number - 1>, with links resolved, so that the same port named by its number, by its
// path or through a link is one address.
inline QString ResolvedSerialDevice(const LinkSettingsRecord& link) {
    const QString device = link.ComDevice.isEmpty()
                               ? QStringLiteral("/dev/ttyS%1").arg(link.ComPort - 1)
                               : link.ComDevice;
    const QString resolved = QFileInfo(device).canonicalFilePath();
    return resolved.isEmpty() ? device : resolved;
}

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
        const QString port = ResolvedSerialDevice(link);
        // Over a modem the same port reaches whichever station the call is with. A call still
        // marked held once modem mode is off (the port reopened, no hang-up) reaches nothing.
        const bool overCall = LinkSettings.ModemMode && ModemState.Connected;
        return overCall ? port + QLatin1Char('>') + ModemState.CallPeer : port;
    }
    if (link.LinkType == 2) {
        return AdapterAddress.isEmpty() ? QString() : QStringLiteral("VU41 ") + AdapterAddress;
    }
    return {};
}

// Whether the slot's identification, if one was asked in this run, was taken over another link
// than the one in use: then it names what answered there, not what answers at the slot now.
[[nodiscard]] inline bool IdentifiedOverAnotherLink(const InstrumentRecord& r) {
    if (r.IdLinkType == 0 && r.IdLinkAddress.isEmpty()) {
        return false;
    }
    return r.IdLinkType != LinkSettings.LinkType || r.IdLinkAddress != CurrentLinkAddress();
}

// The controller that the slot's identification names, on the link in use.
inline ControllerIdentity ControllerAt(int16_t slot) {
    const bool inRange = slot >= 1 && slot < static_cast<int16_t>(InstrumentTable.size());
    if (!inRange) {
        return {};
    }
    const InstrumentRecord& record = InstrumentTable[static_cast<size_t>(slot)];
    return {slot,
            record.DeviceType,
            record.ModelCode,
            record.SwRevision,
            record.ParRevision,
            record.FirmwareLoads,
            LinkSettings.LinkType,
            CurrentLinkAddress()};
}

// The controller every device request goes to now.
inline ControllerIdentity CurrentController() {
    return ControllerAt(CurrentInstrument.Slot);
}

// The controller that work is asked for: the slot the operator picked last (its switch may still
// wait for its turn), the family whose menu the work was chosen from, and the link that reaches
// it.
struct AskedController {
    int16_t Slot = 0;
    uint8_t DeviceType = 0;
    uint8_t LinkType = 0;
    QString LinkAddress;

    bool operator==(const AskedController&) const = default;
};

// Work asked through the main window (its menus, toolbar and controls): meant for the controller
// picked last in the instrument list.
[[nodiscard]] inline AskedController ControllerAskedFor() {
    return {CurrentInstrument.RequestedSlot, CurrentDeviceType(), LinkSettings.LinkType,
            CurrentLinkAddress()};
}

// Work asked by a window that shows the current controller (a front panel, the bank test):
// meant for that controller, whatever the list has picked since.
[[nodiscard]] inline AskedController CurrentControllerAsked() {
    return {CurrentInstrument.Slot, CurrentDeviceType(), LinkSettings.LinkType,
            CurrentLinkAddress()};
}

}  // namespace pelm
