#include "modem/DeviceText.h"

#include <QByteArray>

#include <algorithm>

#include "base/Cp1252.h"

namespace pelm {

bool IsErased(std::span<const uint8_t> bytes) {
    return !bytes.empty() && std::ranges::all_of(bytes, [](uint8_t b) { return b == 0xFF; });
}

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
