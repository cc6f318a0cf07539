/*
 * Turns Intel HEX text into the flat image the bootloader receives. ReadIntelHexFile opens the
 * file within the text size cap and hands it to ReadIntelHex. ReadIntelHex reads line by line,
 * lets parseLine check and split each line into a Record, follows the address base set by
 * extended-address records, and copies data records into a byte array indexed from the start
 * address. The first fault stops the read and becomes a HexImage through refuse or tooLarge; only
 * a file that reaches its end record comes back Ok. ChecksumAddressOf and Inverti_Hex help find
 * and print the firmware's checksum word.
 */
#include "update/IntelHex.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <array>
#include <vector>

#include "base/NumberText.h"
#include "base/RegularFile.h"

namespace pelm {
namespace {

// The longest valid line is 523 characters: the colon, 260 bytes (count, two address bytes, type,
// 255 data bytes, checksum) written as 520 digits, and CR LF. ReadIntelHex asks for a few
// characters more, and a chunk that still lacks its newline before the end of input is refused.
constexpr int kLongestLine = 1 + 2 * (1 + 2 + 1 + 255 + 1) + 2;

enum RecordType : uint8_t {
    kData = 0,
    kEndOfFile = 1,
    kExtendedSegment = 2,
    kStartSegment = 3,
    kExtendedLinear = 4,
    kStartLinear = 5,
};

// Reads one hexadecimal digit in either case; any other character gives -1, which parseLine turns
// into NotHex.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// offset is the 16-bit address field, which is added to the current base; data holds only the
// payload, without count, address, type or checksum.
struct Record {
    uint8_t type = 0;
    uint16_t offset = 0;
    std::vector<uint8_t> data;
};

// One line to its record, or the reason it is not one.
std::optional<Record> parseLine(const QByteArray& line, HexFault& fault) {
    if (!line.startsWith(':')) {
        fault = HexFault::NoColon;
        return std::nullopt;
    }
    // Everything after the colon must be whole bytes, at least five of them (count, two address
    // bytes, type, checksum), so 10 digits is the shortest record, as in the end record
    // ':00000001FF'.
    const qsizetype digits = line.size() - 1;
    if (digits < 10 || digits % 2 != 0) {
        fault = HexFault::WrongLength;
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(digits / 2));
    for (qsizetype i = 1; i < line.size(); i += 2) {
        const int hi = hexDigit(line[i]);
        const int lo = hexDigit(line[i + 1]);
        if (hi < 0 || lo < 0) {
            fault = HexFault::NotHex;
            return std::nullopt;
        }
        bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    // The count byte counts only the data bytes, so the line holds that count plus 5 bytes; an end
    // record with count 00 has 5 bytes.
    if (bytes.size() != std::size_t{bytes[0]} + 5) {
        fault = HexFault::CountMismatch;
        return std::nullopt;
    }
    // All bytes, checksum included, must add up to 0 modulo 256; in ':00000001FF', 0x01 + 0xFF
    // wraps to 0.
    uint8_t sum = 0;
    for (const uint8_t b : bytes) {
        sum = static_cast<uint8_t>(sum + b);
    }
    if (sum != 0) {
        fault = HexFault::RecordChecksum;
        return std::nullopt;
    }
    Record r;
    r.offset = static_cast<uint16_t>(bytes[1] << 8 | bytes[2]);
    r.type = bytes[3];
    // The data lies between the type byte and the trailing checksum byte.
    r.data.assign(bytes.begin() + 4, bytes.end() - 1);
    // The data length each type needs, by type number: any length for data (-1), none for the end
    // record, 2 for the two extended addresses, 4 for the two start addresses.
    static constexpr std::array<int, 6> kNeeded{-1, 0, 2, 4, 2, 4};
    if (r.type >= kNeeded.size()) {
        fault = HexFault::UnknownType;
        return std::nullopt;
    }
    if (kNeeded[r.type] >= 0 && r.data.size() != static_cast<std::size_t>(kNeeded[r.type])) {
        fault = HexFault::TypeLength;
        return std::nullopt;
    }
    return r;
}

QString hexDigits(const std::vector<uint8_t>& data) {
    QString out;
    for (const uint8_t b : data) {
        out += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

// None and Unreadable are not line faults, so they fall through to an empty text.
QString faultText(HexFault fault) {
    switch (fault) {
        case HexFault::LineTooLong:
            return QStringLiteral("line too long");
        case HexFault::AfterEnd:
            return QStringLiteral("record after the end record");
        case HexFault::NoColon:
            return QStringLiteral("no ':' at the start");
        case HexFault::WrongLength:
            return QStringLiteral("wrong length");
        case HexFault::NotHex:
            return QStringLiteral("not a hexadecimal digit");
        case HexFault::CountMismatch:
            return QStringLiteral("byte count does not match the line");
        case HexFault::RecordChecksum:
            return QStringLiteral("record checksum wrong");
        case HexFault::UnknownType:
            return QStringLiteral("unknown record type");
        case HexFault::TypeLength:
            return QStringLiteral("wrong length for its record type");
        case HexFault::BelowStart:
            return QStringLiteral("data below the firmware's start address");
        case HexFault::BeyondLargest:
            return QStringLiteral("data beyond the largest firmware image");
        case HexFault::NoEndRecord:
            return QStringLiteral("the file ends without its end record");
        case HexFault::None:
        case HexFault::Unreadable:
            break;
    }
    return {};
}

HexImage refuse(int lineNumber, HexFault fault) {
    HexImage r;
    r.Fault = fault;
    r.FaultLine = lineNumber;
    r.Error = QStringLiteral("line %1: %2").arg(lineNumber).arg(faultText(fault));
    return r;
}

// The size cap is not the fault of a single line, so it is reported as Unreadable with FaultLine
// left at 0.
HexImage tooLarge(int lineNumber) {
    HexImage r;
    r.Fault = HexFault::Unreadable;
    r.Error = QStringLiteral("line %1: more than the %2 bytes a HEX file may have")
                  .arg(lineNumber)
                  .arg(kMaxTextFileBytes);
    return r;
}

}  // namespace

// Keeps the running base, the image built so far and whether the end record has passed. The image
// only grows, so its size is always the end of the furthest record written.
HexImage ReadIntelHex(QIODevice& in, uint32_t checksumAddress, uint32_t startAddress) {
    HexImage result;
    uint32_t base = 0;
    QByteArray image;
    int lineNumber = 0;
    bool ended = false;
    qint64 bytesRead = 0;
    while (!in.atEnd()) {
        QByteArray line = in.readLine(kLongestLine + 3);
        // A read that brings nothing ends the file, though the size last seen may say otherwise
        // (a file cut short meanwhile).
        if (line.isEmpty()) {
            break;
        }
        ++lineNumber;
        // Its size was checked on opening; one that keeps growing (blank lines add nothing to
        // the image) is read no further than the cap.
        bytesRead += line.size();
        if (bytesRead > kMaxTextFileBytes) {
            return tooLarge(lineNumber);
        }
        // A chunk without its newline is a cut line, unless it is the last line of the input,
        // which may lack one.
        if (!line.endsWith('\n') && !in.atEnd()) {
            return refuse(lineNumber, HexFault::LineTooLong);
        }
        line = line.trimmed();
        if (line.isEmpty()) {
            continue;
        }
        // After the end record only blank lines may follow; those were already skipped above.
        if (ended) {
            return refuse(lineNumber, HexFault::AfterEnd);
        }
        HexFault fault = HexFault::None;
        const std::optional<Record> r = parseLine(line, fault);
        if (!r) {
            return refuse(lineNumber, fault);
        }
        switch (r->type) {
            case kEndOfFile:
                ended = true;
                continue;
            case kExtendedSegment:
                // The segment base is the value times 16, so 0x1000 gives 0x10000; the linear base
                // below is the value times 65536, so 0x0001 also gives 0x10000.
                base = (uint32_t{r->data[0]} << 8 | r->data[1]) << 4;
                continue;
            case kExtendedLinear:
                base = (uint32_t{r->data[0]} << 8 | r->data[1]) << 16;
                continue;
            // Start addresses name an entry point and add nothing to the image.
            case kStartSegment:
            case kStartLinear:
                continue;
            default:
                break;
        }
        // The sum is taken in 64 bits, so a high base plus offset plus length cannot wrap before
        // the range checks.
        const uint64_t first = uint64_t{base} + r->offset;
        const uint64_t last = first + r->data.size();
        if (first < startAddress) {
            return refuse(lineNumber, HexFault::BelowStart);
        }
        // With the start at 0x1800, data may end at 0x1800 plus 1 MiB; a record ending exactly
        // there is still accepted.
        if (last - startAddress > kMaxFirmwareImage) {
            return refuse(lineNumber, HexFault::BeyondLargest);
        }
        // A later match overwrites an earlier one, so the last 4-byte record at this address sets
        // the digits.
        if (first == checksumAddress && r->data.size() == 4) {
            result.ChecksumDigits = hexDigits(r->data);
        }
        const auto from = static_cast<qsizetype>(first - startAddress);
        const auto to = static_cast<qsizetype>(last - startAddress);
        // Any gap up to a new record is filled with 0xFF. A record that falls inside the image
        // already built overwrites the bytes there, so the later record wins.
        if (to > image.size()) {
            image.append(to - image.size(), static_cast<char>(0xFF));
        }
        std::copy(r->data.begin(), r->data.end(), image.begin() + from);
    }
    // A file whose records are all good is still refused without the end record; lineNumber is
    // then the last line read.
    if (!ended) {
        return refuse(lineNumber, HexFault::NoEndRecord);
    }
    result.Image = image;
    result.Ok = true;
    return result;
}

HexImage ReadIntelHexFile(const QString& path, uint32_t checksumAddress, uint32_t startAddress) {
    QFile file;
    QString why;
    // A file that OpenRegularFile will not open is reported as Unreadable, with its reason and
    // FaultLine 0.
    if (!OpenRegularFile(file, path, kMaxTextFileBytes, &why)) {
        HexImage r;
        r.Error = why;
        r.Fault = HexFault::Unreadable;
        return r;
    }
    return ReadIntelHex(file, checksumAddress, startAddress);
}

// Family 3 keeps its checksum at 0xCFFC; every other code uses 0xFFFC.
uint32_t ChecksumAddressOf(uint8_t familyCode) {
    return familyCode == 3 ? kTarvChecksumAddress : kOtherChecksumAddress;
}

QString Inverti_Hex(const QString& text, bool asDecimal) {
    if (text.size() != 8) {
        return {};
    }
    // Swaps the order of the byte pairs, so '12345678' becomes '78563412'.
    const QString swapped = text.mid(6, 2) + text.mid(4, 2) + text.mid(2, 2) + text.mid(0, 2);
    if (!asDecimal) {
        return swapped;
    }
    const auto value = WholeNumber(swapped, 16);
    if (!value) {
        return {};
    }
    // The swapped word is read as unsigned, then taken as signed 32 bits: 'FFFFFFFF' gives -1, and
    // '01000000' gives 1.
    return QString::number(static_cast<int32_t>(static_cast<uint32_t>(*value)));
}

}  // namespace pelm
