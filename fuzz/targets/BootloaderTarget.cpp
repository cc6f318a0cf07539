// The bootloader download through the adapter, against a simulated controller whose answers the
// input sets, with an image the input gives.
#include <QDir>

#include <cstdlib>

#include "FuzzTargets.h"
#include "link/UsbDevice.h"
#include "link/UsbProtocol.h"
#include "sim/adapter/SimBootloader.h"
#include "sim/adapter/SimVu41.h"
#include "sim/adapter/SimVu41Hid.h"
#include "support/FuzzSupport.h"
#include "update/BootloaderDownload.h"
#include "update/FirmwareImage.h"
#include "update/LoaderDisplay.h"

namespace pelm::fuzz {
namespace {

constexpr uint8_t kAcknowledge = 0x06;

}  // namespace

// The first three bytes set the controller: bit 0 running its firmware, bit 1 echoing the entry
// write, bit 2 acknowledging the start, bits 3-4 its answer to the name message (ACK, silent,
// NAK, two bytes), bits 5-7 the READY rounds it acknowledges (times 4); the page it answers
// otherwise (255: none) and the byte it answers then. An acknowledgement there is no fault: a
// controller that acknowledges a page it dropped cannot be told from one that took it, so it
// takes the page. The rest is the image. A download that
// claims success put exactly the image into the controller, every page acknowledged.
int BootloaderDownloadTarget(const uint8_t* data, std::size_t size) {
    Prepare();
    if (size < 3) {
        return 0;
    }
    const QByteArray image = Bytes(data + 3, size - 3);
    const QString path = WriteScratchFile(QStringLiteral("fw.bin"), image);
    sim::SimVu41 adapter;
    const sim::SimVu41Hid hid(adapter);
    sim::SimBootloader device(adapter, (data[0] & 1) != 0);
    device.echoEntry = (data[0] & 2) != 0;
    device.ackStart = (data[0] & 4) != 0;
    switch ((data[0] >> 3) & 3) {
        case 0:
            device.nameReply = QByteArray(1, '\x06');
            break;
        case 1:
            device.nameReply = std::nullopt;
            break;
        case 2:
            device.nameReply = QByteArray(1, '\x15');
            break;
        default:
            device.nameReply = QByteArray("\x06\x06", 2);
            break;
    }
    device.readyAcks = (data[0] >> 5) * 4;
    device.nakPage = data[1] == 255 || data[2] == kAcknowledge ? -1 : data[1];
    device.pageReply = QByteArray(1, static_cast<char>(data[2]));
    UsbSeq = 0;
    UsbExpectedSeq = 0;
    UsbDeviceFound = false;
    BootloaderDownload download(LoaderDisplay{},
                                {path, QStringLiteral("fw.bin"), static_cast<int32_t>(image.size()),
                                 QString::number(image.size())});
    const bool done = download.Run();
    if (done && (device.image() != image || device.badPages != 0 || device.earlyPages != 0)) {
        std::abort();
    }
    CloseUSB();
    UsbDeviceFound = false;
    return 0;
}

}  // namespace pelm::fuzz
