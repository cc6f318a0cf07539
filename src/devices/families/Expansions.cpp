/*
 * Finds which expansion modules sit in the controller's slots and stores each slot's code and
 * display name in the family record. One register pair at 0x1A70 yields four code bytes. A Tarv
 * fills slots 1 to 4 from them in reverse order. A Nesk fills slot 1 from the last byte, and model
 * 14 reads a second pair at 0x1A72 for slot 2. Names come from a table keyed by code and by a mask
 * of the controllers that know the module, with separate names for the Fendra edition.
 */
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "base/DebugLog.h"
#include "devices/families/FamilyLink.h"
#include "devices/families/FamilyTurns.h"
#include "devices/families/GoingOnline.h"
#include "link/LivePass.h"
#include "link/ReadInStep.h"
#include "link/ReplyDecoders.h"
#include "state/CurrentDevice.h"
#include "texts/Texts.h"
#include "ui/main/AccessTables.h"

namespace pelm {
namespace {

constexpr int32_t kExpansions = 0x1A70;
constexpr int32_t kSecondNeskSlot = 0x1A72;
constexpr uint8_t kEmptySlot = 0xFF;
constexpr int kEmptySlotText = 2401;
constexpr int kSlots = 4;

// Which controllers know a module.
enum Support : uint8_t { Tarv = 1, Nesk14 = 2, OtherNesk = 4, All = 7, TarvNesk14 = 3 };

// support is a mask of Support bits. The Fendra names are used only in that edition, and a nullptr
// in either of them falls back to name.
struct Module {
    uint8_t code;
    const char* name;
    const char* fendraTarv;  // nullptr: the same name
    const char* fendraNesk;
    uint8_t support;
};

// A lookup takes the entry whose code matches and whose mask includes the controller's bit.
// Example: 0x61 on a Nesk other than model 14 gives 3 & 4 = 0, so it is shown as "[NOT SUP]".
constexpr std::array kModules{
    Module{0x01, "XL - RS 232", nullptr, nullptr, All},
    Module{0xC1, "XM - RS 485", "XM - COM 485", "XM - COM 485", All},
    Module{0xA1, "XK - USB", nullptr, nullptr, All},
    Module{0x61, "XN - ETH", nullptr, nullptr, TarvNesk14},
    Module{0x91, "XD/XG - OUT REL", "XD/XG - OUT 2NO", "XH - OUT 2NO", All},
    Module{0x89, "XH - OUT REL", "XH - OUT 3NO", "XH - OUT 3NO", All},
    Module{0x51, "XP - PROFIBUS", nullptr, nullptr, Tarv},
    Module{0x71, "XQ - GSM", nullptr, nullptr, Tarv},
    Module{0x23, "XC - 2IN 2SO", nullptr, nullptr, Tarv},
    Module{0x43, "XB - OUT 4SO", "XB - STA 4NO", "XB - STA 4NO", Tarv},
    Module{0x63, "XE - 2AN INP", nullptr, nullptr, Tarv},
    Module{0x83, "XA - 4IN", nullptr, nullptr, Tarv},
    Module{0xA3, "XF - 2AN OUT", nullptr, nullptr, Tarv},
    Module{0xB3, "XR - PRT HAR", "XR - MCP 5", "XR - MCP 5", Tarv},
};

uint8_t supportOf(uint8_t family, uint8_t model) {
    if (family == kTarvFamily) {
        return Tarv;
    }
    return model == 14 ? Nesk14 : OtherNesk;
}

// Code 0 with "?" marks a slot that could not be read, unlike 0xFF, which the device reports for
// an empty slot.
void storeUnread(FamilyData& d, int slot) {
    d.ExpansionCodes[static_cast<size_t>(slot)] = 0;
    d.ExpansionNames[static_cast<size_t>(slot)] = QStringLiteral("?");
}

void storeFailed(FamilyData& d) {
    for (int slot = 1; slot <= kSlots; ++slot) {
        storeUnread(d, slot);
    }
}

void store(FamilyData& d, int slot, uint8_t family, uint8_t model, uint8_t code) {
    d.ExpansionCodes[static_cast<size_t>(slot)] = code;
    d.ExpansionNames[static_cast<size_t>(slot)] = NomeEspansione(family, model, code);
}

// Data byte n (1-based) of the last reply.
uint8_t dataByte(int n) {
    return static_cast<uint8_t>(RxValore(2 + n, 0));
}

using SlotBytes = std::array<uint8_t, kSlots>;

// The four data bytes of an expansion register pair. The names stay in the family record long
// after the read, so the pair is read in a pass of its own: an answer proven another request's is
// read again once, the link quiet. Nothing when the read fails or is out of step twice.
std::optional<SlotBytes> readInStep(int32_t reg) {
    std::optional<SlotBytes> bytes;
    const bool stands = ReadInStep(
        QStringLiteral("[LeggoDev_Espansioni]"), [&](const std::function<void()>& voided) {
            // Cleared on each attempt, so a failed retry returns nothing from an earlier attempt.
            bytes.reset();
            if (!FamilyQuery(kReadInput, reg, 2)) {
                return false;
            }
            bytes = SlotBytes{dataByte(1), dataByte(2), dataByte(3), dataByte(4)};
            // If this answer later proves another request's, the bytes are dropped and the pass is
            // voided, so ReadInStep can read once more.
            TookFromLastAnswer(u"expansion register", reg, [&bytes, voided] {
                bytes.reset();
                voided();
            });
            return true;
        });
    if (!stands) {
        return std::nullopt;
    }
    // This can still be empty when the callback reset it.
    return bytes;
}

}  // namespace

QString NomeEspansione(uint8_t family, uint8_t model, uint8_t code) {
    // An empty slot shows text 2401 in upper case between brackets.
    if (code == kEmptySlot) {
        return QLatin1Char('[') + GetText(kEmptySlotText).toUpper() + QLatin1Char(']');
    }
    const uint8_t column = supportOf(family, model);
    for (const Module& m : kModules) {
        if (m.code != code || (m.support & column) == 0) {
            continue;
        }
        const char* fendra = family == kTarvFamily ? m.fendraTarv : m.fendraNesk;
        // Example: in the Fendra edition 0xC1 on a Tarv gives "XM - COM 485", while 0x01 has no
        // Fendra name and stays "XL - RS 232".
        return QLatin1String(IsFendraEdition() && fendra != nullptr ? fendra : m.name);
    }
    return QStringLiteral("[NOT SUP]");
}

void LeggoDev_Espansioni() {
    WriteLog(QStringLiteral("[LeggoDev_Espansioni]"));
    // The pair is read before the family is known. For another family the bytes are dropped and no
    // record is touched.
    const std::optional<SlotBytes> bytes = readInStep(kExpansions);
    const uint8_t family = CurrentDeviceType();
    if (family != kTarvFamily && family != kNeskFamily) {
        return;
    }
    FamilyData& d = FamilyRecord(family);
    if (!bytes) {
        storeFailed(d);
        return;
    }
    const uint8_t model = CurrentModelCode();
    if (family == kTarvFamily) {
        for (int slot = 1; slot <= kSlots; ++slot) {
            // Slot 1 takes the last byte: slot 1 reads index 3 and slot 4 reads index 0.
            store(d, slot, family, model, (*bytes)[static_cast<size_t>(kSlots - slot)]);
        }
        return;
    }
    // Only slot 1 is set here, and slots 2 to 4 keep what they held before.
    store(d, 1, family, model, (*bytes)[3]);
    if (model != 14) {
        return;
    }
    if (const std::optional<SlotBytes> second = readInStep(kSecondNeskSlot)) {
        // As for slot 1, only the fourth byte of the second pair is used.
        store(d, 2, family, model, (*second)[3]);
    } else {
        // Only slot 2 is marked unread; slot 1 keeps the name just read.
        storeUnread(d, 2);
    }
}

}  // namespace pelm
