#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "state/Language.h"

namespace pelm {

// Texts by id. Every caption, tool tip and message of the program has a text
// id; the text of an id in each of the five languages is a row of the table
// Texts of the translations database (column 0 the id, columns 1 to 5 English,
// Italian, French, German and Spanish).

// Column of a language code: 1 "ENG", 2 "ITA", 3 "FRA", 4 "DEU", 5 "ESP"
// (exact, case-sensitive); 1 for any other text.
[[nodiscard]] int16_t NumeroLingua(const QString& code);

// Sets LanguageCode to code and LanguageIndex to its column, and puts the toolkit's own
// captions (message-box buttons, file and printer dialogs) in that language.
void SetLanguage(const QString& code);

// Reads every text of the translations database (opened read-only) into memory
// for the rest of the run, replacing those read before. False when the file
// cannot be opened or holds no table Texts; lookups then fail until a later
// open succeeds. Anything but a regular file in its place or its companions'
// ("-journal", "-wal", "-shm") is refused before SQLite sees it, with the
// reason in why when given.
[[nodiscard]] bool OpenTextDatabase(const QString& path, QString* why = nullptr);

// The translations database in the data folder ("translations.db").
[[nodiscard]] bool OpenTextDatabaseIn(const QString& dataFolder, QString* why = nullptr);

void CloseTextDatabase();

[[nodiscard]] bool TextDatabaseOpen();

// The text of the id in the given language column, with the first "PELM"
// replaced by the name of device type 1 (CustomSettings.FamilyName[1]). An id
// without a row, or an empty field, gives the empty text. nullopt when the
// lookup itself fails: no database open, a language outside 1 to 5.
[[nodiscard]] std::optional<QString> LookupText(int id, int language);

// The text of the id in the current language; the empty text when there is
// none or the lookup fails.
[[nodiscard]] QString GetText(int id);

// The same in the given language column (1 to 5).
[[nodiscard]] QString GetTextLang(int id, int language);

}  // namespace pelm
