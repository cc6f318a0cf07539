/*
 * Turns a raw device text field into display text: an erased field gives empty text, and other
 * bytes are read as Windows-1252 with control codes blanked.
 */
#include "modem/DeviceText.h"

#include <QByteArray>

#include "base/Cp1252.h"

namespace pelm {

QString DeviceFieldText(std::span<const uint8_t> bytes) {
    if (IsErased(bytes)) {
        return {};
    }
    QByteArray text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const uint8_t b : bytes) {
        text.append(static_cast<char>(b < 32 ? ' ' : b));
    }
    return fromCp1252(text).trimmed();
}

}  // namespace pelm
