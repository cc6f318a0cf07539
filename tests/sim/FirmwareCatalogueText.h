#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace pelm::sim {

// One firmware entry as the update server's catalogue publishes it.
struct CatalogueEntry {
    int swFirst = 0;
    int swLast = 0;
    int hwRevision = 0;
    QString fileName;
    qint64 size = 0;
    QString crc;         // hexadecimal, as published
    QString fwChecksum;  // signed decimal
    QString date;        // as published, for example 2026-01-05
    QString message;
};

// The catalogue text of a model ("[START]", the entries, "[FEND]"), CR LF, with a comment line
// inside each entry as the maker's files have them.
[[nodiscard]] QByteArray FirmwareCatalogueText(const std::vector<CatalogueEntry>& entries);

}  // namespace pelm::sim
