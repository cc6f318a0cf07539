/*
 * Stores parameters in a hash whose key packs menu, submenu and parameter into one 64-bit number,
 * and keeps the selection that readValue and writeValue act on. Numbers and texts share one Value
 * record told apart by isText; a key never set reads as the number 0 with empty text.
 */
#include "sim/SimParameterWindow.h"

namespace pelm::sim {

namespace {

char byteOrBlank(const QByteArray& text, int i) {
    return i < text.size() ? text[i] : ' ';
}

}  // namespace

quint64 ParameterWindow::key(int menu, int submenu, int parameter) const {
    // Each part is masked to 16 bits, so parameter 65537 and parameter 1 share a key. Flat
    // numbering drops menu and submenu.
    const auto p = static_cast<quint64>(parameter & 0xFFFF);
    if (numbering_ == ParameterNumbering::Flat) {
        return p;
    }
    // Menu in bits 32 to 47, submenu in bits 16 to 31; example: menu 2, submenu 1, parameter 3
    // gives 0x0000000200010003.
    return (static_cast<quint64>(menu & 0xFFFF) << 32) |
           (static_cast<quint64>(submenu & 0xFFFF) << 16) | p;
}

void ParameterWindow::set(int menu, int submenu, int parameter, qint64 value) {
    // Replaces any earlier entry, text or number.
    values_.insert(key(menu, submenu, parameter), Value{value, {}, false});
}

void ParameterWindow::setText(int menu, int submenu, int parameter, const QByteArray& text) {
    values_.insert(key(menu, submenu, parameter), Value{0, text, true});
}

qint64 ParameterWindow::value(int menu, int submenu, int parameter) const {
    return values_.value(key(menu, submenu, parameter)).number;
}

QByteArray ParameterWindow::text(int menu, int submenu, int parameter) const {
    return values_.value(key(menu, submenu, parameter)).text;
}

void ParameterWindow::selectMenu(int menu) {
    menu_ = menu;
    submenu_ = 0;
    parameter_ = 1;
}

void ParameterWindow::selectSubmenu(int submenu) {
    submenu_ = submenu;
    parameter_ = 1;
}

void ParameterWindow::selectParameter(int parameter) {
    parameter_ = parameter;
}

QList<quint16> ParameterWindow::readValue(int count) {
    const Value v = values_.value(selectedKey());
    QList<quint16> words;
    words.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (v.isText) {
            const auto hi = static_cast<quint8>(byteOrBlank(v.text, 2 * i));
            const auto lo = static_cast<quint8>(byteOrBlank(v.text, 2 * i + 1));
            words.append(static_cast<quint16>((hi << 8) | lo));
            continue;
        }
        // High word first: with count 2 and number 0x12345678, shift 16 gives 0x1234 and shift 0
        // gives 0x5678. Shifting by 64 or more is not defined for qint64, so words beyond the
        // fourth from the end take the sign instead: 0xFFFF if negative, else 0.
        const int shift = 16 * (count - 1 - i);
        const qint64 part = shift < 64 ? (v.number >> shift) : (v.number < 0 ? -1 : 0);
        words.append(static_cast<quint16>(part & 0xFFFF));
    }
    // Advances within the same menu and submenu and wraps at 16 bits; writes do not advance.
    parameter_ = (parameter_ + 1) & 0xFFFF;
    return words;
}

void ParameterWindow::writeValue(const QList<quint16>& words) {
    Value v;
    // An empty list also takes the text branch and stores an empty text.
    if (words.size() == 1) {
        v.number = static_cast<qint16>(words[0]);
    } else if (words.size() == 2) {
        // Two words join high first and are read as signed 32 bits; example: {0xFFFF, 0xFFFE}
        // gives -2.
        v.number = static_cast<qint32>((static_cast<quint32>(words[0]) << 16) | words[1]);
    } else {
        v.isText = true;
        for (const quint16 w : words) {
            v.text.append(static_cast<char>(w >> 8));
            v.text.append(static_cast<char>(w & 0xFF));
        }
    }
    values_.insert(selectedKey(), v);
}

}  // namespace pelm::sim
