#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class QIODevice;

namespace pelm {

// Our Intel HEX reader: it turns a firmware HEX file into the raw image that the bootloader
// receives (the memory contents from a start address on, byte for byte) and finds the
// firmware's own checksum record on the way.
//
// Every line is checked: the ':' mark, hexadecimal digits only, a byte count that matches the
// line, a known record type with the length that type needs, and the record's checksum.
// Extended segment (02) and extended linear (04) addresses move the base of the data records
// that follow. Data below the start address, or beyond the largest image, is refused; so is a
// file without its end record (01). Addresses that no record covers read as 0xFF, as erased
// flash does.

constexpr uint32_t kFirmwareStartAddress = 0x1800;
constexpr uint32_t kMaxFirmwareImage = 1024 * 1024;

// Where each family's firmware keeps its checksum: one 4-byte data record.
constexpr uint32_t kTarvChecksumAddress = 0xCFFC;
constexpr uint32_t kOtherChecksumAddress = 0xFFFC;

// Why a file is not one our reader takes.
enum class HexFault {
    None,
    Unreadable,  // the file cannot be opened
    LineTooLong,
    AfterEnd,  // a record after the end record
    NoColon,
    WrongLength,
    NotHex,
    CountMismatch,
    RecordChecksum,
    UnknownType,
    TypeLength,  // wrong length for its record type
    BelowStart,
    BeyondLargest,
    NoEndRecord,
};

struct HexImage {
    bool Ok = false;
    QString Error;  // why the file was refused, with its line number (for the log)
    HexFault Fault = HexFault::None;
    int FaultLine = 0;  // the line that is at fault, from 1; 0 when no line is
    QByteArray Image;   // from the start address to the last byte a record wrote
    // The 8 hexadecimal digits of the last 4-byte data record at the checksum address, in file
    // order (upper case); empty when the file has none.
    QString ChecksumDigits;
};

[[nodiscard]] HexImage ReadIntelHex(QIODevice& in, uint32_t checksumAddress,
                                    uint32_t startAddress = kFirmwareStartAddress);
[[nodiscard]] HexImage ReadIntelHexFile(const QString& path, uint32_t checksumAddress,
                                        uint32_t startAddress = kFirmwareStartAddress);

// The checksum address of a family code (3 Tarv, anything else the others).
[[nodiscard]] uint32_t ChecksumAddressOf(uint8_t familyCode);

// The 8 hexadecimal digits reversed by bytes (78563412 from 12345678) or, asDecimal, that word
// read as a signed 32-bit number in decimal; empty for a text that is not 8 characters long.
[[nodiscard]] QString Inverti_Hex(const QString& text, bool asDecimal);

}  // namespace pelm
