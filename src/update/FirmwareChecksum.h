#pragma once

#include <QString>

#include <cstdint>

namespace pelm {

inline const QString kChecksumError = QStringLiteral("Err checksum!");

// The firmware checksum that a HEX file carries in its family's checksum record (the 4-byte
// word at 0xCFFC for Tarv, at 0xFFFC for the others, found with the extended addresses taken
// into account), as signed decimal text; "Err checksum!" when the file is not a sound HEX file
// or holds no such record. dateText receives the file's last-modified date and time in the
// system's format, whatever the result.
[[nodiscard]] QString Checksum_Hex(const QString& path, uint8_t familyCode, QString& dateText);

}  // namespace pelm
