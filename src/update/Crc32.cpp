/*
 * Computes the published CRC-32 byte by byte from a table built once. Whole files are streamed
 * through the shared regular-file copy into a write-only device that folds each chunk into a
 * running value, which is then finished and shown as hexadecimal or compared with parsed published
 * text.
 */
#include "update/Crc32.h"

#include <QFile>
#include <QFileInfo>

#include "base/NumberText.h"
#include "base/RegularFile.h"
#include "update/FirmwareImage.h"

namespace pelm {
namespace {

// Each entry is its index shifted right eight times, XORed with the reflected polynomial whenever
// the bit shifted out is 1.
std::array<uint32_t, 256> buildTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < table.size(); ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1U) != 0 ? (c >> 1) ^ 0xEDB88320U : c >> 1;
        }
        table[i] = c;
    }
    return table;
}

// A device that folds whatever is written into it into a running CRC.
class Crc32Sink : public QIODevice {
  public:
    Crc32Sink() { open(QIODevice::WriteOnly); }
    uint32_t running = 0xFFFFFFFFU;

  protected:
    // Reads always fail. Opening write-only in the constructor is what lets the copy write into
    // this device.
    qint64 readData(char* /*data*/, qint64 /*maxSize*/) override { return -1; }
    // Folds without the final inversion, so chunks of any size give the same running value as one
    // pass over the whole file. For a file holding "123456789", the finished CRC is CBF43926.
    qint64 writeData(const char* data, qint64 len) override {
        running = CRC32_Update(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data),
                                                        static_cast<std::size_t>(len)),
                               running, false);
        return len;
    }
};

}  // namespace

const std::array<uint32_t, 256>& Crc32Table() {
    // A function-local static is built on the first call only, and the language makes that
    // initialization thread-safe.
    static const std::array<uint32_t, 256> table = buildTable();
    return table;
}

uint32_t CRC32_Update(std::span<const uint8_t> chunk, uint32_t crc, bool final) {
    const auto& table = Crc32Table();
    for (const uint8_t b : chunk) {
        crc = (crc >> 8) ^ table[(crc ^ b) & 0xFFU];
    }
    return final ? ~crc : crc;
}

uint32_t CRC32_Update(const QByteArray& chunk, uint32_t crc, bool final) {
    return CRC32_Update(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(chunk.constData()),
                                 static_cast<std::size_t>(chunk.size())),
        crc, final);
}

bool Crc32OfFile(const QString& path, uint32_t& crc) {
    // A folder is refused before any attempt to open it.
    if (QFileInfo(path).isDir()) {
        return false;
    }
    QFile file;
    if (!OpenRegularFile(file, path, kMaxImageFileBytes)) {
        return false;
    }
    return Crc32OfOpenedFile(file, path, crc);
}

bool Crc32OfOpenedFile(QIODevice& in, const QString& path, uint32_t& crc) {
    // Folded as the copy of any file is made, under the same cap: a file still written while it
    // is read ends its reading there instead of keeping it going.
    Crc32Sink sink;
    if (!CopyOpenedFile(in, path, sink, kMaxImageFileBytes)) {
        return false;
    }
    crc = CRC32_Update(QByteArray(), sink.running, true);
    return true;
}

QString CRC32_File(const QString& path) {
    uint32_t crc = 0;
    if (!Crc32OfFile(path, crc)) {
        return {};
    }
    // Base 16 with no padding: a CRC of 0x0000ABCD gives "ABCD".
    return QString::number(crc, 16).toUpper();
}

bool ParseCrcText(const QString& text, uint32_t& value) {
    const QString t = text.trimmed();
    // More than 8 digits cannot fit in 32 bits, so such text is refused before it is parsed.
    if (t.isEmpty() || t.size() > 8) {
        return false;
    }
    const auto v = WholeNumber(t, 16);
    if (!v) {
        return false;
    }
    value = static_cast<uint32_t>(*v);
    return true;
}

}  // namespace pelm
