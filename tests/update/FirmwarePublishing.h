#pragma once

#include <QByteArray>
#include <QString>

#include "sim/FirmwareCatalogueText.h"
#include "sim/UpdateServer.h"
#include "update/Crc32.h"
#include "update/FirmwareCatalogue.h"
#include "update/HexFiles.h"
#include "update/IntelHex.h"

namespace pelm::test {

// A Tarv firmware release as the update server publishes it: the HEX file of a 59392-byte image
// with its checksum word, and the catalogue entry that describes it.
struct PublishedFirmware {
    QByteArray hex = FirmwareHex(59392, kTarvChecksumAddress, QByteArray("\x78\x56\x34\x12", 4));
    QString fileName = QStringLiteral("TARV8_R15.hex");

    [[nodiscard]] sim::CatalogueEntry entry(int hw = 2, int swFirst = 10, int swLast = 15) const {
        return {swFirst,
                swLast,
                hw,
                fileName,
                hex.size(),
                QString::number(CRC32_Update(hex, 0xFFFFFFFFU, true), 16).toUpper(),
                QStringLiteral("305419896"),
                QStringLiteral("2026-01-01"),
                QStringLiteral("release 15")};
    }
    [[nodiscard]] FirmwareEntry catalogueEntry() const {
        const sim::CatalogueEntry e = entry();
        FirmwareEntry f;
        f.SwFirst = static_cast<uint8_t>(e.swFirst);
        f.SwLast = static_cast<uint8_t>(e.swLast);
        f.HwRevision = static_cast<uint8_t>(e.hwRevision);
        f.FileName = e.fileName;
        f.Size = static_cast<int32_t>(e.size);
        f.Crc = e.crc;
        f.FwChecksum = e.fwChecksum;
        f.Date = e.date;
        return f;
    }
    [[nodiscard]] QString path() const { return QStringLiteral("/update/tarv/fw/") + fileName; }

    // The gate, the catalogue, the file and its release note on the server.
    void publishOn(sim::UpdateServer& server) const {
        server.setDocument(QStringLiteral("/update/tarv/megaenable.txt"), "[]");
        server.setDocument(QStringLiteral("/update/tarv/TARV8.txt"),
                           sim::FirmwareCatalogueText({entry(1, 1, 9), entry()}));
        server.setDocument(path(), hex);
        server.setDocument(path() + QStringLiteral(".txt"), "= Release 15\r\nFaster steps.");
    }
};

}  // namespace pelm::test
