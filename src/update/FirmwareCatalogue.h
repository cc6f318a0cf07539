#pragma once

#include <QDate>
#include <QString>

#include <cstdint>
#include <vector>

namespace pelm {

// The firmware that the update server publishes for a device model, read from the model's
// catalogue ("/update/tarv/TARV8.txt" and the like; Windows-1252, CR LF, LF accepted): a first
// line "[START]", comment lines that begin with "'", and per entry the keys "[SW_I]" (opens
// the entry), "[SW_F]", "[HWRV]", "[FILE]", "[SIZE]", "[CHCK]", "[CHKF]", "[DATE]", "[MSSG]";
// "[FEND]" marks the end. A key sits in a line's first 6 characters, its value after them.

struct FirmwareEntry {
    uint8_t SwFirst = 0;     // lowest device software revision it is offered to
    uint8_t SwLast = 0;      // the revision of this firmware; offered to devices below it
    uint8_t HwRevision = 0;  // the device hardware it is made for
    QString FileName;        // in the family's "fw/" folder on the server
    int32_t Size = 0;        // bytes of that file
    QString Crc;             // CRC-32 of the file, hexadecimal
    QString FwChecksum;      // checksum inside the firmware, signed decimal
    QString Date;            // release date as published
    QString Message;
};

struct FirmwareListRecord {
    std::vector<FirmwareEntry> Entries;
    bool Complete = false;  // "[FEND]" was read
    bool Failed = false;    // the last read failed
    uint8_t Stage = 0;      // progress code of the reader, logged on failure
    int Selected = -1;      // the entry offered to the connected device; -1 none
    QString Model;          // the catalogue's model the entries were read for ("TARV8", ...)
    uint8_t Family = 0;     // and its family code
};

inline FirmwareListRecord FirmwareList;

// The server folder of a family ("/update/tarv/", "/update/nesk/"); empty for other families.
[[nodiscard]] QString FamilyUpdateFolder(uint8_t familyCode);

// The catalogue's model name for the loader's model list: "TARV8", or "NESK8", "NESK5",
// "NESK3" for Nesk model codes 14, 13 and 12; empty for any other device.
[[nodiscard]] QString CatalogueModel(uint8_t familyCode, uint8_t modelCode);

// Reads the catalogue of the model of the family into FirmwareList. A catalogue without
// "[START]" changes nothing; a failed fetch, a key before the first entry or a number out of
// range sets Failed, logs "Errore NewFirmwareCheck ERR: " with the stage and leaves the entries
// of the earlier read as they were (a catalogue replaces them only when read without a failure).
void Leggi_Lista_Firmware(const QString& model, uint8_t familyCode);

// Reads the catalogue text itself (the fetch already done).
void ReadFirmwareCatalogue(const QByteArray& text);

// The entry to offer a device of these revisions: the first whose hardware revision is the
// device's, whose first software revision is not above the device's and whose own revision is
// above it, and whose file name is one plain name. -1 when none fits: nothing is offered.
[[nodiscard]] int SelectFirmware(const FirmwareListRecord& list, int hwRevision, int swRevision);

// The published date read as a calendar date (ISO, day/month/year with "/", "." or "-", or the
// system's short format); invalid when it cannot be read.
[[nodiscard]] QDate CatalogueDate(const QString& text);

// Firmware worth marking new: a higher revision than the device's, published less than 30
// days before today (a date in the future counts).
[[nodiscard]] bool IsNewFirmware(const FirmwareEntry& entry, int swRevision, const QDate& today);

// The gate of the family's catalogue ("megaenable.txt"): 1 open to this program, -2 open but
// this program is too old, 0 closed, -1 not read (or not a Tarv or Nesk family).
[[nodiscard]] int16_t Abilitazione_Online(uint8_t familyCode);

// The gate text against a program version number (major * 10000 + minor * 100 + revision).
[[nodiscard]] int16_t GateResult(const QByteArray& text, qint64 programVersion);

// The release note of a firmware file (its name + ".txt" in the family's "fw/" folder): the
// whole text when it begins with "=", else empty; "<?>" when it could not be fetched.
[[nodiscard]] QString Leggi_Info_Firmware(const QString& fileName, uint8_t familyCode);

}  // namespace pelm
