#include "update/Crc32.h"

#include <QFile>
#include <QFileInfo>

#include "base/NumberText.h"
#include "base/RegularFile.h"

namespace pelm {
namespace {

constexpr qint64 kChunk = 2048;
// Far above any controller's firmware image.
constexpr qint64 kMaxImageFileBytes = qint64{64} * 1024 * 1024;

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

}  // namespace

const std::array<uint32_t, 256>& Crc32Table() {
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
    if (QFileInfo(path).isDir()) {
        return false;
    }
    QFile file;
    if (!OpenRegularFile(file, path, kMaxImageFileBytes)) {
        return false;
    }
    uint32_t running = 0xFFFFFFFFU;
    for (;;) {
        const QByteArray chunk = file.read(kChunk);
        if (chunk.isEmpty()) {
            break;
        }
        running = CRC32_Update(chunk, running, false);
    }
    if (file.error() != QFileDevice::NoError) {
        return false;
    }
    crc = CRC32_Update(QByteArray(), running, true);
    return true;
}

QString CRC32_File(const QString& path) {
    uint32_t crc = 0;
    if (!Crc32OfFile(path, crc)) {
        return {};
    }
    return QString::number(crc, 16).toUpper();
}

bool ParseCrcText(const QString& text, uint32_t& value) {
    const QString t = text.trimmed();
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
