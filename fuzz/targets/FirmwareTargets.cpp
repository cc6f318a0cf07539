// What the firmware loader reads: the firmware's Intel HEX file with the check of a download
// against its catalogue entry, and the catalogue of the update server with its dates and gate.
#include <QBuffer>
#include <QDate>

#include <cstdlib>

#include "FuzzTargets.h"
#include "base/SafePath.h"
#include "support/FuzzSupport.h"
#include "update/Crc32.h"
#include "update/FirmwareCatalogue.h"
#include "update/FirmwareDownload.h"
#include "update/IntelHex.h"

namespace pelm::fuzz {
namespace {

constexpr uint8_t kFamilies[] = {3, 4};  // the checksum sits elsewhere in a Tarv's firmware

HexImage readHex(const QByteArray& bytes, uint8_t familyCode) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) {
        std::abort();
    }
    return ReadIntelHex(buffer, ChecksumAddressOf(familyCode));
}

// A refused file says why and gives no image; a read one fits the largest firmware and its
// checksum, when it has one, is 8 hexadecimal digits.
void checkImage(const HexImage& hex) {
    if (!hex.Ok) {
        if (hex.Error.isEmpty() || !hex.Image.isEmpty()) {
            std::abort();
        }
        return;
    }
    bool digits = false;
    static_cast<void>(hex.ChecksumDigits.toUInt(&digits, 16));
    if (hex.Image.size() > qsizetype{kMaxFirmwareImage} ||
        (!hex.ChecksumDigits.isEmpty() && (hex.ChecksumDigits.size() != 8 || !digits))) {
        std::abort();
    }
}

// The catalogue entry these very bytes, of that CRC-32, were published under.
FirmwareEntry publishedFor(const QByteArray& bytes, uint32_t crc, const HexImage& hex) {
    FirmwareEntry entry;
    entry.Size = static_cast<int32_t>(bytes.size());
    entry.Crc = QString::number(crc, 16);
    entry.FwChecksum = Inverti_Hex(hex.ChecksumDigits, true);
    return entry;
}

// The entry chosen for a device fits it and names one plain file.
void checkSelection(int hw, int sw) {
    const int chosen = SelectFirmware(FirmwareList, hw, sw);
    if (chosen < 0) {
        return;
    }
    if (static_cast<std::size_t>(chosen) >= FirmwareList.Entries.size()) {
        std::abort();
    }
    const FirmwareEntry& e = FirmwareList.Entries[static_cast<std::size_t>(chosen)];
    if (e.HwRevision != hw || e.SwFirst > sw || e.SwLast <= sw ||
        !isSinglePathComponent(e.FileName)) {
        std::abort();
    }
}

}  // namespace

// A download passes the check exactly when its HEX file reads and holds the firmware checksum
// of its entry; a wrong length or CRC is refused whatever the file holds.
int IntelHex(const uint8_t* data, std::size_t size) {
    Prepare();
    const QByteArray bytes = Bytes(data, size);
    const uint32_t crc = CRC32_Update(bytes, 0xFFFFFFFFU, true);
    for (const uint8_t family : kFamilies) {
        const HexImage hex = readHex(bytes, family);
        checkImage(hex);
        FirmwareEntry entry = publishedFor(bytes, crc, hex);
        const bool sound = hex.Ok && !hex.ChecksumDigits.isEmpty();
        const DownloadOutcome expected =
            sound ? DownloadOutcome::Ok : DownloadOutcome::WrongChecksum;
        if (VerifyFirmwareBytes(bytes, entry, family) != expected) {
            std::abort();
        }
        entry.Size += 1;
        if (VerifyFirmwareBytes(bytes, entry, family) != DownloadOutcome::WrongSize) {
            std::abort();
        }
        entry.Size -= 1;
        entry.Crc = QString::number(crc ^ 1U, 16);
        if (VerifyFirmwareBytes(bytes, entry, family) != DownloadOutcome::WrongChecksum) {
            std::abort();
        }
    }
    return 0;
}

int FirmwareCatalogue(const uint8_t* data, std::size_t size) {
    Prepare();
    const QByteArray text = Bytes(data, size);
    FirmwareList = {};
    ReadFirmwareCatalogue(text);
    const QDate today(2026, 1, 5);
    for (const FirmwareEntry& entry : FirmwareList.Entries) {
        static_cast<void>(CatalogueDate(entry.Date));
        static_cast<void>(IsNewFirmware(entry, entry.SwFirst, today));
        checkSelection(entry.HwRevision, entry.SwFirst);
    }
    for (const int sw : {0, 1, 255}) {
        checkSelection(0, sw);
    }
    // The gate is open, open to a newer program only, or closed.
    const int16_t gate = GateResult(text, 10000);
    if (gate != 1 && gate != -2 && gate != 0) {
        std::abort();
    }
    return 0;
}

}  // namespace pelm::fuzz
