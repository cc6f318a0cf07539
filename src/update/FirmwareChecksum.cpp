/*
 * Reads a firmware's own checksum from a HEX file through the Intel HEX reader, at the address
 * chosen for the family, and logs each step between START2 and END2 markers.
 */
#include "update/FirmwareChecksum.h"

#include <QFileInfo>
#include <QLocale>

#include "base/DebugLog.h"
#include "update/IntelHex.h"

namespace pelm {

QString Checksum_Hex(const QString& path, uint8_t familyCode, QString& dateText) {
    WriteLog(QStringLiteral("File: ") + path);
    dateText = QLocale::system().toString(QFileInfo(path).lastModified(), QLocale::ShortFormat);
    WriteLog(QStringLiteral("==START2=="));
    WriteLog(path);
    const HexImage hex = ReadIntelHexFile(path, ChecksumAddressOf(familyCode));
    // The error text stays when the file reads cleanly but holds no checksum record.
    QString result = kChecksumError;
    if (!hex.Ok) {
        WriteLog(QStringLiteral("[Checksum_Hex] ") + hex.Error);
    } else if (!hex.ChecksumDigits.isEmpty()) {
        WriteLog(hex.ChecksumDigits);
        result = Inverti_Hex(hex.ChecksumDigits, true);
        WriteLog(QStringLiteral("Checksum trovato!"));
    }
    WriteLog(QStringLiteral("==END2=="));
    return result;
}

}  // namespace pelm
