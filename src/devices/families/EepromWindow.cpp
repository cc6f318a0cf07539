/*
 * Reaches the 32768-byte EEPROM through a register window. Selecting a bank writes an access mode
 * to one register and the bank number to another. Byte n of that bank is then read or written at
 * 0x8000 + n. Selection is kept apart from the data access, so a run of accesses can select once
 * and then address bytes by offset.
 */
#include "devices/families/EepromWindow.h"

#include <QString>
#include <QWidget>

#include "base/EventPump.h"
#include "base/OpenWindows.h"
#include "devices/families/FamilyLink.h"
#include "link/ReplyDecoders.h"

namespace pelm {
namespace {

constexpr int kReportSlaveId = 17;
constexpr int32_t kModeRegister = 0x20F1;
constexpr int32_t kBankRegister = 0x5050;
constexpr int32_t kDataWindow = 0x8000;
constexpr int32_t kBankSize = 8192;
constexpr int32_t kLastAddress = 32767;
constexpr int kReadMode = 1;
constexpr int kWriteMode = 255;

// The mode is written first, and the && skips the bank write when the mode write is refused.
bool selectBank(int mode, int32_t bank) {
    return FamilyQuery(kWriteRegister, kModeRegister, mode) &&
           FamilyQuery(kWriteRegister, kBankRegister, bank);
}

}  // namespace

bool SelectEepromBankOf(int32_t address, EepromAccess access) {
    if (address < 0 || address > kLastAddress) {
        return false;
    }
    // Example: address 20000 is in bank 2 (20000 / 8192), at offset 3616.
    return selectBank(access == EepromAccess::Read ? kReadMode : kWriteMode, address / kBankSize);
}

bool ReadSlaveId() {
    return FamilyQuery(kReportSlaveId, 0, 0);
}

bool LeggoDev_Eeprom(int32_t address, bool select) {
    // Cleared before any check, so every failure path leaves 0.
    PagedMemoryValue = 0;
    if (address < 0 || address > kLastAddress) {
        return false;
    }
    if (select && !SelectEepromBankOf(address, EepromAccess::Read)) {
        return false;
    }
    const int32_t offset = address % kBankSize;
    if (!FamilyQuery(kReadInput, kDataWindow + offset, 1)) {
        return false;
    }
    // The byte is taken from the read's reply, at word position 3.
    PagedMemoryValue = RxWord(3);
    return true;
}

bool ScrivoDev_Eeprom(int32_t address, int16_t value, bool select) {
    if (address < 0 || address > kLastAddress) {
        return false;
    }
    if (select && !SelectEepromBankOf(address, EepromAccess::Write)) {
        return false;
    }
    const int32_t offset = address % kBankSize;
    return FamilyQuery(kWriteRegister, kDataWindow + offset, value);
}

bool SelectEepromBank(uint8_t bank) {
    // The probe's answer is ignored; only the bank selection decides the result.
    static_cast<void>(ReadSlaveId());
    // Only an answer window that is open shows the caption; none is created for it.
    if (QWidget* answer = FindForm(QStringLiteral("frmMdmWait"))) {
        answer->setWindowTitle(QStringLiteral("Read Eeprom..."));
    }
    const bool selected = selectBank(kWriteMode, bank);
    // Pumps pending events, so the caption change and any queued work are handled before the
    // caller's transfer starts.
    eventPump().processEvents();
    return selected;
}

}  // namespace pelm
