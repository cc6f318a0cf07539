#pragma once

#include <QString>

#include <cstdint>

namespace pelm {

// The language in force: its three-letter code and its column (1 to 5) in the
// translations table. Set both together with SetLanguage.
inline QString LanguageCode = QStringLiteral("ENG");
inline int16_t LanguageIndex = 1;

}  // namespace pelm
