#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdint>

namespace pelm::test {

// Intel HEX text for the firmware tests: records with their checksums, as a converter or an
// editor would write them.
class HexText {
  public:
    // One record line with the right checksum (upper-case digits, CR LF).
    static QByteArray record(uint8_t type, uint16_t offset, const QByteArray& data) {
        QByteArray bytes;
        bytes.append(static_cast<char>(data.size()));
        bytes.append(static_cast<char>(offset >> 8));
        bytes.append(static_cast<char>(offset & 0xFF));
        bytes.append(static_cast<char>(type));
        bytes.append(data);
        uint8_t sum = 0;
        for (const char c : bytes) {
            sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(c));
        }
        bytes.append(static_cast<char>(-sum));
        return ':' + bytes.toHex().toUpper() + "\r\n";
    }

    HexText& linear(uint16_t upper) {
        text_ +=
            record(4, 0, QByteArray::fromHex(QByteArray::number(upper, 16).rightJustified(4, '0')));
        return *this;
    }
    // Data from a full address on, in records of 16 bytes, inside its 64 KB segment.
    HexText& data(uint32_t address, const QByteArray& bytes) {
        for (qsizetype i = 0; i < bytes.size(); i += 16) {
            const auto a = static_cast<uint32_t>(address + i);
            text_ += record(0, static_cast<uint16_t>(a & 0xFFFF), bytes.mid(i, 16));
        }
        return *this;
    }
    HexText& raw(const QByteArray& line) {
        text_ += line;
        return *this;
    }
    HexText& end() {
        text_ += record(1, 0, {});
        return *this;
    }
    [[nodiscard]] QByteArray text() const { return text_; }

    bool save(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(text_) == text_.size();
    }

  private:
    QByteArray text_;
};

// Firmware bytes that differ from page to page and within a page.
inline QByteArray FirmwareBytes(int n, int seed = 7) {
    QByteArray a(n, '\0');
    uint32_t x = static_cast<uint32_t>(seed);
    for (int i = 0; i < n; ++i) {
        x = x * 1103515245U + 12345U;
        a[i] = static_cast<char>(x >> 16);
    }
    return a;
}

// A firmware HEX file: an image of n bytes from 0x1800 on, the checksum word at the family's
// address (inside the image) overwritten with the given little-endian bytes.
inline QByteArray FirmwareHex(int n, uint32_t checksumAddress, const QByteArray& checksum) {
    QByteArray image = FirmwareBytes(n);
    const auto at = static_cast<qsizetype>(checksumAddress - 0x1800);
    if (!checksum.isEmpty() && at + 4 <= image.size()) {
        image.replace(at, 4, checksum);
    }
    // The checksum word is a record of its own, as the firmware's linker writes it.
    HexText hex;
    const auto put = [&hex](uint32_t address, const QByteArray& bytes) {
        for (qsizetype from = 0; from < bytes.size();) {
            const uint32_t a = address + static_cast<uint32_t>(from);
            const uint32_t segmentEnd = (a & 0xFFFF0000U) + 0x10000U;
            const auto n2 =
                static_cast<qsizetype>(std::min<qint64>(segmentEnd - a, bytes.size() - from));
            hex.linear(static_cast<uint16_t>(a >> 16)).data(a, bytes.mid(from, n2));
            from += n2;
        }
    };
    if (checksum.isEmpty() || at + 4 > image.size()) {
        put(0x1800, image);
    } else {
        put(0x1800, image.left(at));
        put(checksumAddress, image.mid(at, 4));
        put(checksumAddress + 4, image.mid(at + 4));
    }
    return hex.end().text();
}

}  // namespace pelm::test
