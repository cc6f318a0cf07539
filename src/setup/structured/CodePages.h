#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace pelm {

// Names in the parameter tree are kept as the bytes that files and devices hold. Each
// structure language has its own code page: Polish and Czech 1250, Russian 1251, every
// other language 1252.

// The code page number of structure language k (0 to 9); 1252 for any other value.
[[nodiscard]] int CodePageOfLanguage(int language);

// The bytes of a name in language k as text.
[[nodiscard]] QString DecodeLanguageText(const QByteArray& bytes, int language);

// Text to the bytes of language k; a character the code page lacks becomes '?'.
[[nodiscard]] QByteArray EncodeLanguageText(const QString& text, int language);

}  // namespace pelm
