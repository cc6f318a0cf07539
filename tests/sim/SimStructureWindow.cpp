/*
 * Serves a structure tree as register reads, for the menu and parameter that the ParameterWindow
 * currently selects. Counts, menu shape, submenu names, a 22-byte descriptor, list ids and padded
 * texts are encoded into big-endian 16-bit words. The text table comes out one entry per read of
 * the entry register. A write to the pointer register sets which entry that is, and each entry
 * read moves it on. Past the last entry there is one end-marker entry, then blank entries.
 * seedStructureDefaults copies a family's tree defaults into a parameter window.
 */
#include "sim/SimStructureWindow.h"

namespace pelm::sim {

namespace {

constexpr quint16 kDescriptor = 0x5200;
constexpr quint16 kListIds = 0x5300;
constexpr quint16 kTextArea = 0x5400;
constexpr quint16 kTextEntry = 0x5500;
constexpr quint16 kMenuCount = 0x5600;
constexpr quint16 kMenuShape = 0x5640;
constexpr quint16 kMenuTextId = 0x5680;
constexpr quint16 kTextPointer = 0x56C0;
constexpr quint16 kSubmenuName = 0x5700;
constexpr int kEntryWidth = 20;
constexpr int kShortWidth = 10;
const QByteArray kTableEnd = "- TAppo taPPO TaPpO-";

// Always exactly width bytes: longer text is cut and shorter text is space-padded, so "ABC" at
// width 6 gives "ABC   ".
QByteArray padded(const QByteArray& text, int width) {
    return text.left(width).leftJustified(width, ' ');
}

// count registers of the bytes from register offset `first`, blank beyond their end.
QList<quint16> wordsOf(const QByteArray& bytes, int first, int count) {
    QList<quint16> words;
    for (int i = 0; i < count; ++i) {
        // Register i takes byte 2*(first+i) as its high byte. For example, bytes "AB" with first 0
        // and count 2 give 0x4142, then 0x2020 from the blank padding.
        const int at = 2 * (first + i);
        const auto hi = static_cast<quint8>(at < bytes.size() ? bytes[at] : ' ');
        const auto lo = static_cast<quint8>(at + 1 < bytes.size() ? bytes[at + 1] : ' ');
        words.append(static_cast<quint16>((hi << 8) | lo));
    }
    return words;
}

// Big-endian, through a 32-bit cast, so a negative value comes out in two's complement: -1 gives
// FF FF FF FF.
void append32(QByteArray& b, qint64 v) {
    const auto u = static_cast<quint32>(v);
    b.append(static_cast<char>(u >> 24));
    b.append(static_cast<char>((u >> 16) & 0xFF));
    b.append(static_cast<char>((u >> 8) & 0xFF));
    b.append(static_cast<char>(u & 0xFF));
}

void append16(QByteArray& b, int v) {
    b.append(static_cast<char>((v >> 8) & 0xFF));
    b.append(static_cast<char>(v & 0xFF));
}

// The layout is 3 x 4 + 3 x 2 + 4 x 1 = 22 bytes, or 11 registers. This matches the 22 zero bytes
// that read() serves when no parameter is selected.
QByteArray descriptor(const SimStructParam& p) {
    QByteArray b;
    append32(b, p.min);
    append32(b, p.max);
    append32(b, p.defaultValue);
    append16(b, p.type);
    append16(b, p.textId);
    append16(b, p.unit);
    b.append(static_cast<char>(p.flags));
    b.append(static_cast<char>(p.access));
    b.append(static_cast<char>(p.spareByte));
    b.append(static_cast<char>(p.decimals));
    return b;
}

// Types 25, 26 and 27 give one default-text field of 6, 16 or 20 bytes. Any other type lists its
// short items back to back in 10-byte fields, so item k starts at register 5k; with no items the
// area is empty and reads blank.
QByteArray textArea(const SimStructParam& p) {
    switch (p.type) {
        case 25:
            return padded(p.defaultText, 6);
        case 26:
            return padded(p.defaultText, 16);
        case 27:
            return padded(p.defaultText, 20);
        default:
            break;
    }
    QByteArray area;
    for (const QByteArray& item : p.shortItems) {
        area += padded(item, kShortWidth);
    }
    return area;
}

// One register per item id, keeping the low 16 bits of each.
QByteArray listIds(const SimStructParam& p) {
    QByteArray b;
    for (const int id : p.itemIds) {
        append16(b, id);
    }
    return b;
}

}  // namespace

// Linear search that returns the first matching menu, or nullptr so that callers fall back to
// zeros.
const SimStructMenu* SimStructure::menu(int m) const {
    for (const SimStructMenu& entry : menus) {
        if (entry.menu == m) {
            return &entry;
        }
    }
    return nullptr;
}

// Matches all three numbers and returns the first hit, or nullptr.
const SimStructParam* SimStructure::parameter(int m, int s, int p) const {
    for (const SimStructParam& entry : parameters) {
        if (entry.menu == m && entry.submenu == s && entry.parameter == p) {
            return &entry;
        }
    }
    return nullptr;
}

// Only a Tarv gets a tree. Any other family reads nothing and refuses writes until serve() hands
// it one.
StructureWindow::StructureWindow(Family family)
    : structure_(family == Family::Tarv ? &tarvStructure() : nullptr) {}

std::optional<QList<quint16>> StructureWindow::read(quint16 reg, int count,
                                                    const ParameterWindow& selection) {
    if (structure_ == nullptr) {
        return std::nullopt;
    }
    // Both lookups are made before the register is known. Either may be null, and each branch
    // below then answers zero or blanks instead of failing.
    const SimStructMenu* menu = structure_->menu(selection.menu());
    const SimStructParam* param =
        structure_->parameter(selection.menu(), selection.submenu(), selection.parameter());
    if (reg == kMenuCount) {
        return QList<quint16>{static_cast<quint16>(structure_->menus.size())};
    }
    if (reg == kMenuShape) {
        // Submenu count in the high byte, parameters per submenu in the low byte: 3 submenus of 12
        // parameters give 0x030C.
        const int shape = menu ? (menu->submenus << 8) | menu->paramsPerSubmenu : 0;
        return QList<quint16>{static_cast<quint16>(shape)};
    }
    if (reg == kMenuTextId) {
        return QList<quint16>{static_cast<quint16>(menu ? menu->textId : 0)};
    }
    if (reg == kSubmenuName) {
        const int s = selection.submenu();
        // Submenu numbers start at 1, so submenu s reads name s-1. A number of 0 or past the list
        // reads 10 blanks.
        const bool known = menu && s >= 1 && s <= static_cast<int>(menu->submenuNames.size());
        return wordsOf(padded(known ? menu->submenuNames[static_cast<size_t>(s - 1)] : "", 10), 0,
                       count);
    }
    if (reg == kDescriptor) {
        return wordsOf(param ? descriptor(*param) : QByteArray(22, '\0'), 0, count);
    }
    // The distance from the area's base is the first register index: a read at 0x5302 starts with
    // the third list id.
    if (reg >= kListIds && reg < kTextArea) {
        return wordsOf(param ? listIds(*param) : QByteArray(), reg - kListIds, count);
    }
    if (reg >= kTextArea && reg < kTextEntry) {
        return wordsOf(param ? textArea(*param) : QByteArray(), reg - kTextArea, count);
    }
    if (reg == kTextEntry) {
        // The count is ignored here; an entry read always returns 100 words and advances the
        // pointer.
        return textEntry();
    }
    return std::nullopt;
}

bool StructureWindow::write(quint16 reg, quint16 value) {
    // The text pointer is the only writable register here.
    if (structure_ == nullptr || reg != kTextPointer) {
        return false;
    }
    pointer_ = value;
    return true;
}

// Ten fields of 20 bytes make 200 bytes, which is 100 registers. When the pointer is below the
// entry count, the fields hold that entry's ten texts. When it equals the count, the first field
// holds the end marker and the rest are blank. Beyond that, every field is blank.
QList<quint16> StructureWindow::textEntry() {
    const int entries = static_cast<int>(structure_->texts.size());
    QByteArray entry;
    for (int k = 0; k < 10; ++k) {
        QByteArray text;
        if (pointer_ < entries) {
            text = structure_->texts[static_cast<size_t>(pointer_)][static_cast<size_t>(k)];
        } else if (pointer_ == entries && k == 0) {
            text = kTableEnd;
        }
        entry += padded(text, kEntryWidth);
    }
    ++pointer_;
    return wordsOf(entry, 0, 100);
}

// Pelm has no tree. Nesk is keyed by flat number and Tarv by tree parameter number; text types 25
// to 27 get their default text, all others their default value.
void seedStructureDefaults(Family family, ParameterWindow& window) {
    if (family == Family::Pelm) {
        return;
    }
    const bool nesk = family == Family::Nesk;
    const SimStructure& tree = nesk ? neskStructure() : tarvStructure();
    for (const SimStructParam& p : tree.parameters) {
        const int number = nesk ? p.flat : p.parameter;
        if (p.type == 25 || p.type == 26 || p.type == 27) {
            window.setText(p.menu, p.submenu, number, p.defaultText);
        } else {
            window.set(p.menu, p.submenu, number, p.defaultValue);
        }
    }
}

}  // namespace pelm::sim
