// What the firmware loader reads: the firmware's Intel HEX file with the check of a download
// against its catalogue entry, and the catalogue of the update server with its dates and gate.
#include <QBuffer>
#include <QDate>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cctype>

#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "FuzzTargets.h"
#include "base/Cp1252.h"
#include "base/NumberText.h"
#include "base/SafePath.h"
#include "base/TextHelpers.h"
#include "support/FuzzSupport.h"
#include "update/Crc32.h"
#include "update/FirmwareCatalogue.h"
#include "update/FirmwareDownload.h"
#include "update/IntelHex.h"

namespace pelm::fuzz {
namespace {

constexpr uint8_t kFamilies[] = {3, 4};  // the checksum sits elsewhere in a Tarv's firmware

HexImage readHex(const QByteArray& bytes, uint8_t familyCode) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) {
        std::abort();
    }
    return ReadIntelHex(buffer, ChecksumAddressOf(familyCode));
}

// A refused file says why and gives no image; a read one fits the largest firmware and its
// checksum, when it has one, is 8 hexadecimal digits.
void checkImage(const HexImage& hex) {
    if (!hex.Ok) {
        if (hex.Error.isEmpty() || !hex.Image.isEmpty()) {
            std::abort();
        }
        return;
    }
    bool digits = false;
    static_cast<void>(hex.ChecksumDigits.toUInt(&digits, 16));
    if (hex.Image.size() > qsizetype{kMaxFirmwareImage} ||
        (!hex.ChecksumDigits.isEmpty() && (hex.ChecksumDigits.size() != 8 || !digits))) {
        std::abort();
    }
}

// The file decoded apart from the reader, the plain way: every line that holds more than blanks
// is one record (':' then pairs of hexadecimal digits: count, address, type, data, checksum),
// the data records land at the extended base plus their address, and the image is what they
// wrote from the start address on, 0xFF between. Nothing when the file is not a sound one for
// the firmware: a line that is no record, a record after the end or none, data outside the image.
struct Decoded {
    QByteArray image;
    QString checksumDigits;
};

std::optional<std::vector<uint8_t>> recordBytes(const QByteArray& line) {
    if (line.size() < 11 || line[0] != ':' || (line.size() - 1) % 2 != 0) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    for (qsizetype i = 1; i + 1 < line.size(); i += 2) {
        bool ok = false;
        const uint value = line.mid(i, 2).toUInt(&ok, 16);
        if (!ok || !std::isxdigit(static_cast<unsigned char>(line[i])) ||
            !std::isxdigit(static_cast<unsigned char>(line[i + 1]))) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<uint8_t>(value));
    }
    unsigned sum = 0;
    for (const uint8_t b : bytes) {
        sum += b;
    }
    if (bytes.size() != bytes[0] + 5U || sum % 256 != 0) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<Decoded> decodeApart(const QByteArray& file, uint32_t checksumAddress) {
    std::map<uint64_t, uint8_t> memory;
    Decoded decoded;
    uint64_t base = 0;
    bool ended = false;
    for (const QByteArray& raw : file.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty()) {
            continue;
        }
        const std::optional<std::vector<uint8_t>> bytes = ended ? std::nullopt : recordBytes(line);
        if (!bytes) {
            return std::nullopt;
        }
        const std::vector<uint8_t>& b = *bytes;
        const std::size_t count = b[0];
        const uint64_t address = uint64_t{b[1]} * 256 + b[2];
        const uint8_t type = b[3];
        const bool sized = (type == 1 && count == 0) || ((type == 2 || type == 4) && count == 2) ||
                           ((type == 3 || type == 5) && count == 4) || type == 0;
        if (!sized) {
            return std::nullopt;
        }
        if (type == 1) {
            ended = true;
        } else if (type == 2) {
            base = (uint64_t{b[4]} * 256 + b[5]) * 16;
        } else if (type == 4) {
            base = (uint64_t{b[4]} * 256 + b[5]) * 65536;
        } else if (type == 0) {
            const uint64_t first = base + address;
            if (first < kFirmwareStartAddress ||
                first + count > kFirmwareStartAddress + uint64_t{kMaxFirmwareImage}) {
                return std::nullopt;
            }
            for (std::size_t k = 0; k < count; ++k) {
                memory[first + k] = b[4 + k];
            }
            if (first == checksumAddress && count == 4) {
                decoded.checksumDigits = QString::fromLatin1(line.mid(9, 8).toUpper());
            }
        }
    }
    if (!ended) {
        return std::nullopt;
    }
    if (!memory.empty()) {
        decoded.image.fill(
            static_cast<char>(0xFF),
            static_cast<qsizetype>(memory.rbegin()->first + 1 - kFirmwareStartAddress));
    }
    for (const auto& [address, byte] : memory) {
        decoded.image[static_cast<qsizetype>(address - kFirmwareStartAddress)] =
            static_cast<char>(byte);
    }
    return decoded;
}

// The longest line the reader takes: a record of 255 data bytes with a few blanks around it.
bool hasOverlongLine(const QByteArray& file) {
    constexpr qsizetype kLongest = 1 + 2 * (1 + 2 + 1 + 255 + 1) + 2;
    const QList<QByteArray> lines = file.split('\n');
    return std::any_of(lines.begin(), lines.end(),
                       [](const QByteArray& line) { return line.size() > kLongest + 1; });
}

// The reader takes exactly the files the decoding apart takes (a line too long for any record
// may be refused for its length alone), and what it takes is the same image, byte for byte, with
// the same checksum record.
void sameAsDecodedApart(const QByteArray& file, const HexImage& hex, uint32_t checksumAddress) {
    const std::optional<Decoded> apart = decodeApart(file, checksumAddress);
    if (!apart) {
        if (hex.Ok) {
            std::abort();
        }
        return;
    }
    if (!hex.Ok) {
        if (hex.Fault != HexFault::LineTooLong || !hasOverlongLine(file)) {
            std::abort();
        }
        return;
    }
    if (hex.Image != apart->image || hex.ChecksumDigits != apart->checksumDigits) {
        std::abort();
    }
}

// The catalogue entry these very bytes, of that CRC-32, were published under.
FirmwareEntry publishedFor(const QByteArray& bytes, uint32_t crc, const HexImage& hex) {
    FirmwareEntry entry;
    entry.Size = static_cast<int32_t>(bytes.size());
    entry.Crc = QString::number(crc, 16);
    entry.FwChecksum = Inverti_Hex(hex.ChecksumDigits, true);
    return entry;
}

// The entry chosen for a device fits it and names one plain file.
void checkSelection(int hw, int sw) {
    const int chosen = SelectFirmware(FirmwareList, hw, sw);
    if (chosen < 0) {
        return;
    }
    if (static_cast<std::size_t>(chosen) >= FirmwareList.Entries.size()) {
        std::abort();
    }
    const FirmwareEntry& e = FirmwareList.Entries[static_cast<std::size_t>(chosen)];
    if (e.HwRevision != hw || e.SwFirst > sw || e.SwLast <= sw ||
        !isSinglePathComponent(e.FileName)) {
        std::abort();
    }
}

// The catalogue read apart from the reader, line by line: after a first line "[START]", each
// "[SW_I]" line opens an entry and each other key line gives the open entry the field of its key
// (the last such line of the entry counts); comment lines and lines of no key are passed over.
// Nothing when the catalogue must fail: a key before the first entry, a number out of its range.
std::optional<std::vector<FirmwareEntry>> entriesApart(const QStringList& lines) {
    std::vector<FirmwareEntry> entries;
    const auto whole = [](const QString& value, qint64 low, qint64 high) -> std::optional<qint64> {
        const qint64 n = RoundHalfEven(Val(value));
        return n >= low && n <= high ? std::optional<qint64>(n) : std::nullopt;
    };
    const QHash<QString, QString FirmwareEntry::*> texts = {
        {QStringLiteral("[FILE]"), &FirmwareEntry::FileName},
        {QStringLiteral("[CHCK]"), &FirmwareEntry::Crc},
        {QStringLiteral("[CHKF]"), &FirmwareEntry::FwChecksum},
        {QStringLiteral("[DATE]"), &FirmwareEntry::Date},
        {QStringLiteral("[MSSG]"), &FirmwareEntry::Message}};
    const QHash<QString, uint8_t FirmwareEntry::*> bytes = {
        {QStringLiteral("[SW_F]"), &FirmwareEntry::SwLast},
        {QStringLiteral("[HWRV]"), &FirmwareEntry::HwRevision}};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].startsWith(QLatin1Char('\''))) {
            continue;
        }
        const QString key = TrimBlanks(lines[i].left(6));
        const QString value = TrimBlanks(lines[i].mid(6));
        if (key == QLatin1String("[SW_I]")) {
            const std::optional<qint64> first = whole(value, 0, 255);
            if (!first) {
                return std::nullopt;
            }
            entries.emplace_back().SwFirst = static_cast<uint8_t>(*first);
            continue;
        }
        const bool isSize = key == QLatin1String("[SIZE]");
        if (!isSize && !texts.contains(key) && !bytes.contains(key)) {
            continue;
        }
        if (entries.empty()) {
            return std::nullopt;
        }
        FirmwareEntry& e = entries.back();
        if (texts.contains(key)) {
            e.*texts[key] = value;
            continue;
        }
        const std::optional<qint64> n =
            isSize ? whole(value, INT32_MIN, INT32_MAX) : whole(value, 0, 255);
        if (!n) {
            return std::nullopt;
        }
        if (isSize) {
            e.Size = static_cast<int32_t>(*n);
        } else {
            e.*bytes[key] = static_cast<uint8_t>(*n);
        }
    }
    return entries;
}

bool sameEntry(const FirmwareEntry& a, const FirmwareEntry& b) {
    return a.SwFirst == b.SwFirst && a.SwLast == b.SwLast && a.HwRevision == b.HwRevision &&
           a.FileName == b.FileName && a.Size == b.Size && a.Crc == b.Crc &&
           a.FwChecksum == b.FwChecksum && a.Date == b.Date && a.Message == b.Message;
}

// Every entry read is the one its lines give, field by field, and every entry of the lines is
// read; a catalogue that must fail, or that does not begin with "[START]", leaves the entries of
// the earlier read as they were (only a failure is told).
void entriesAsTheLinesSay(const QByteArray& text, const FirmwareEntry& earlier) {
    QStringList lines = fromCp1252(text).split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
    }
    const bool started = TrimBlanks(lines.first()) == QLatin1String("[START]");
    const std::optional<std::vector<FirmwareEntry>> apart =
        started ? entriesApart(lines) : std::nullopt;
    const std::vector<FirmwareEntry>& read = FirmwareList.Entries;
    if (FirmwareList.Failed != (started && !apart)) {
        std::abort();
    }
    if (!apart) {
        if (read.size() != 1 || !sameEntry(read.front(), earlier)) {
            std::abort();
        }
        return;
    }
    if (!std::equal(read.begin(), read.end(), apart->begin(), apart->end(), sameEntry)) {
        std::abort();
    }
}

}  // namespace

// A download passes the check exactly when its HEX file reads and holds the firmware checksum
// of its entry; a wrong length or CRC is refused whatever the file holds.
int IntelHex(const uint8_t* data, std::size_t size) {
    Prepare();
    const QByteArray bytes = Bytes(data, size);
    const uint32_t crc = CRC32_Update(bytes, 0xFFFFFFFFU, true);
    for (const uint8_t family : kFamilies) {
        const HexImage hex = readHex(bytes, family);
        checkImage(hex);
        sameAsDecodedApart(bytes, hex, ChecksumAddressOf(family));
        FirmwareEntry entry = publishedFor(bytes, crc, hex);
        const bool sound = hex.Ok && !hex.ChecksumDigits.isEmpty();
        const DownloadOutcome expected =
            sound ? DownloadOutcome::Ok : DownloadOutcome::WrongChecksum;
        if (VerifyFirmwareBytes(bytes, entry, family) != expected) {
            std::abort();
        }
        entry.Size += 1;
        if (VerifyFirmwareBytes(bytes, entry, family) != DownloadOutcome::WrongSize) {
            std::abort();
        }
        entry.Size -= 1;
        entry.Crc = QString::number(crc ^ 1U, 16);
        if (VerifyFirmwareBytes(bytes, entry, family) != DownloadOutcome::WrongChecksum) {
            std::abort();
        }
    }
    return 0;
}

int FirmwareCatalogue(const uint8_t* data, std::size_t size) {
    Prepare();
    const QByteArray text = Bytes(data, size);
    FirmwareList = {};
    FirmwareEntry earlier;
    earlier.FileName = QStringLiteral("earlier.hex");
    earlier.SwLast = 7;
    FirmwareList.Entries = {earlier};
    ReadFirmwareCatalogue(text);
    entriesAsTheLinesSay(text, earlier);
    const QDate today(2026, 1, 5);
    for (const FirmwareEntry& entry : FirmwareList.Entries) {
        static_cast<void>(CatalogueDate(entry.Date));
        static_cast<void>(IsNewFirmware(entry, entry.SwFirst, today));
        checkSelection(entry.HwRevision, entry.SwFirst);
    }
    for (const int sw : {0, 1, 255}) {
        checkSelection(0, sw);
    }
    // The gate is open, open to a newer program only, or closed.
    const int16_t gate = GateResult(text, 10000);
    if (gate != 1 && gate != -2 && gate != 0) {
        std::abort();
    }
    return 0;
}

}  // namespace pelm::fuzz
