/*
 * Finds the adapter among the HID devices, opens it and exchanges 64-byte reports with it through
 * hidDevice(). ReadReport serves window events while it waits, so hidReading marks a waiting read,
 * and FindTheHid, ReadReport, DiscardInputReports and CloseUSB all refuse or skip their work while
 * it is set. A handler that runs meanwhile therefore cannot close or read the device under that
 * read.
 */
#include "link/UsbDevice.h"

#include <QString>

#include <algorithm>

#include "base/Clock.h"
#include "base/DebugLog.h"
#include "base/EventPump.h"
#include "link/HidDevice.h"
#include "state/LinkSettings.h"

namespace pelm {
namespace {

// A read waits in slices so that window events are served between them.
constexpr int kReadSliceMs = 20;

bool hidReading = false;

QString trueFalse(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

}  // namespace

bool FindTheHid() {
    WriteLog(QStringLiteral("[FindTheHid]"));
    UsbDeviceFound = false;
    HidDevice& device = hidDevice();
    if (hidReading) {
        WriteLog(QStringLiteral("[FindTheHid]= False"));
        return false;
    }
    // Whatever was open before is closed first, so a failed search leaves nothing open.
    device.close();
    AdapterAddress.clear();
    for (const HidDeviceInfo& info : device.enumerate()) {
        if (info.vendorId != kAdapterVendorId || info.productId != kAdapterProductId) {
            continue;
        }
        if (device.open(info.path)) {
            UsbDeviceFound = true;
            // Without a serial number, the device path stands for the adapter's address.
            AdapterAddress = info.serialNumber.isEmpty() ? info.path : info.serialNumber;
            break;
        }
    }
    WriteLog(QStringLiteral("[FindTheHid]= ") + trueFalse(UsbDeviceFound));
    return UsbDeviceFound;
}

void WriteReport(int32_t& count, const UsbReport& buffer) {
    HidDevice& device = hidDevice();
    // count is clamped to 0..64 (100 writes 64) and zeroed before the check, so a closed adapter
    // reports 0.
    const int wanted = std::clamp<int32_t>(count, 0, kReportSize);
    count = 0;
    if (!device.isOpen()) {
        return;
    }
    count = std::max(device.write(buffer.data(), static_cast<std::size_t>(wanted)), 0);
}

bool ReadReport() {
    HidDevice& device = hidDevice();
    if (hidReading || !device.isOpen()) {
        return false;
    }
    hidReading = true;
    UsbReport& report = UsbReadReport;
    report.fill(0);
    bool received = false;
    const qint64 deadline = clock().monotonicMs() + kReadReportWaitMs;
    // left is taken from the fixed deadline, so time spent serving events counts against the 5 s.
    for (qint64 left = kReadReportWaitMs; left > 0; left = deadline - clock().monotonicMs()) {
        const int n = device.read(report.data(), report.size(),
                                  static_cast<int>(std::min<qint64>(left, kReadSliceMs)));
        if (n < 0) {
            break;
        }
        if (n > 0) {
            // A short report of 10 bytes gets bytes 10 to 63 zeroed, so nothing of an older report
            // survives.
            std::fill(report.begin() + std::min(n, kReportSize), report.end(), 0);
            UsbInReport = report;
            received = true;
            break;
        }
        eventPump().processEvents();
    }
    hidReading = false;
    return received;
}

int DiscardInputReports(int maxReports) {
    HidDevice& device = hidDevice();
    if (hidReading || !device.isOpen()) {
        return 0;
    }
    UsbReport& report = UsbReadReport;
    int dropped = 0;
    // With a zero time-out, only reports already waiting are taken.
    while (dropped < maxReports && device.read(report.data(), report.size(), 0) > 0) {
        ++dropped;
    }
    // A report dropped may be the late reply to a secret request, whose wipe has already run.
    report.fill(0);
    return dropped;
}

bool CloseUSB() {
    WriteLog(QStringLiteral("[CloseUSB]"));
    if (!hidReading) {
        hidDevice().close();
        AdapterAddress.clear();
    }
    return true;
}

bool UsbAdapterOpen() {
    return hidDevice().isOpen();
}

bool HidReadInProgress() {
    return hidReading;
}

}  // namespace pelm
