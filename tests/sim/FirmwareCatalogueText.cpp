/*
 * Builds firmware catalogue text: a [START] line, then one block of keyed lines per entry in a
 * fixed order, then [FEND], each line ending in CRLF; with no entries it is just those two lines.
 */
#include "sim/FirmwareCatalogueText.h"

namespace pelm::sim {

QByteArray FirmwareCatalogueText(const std::vector<CatalogueEntry>& entries) {
    QByteArray text = "[START]\r\n";
    // Each keyed line is the key, one blank and the value as Latin-1, e.g. "[SIZE] 1024\r\n" for a
    // size of 1024.
    const auto line = [&text](const char* key, const QString& value) {
        text += QByteArray(key) + ' ' + value.toLatin1() + "\r\n";
    };
    for (const CatalogueEntry& e : entries) {
        line("[SW_I]", QString::number(e.swFirst));
        // An apostrophe line naming the file sits between the first and last software numbers.
        text += "' release " + e.fileName.toLatin1() + "\r\n";
        line("[SW_F]", QString::number(e.swLast));
        line("[HWRV]", QString::number(e.hwRevision));
        line("[FILE]", e.fileName);
        line("[SIZE]", QString::number(e.size));
        line("[CHCK]", e.crc);
        line("[CHKF]", e.fwChecksum);
        line("[DATE]", e.date);
        line("[MSSG]", e.message);
    }
    text += "[FEND]\r\n";
    return text;
}

}  // namespace pelm::sim
