/*
 * Decodes values from the reply bytes in RxBuf, big-endian, with every read bounds-checked by
 * inside, so a value reaching past the buffer decodes as 0. RxValoreFormato picks
 * sign-and-magnitude or two's complement by instrument family, taken from InstrumentTable at
 * CurrentInstrument.Slot when no family is given. The formatted, signed and magnitude decoders
 * also set the shared RxFlagBits from the first byte. DividiWord splits a word into WordHigh and
 * WordLow.
 */
#include "link/ReplyDecoders.h"

#include <QByteArray>

#include <algorithm>

#include "base/Cp1252.h"
#include "base/TextHelpers.h"
#include "link/Crc16.h"
#include "link/LinkBuffers.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"

namespace pelm {
namespace {

// Bytes that a value of this kind occupies; 0 for an unknown kind.
int widthOf(int kind, bool byteAllowed) {
    switch (kind) {
        case 0:
            return byteAllowed ? 1 : 0;
        case 1:
            return 2;
        case 2:
            return 4;
        default:
            return 0;
    }
}

bool inside(int index, int width) {
    // Width 0 (an unknown kind) always fails, so such a value reads as 0.
    return width > 0 && index >= 0 && index + width <= kFrameBufferSize;
}

// The unsigned big-endian value of `width` bytes (at most 4) from index.
quint32 unsignedAt(int index, int width) {
    quint32 value = 0;
    for (int i = 0; i < width; ++i) {
        value = value << 8 | RxBuf[index + i];
    }
    return value;
}

int currentFamily() {
    const int slot = CurrentInstrument.Slot;
    // Slot 0 and slots past the table give family 0, which RxValoreFormato turns into 0.
    if (slot < 1 || slot >= static_cast<int>(InstrumentTable.size())) {
        return 0;
    }
    return InstrumentTable[slot].DeviceType;
}

// Magnitude after a sign-and-flags byte: 8 bits (kind 1) or 24 bits (kind 2).
// The flags are taken for every kind.
double flaggedMagnitude(int index, int kind) {
    if (!inside(index, 1)) {
        return 0;
    }
    // The flags are set before the width check, so RxFlagBits changes even when the magnitude then
    // reads as 0.
    RxFlagBits = RxBuf[index] & 0x7F;
    const int width = widthOf(kind, false);
    // The magnitude starts after the flags byte: kind 1 reads one byte at index + 1, kind 2 reads
    // three.
    return inside(index, width) ? unsignedAt(index + 1, width - 1) : 0;
}

bool signBitAt(int index) {
    return inside(index, 1) && (RxBuf[index] & 0x80) != 0;
}

}  // namespace

double RxValore(int index, int kind) {
    const int width = widthOf(kind, true);
    return inside(index, width) ? unsignedAt(index, width) : 0;
}

double RxValoreFormato(int index, int kind) {
    return RxValoreFormato(index, kind, currentFamily());
}

double RxValoreFormato(int index, int kind, int family) {
    if (family < 1 || family > 4) {
        return 0;
    }
    if (!inside(index, 1)) {
        return 0;
    }
    RxFlagBits = RxBuf[index] & 0x7F;
    const int width = widthOf(kind, false);
    if (!inside(index, width)) {
        return 0;
    }
    const bool negative = signBitAt(index);
    const quint32 raw = unsignedAt(index, width);
    if (family <= 2) {
        // Families 1 and 2: bit 7 is the sign and is masked out of the magnitude, so 0x8005 gives
        // -5.
        const double magnitude = raw & (width == 2 ? 0x7FFFU : 0x7FFFFFFFU);
        return negative ? -magnitude : magnitude;
    }
    // Families 3 and 4: two's complement, so 0xFFFE gives 65534 - 65536 = -2.
    return negative ? raw - (width == 2 ? 65536.0 : 4294967296.0) : raw;
}

double RxValoreSegnato(int index, int kind) {
    const double magnitude = flaggedMagnitude(index, kind);
    return signBitAt(index) ? -magnitude : magnitude;
}

double RxValoreModulo(int index, int kind) {
    return flaggedMagnitude(index, kind);
}

qint16 RxInt16(int index) {
    return inside(index, 2) ? static_cast<qint16>(RxBuf[index] << 8 | RxBuf[index + 1]) : 0;
}

qint32 RxWord(int index) {
    return inside(index, 2) ? RxBuf[index] << 8 | RxBuf[index + 1] : 0;
}

QString RxStringa(int start, int extra, bool trim) {
    const int first = std::max(start, 0);
    // The range is clamped to the buffer; when start + extra falls below the first index the loop
    // adds nothing and the text is empty.
    const int last = std::min(start + extra, kFrameBufferSize - 1);
    QByteArray bytes;
    for (int i = first; i <= last; ++i) {
        bytes.append(static_cast<char>(RxBuf[i]));
    }
    const QString text = fromCp1252(bytes);
    return trim ? TrimBlanks(text) : text;
}

void DividiWord(qint32 value) {
    WordHigh = Byte_Alto(value);
    WordLow = Byte_Basso(value);
}

}  // namespace pelm
