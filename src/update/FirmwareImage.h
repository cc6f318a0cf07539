#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>

namespace pelm {

// The raw image that the bootloader download sends, as the loader window prepared it.
struct FirmwareImage {
    QString Path;        // full path of the image file
    QString Name;        // its file name, which the name message carries
    int32_t Length = 0;  // bytes
    QString LengthText;  // Length in decimal digits
};

// The most bytes an image file is read up to: far above any controller's firmware image, so the
// cap only keeps a huge file in an image's place from being read.
inline constexpr qint64 kMaxImageFileBytes = qint64{64} * 1024 * 1024;

// The two lengths of image the controllers take: 59000 to 60000 or 518000 to 519000 bytes.
[[nodiscard]] bool ValidImageLength(int32_t length);

// The name of the image made from a HEX file: its file name with the extension ".hex", in any
// case, replaced by ".bin" ("A.HEX" gives "A.bin").
[[nodiscard]] QString ImageNameFor(const QString& hexPath);

// The image name and the length text fit the bootloader's name message: together at most 128
// bytes, every character in the single-byte code page and none of them NUL.
[[nodiscard]] bool NameMessageFits(const QString& name, const QString& lengthText);

}  // namespace pelm
