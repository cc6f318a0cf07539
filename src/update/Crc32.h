#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <span>

class QIODevice;

namespace pelm {

// CRC-32 (ISO-HDLC, reflected polynomial 0xEDB88320), the fingerprint that the firmware
// catalogue publishes for each firmware file.

// The byte table, built once on first use.
[[nodiscard]] const std::array<uint32_t, 256>& Crc32Table();

// Folds every byte of chunk into crc and, when final, inverts all 32 bits. Start with
// 0xFFFFFFFF and finish with an empty chunk and final set.
[[nodiscard]] uint32_t CRC32_Update(std::span<const uint8_t> chunk, uint32_t crc, bool final);
[[nodiscard]] uint32_t CRC32_Update(const QByteArray& chunk, uint32_t crc, bool final);

// The CRC-32 of a whole file, of at most the size of any firmware image; false when it names a
// folder or cannot be read.
[[nodiscard]] bool Crc32OfFile(const QString& path, uint32_t& crc);

// The CRC-32 of what is left of in (a file that OpenRegularFile opened, named path), read up to
// the first read that brings nothing; false on an error, or when it grew beyond the cap of
// Crc32OfFile.
[[nodiscard]] bool Crc32OfOpenedFile(QIODevice& in, const QString& path, uint32_t& crc);

// The CRC-32 of a file as upper-case hexadecimal without leading zeros ("0" for zero); the
// empty text for a folder or a file that cannot be read.
[[nodiscard]] QString CRC32_File(const QString& path);

// A published CRC text ("12ABCD", any case, leading zeros allowed) as its value; false when
// it is not 1 to 8 hexadecimal digits.
[[nodiscard]] bool ParseCrcText(const QString& text, uint32_t& value);

}  // namespace pelm
