#pragma once

#include <QString>

namespace pelm {

// Texts for the operator that this floor composes (why a file was refused, ...). They live in
// the translations database, a floor above; it hands its lookup down here when it opens. Before
// that (start-up reads the customisation files before the database is open) or for an id
// without a text, the English text given beside the id stands.

using TextLookup = QString (*)(int id);

// The lookup of the current language; nullptr when the database is closed.
void SetLowerTextLookup(TextLookup lookup);

// The text of the id in the current language, else english.
[[nodiscard]] QString LowerText(int id, const char* english);

}  // namespace pelm
