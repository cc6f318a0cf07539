#pragma once

#include <QString>

namespace pelm {

// The toolkit's own captions (message-box buttons, the open, save and printer dialogs) in the
// program's language. The toolkit's translation of the language is read from folder (Debian's
// qt6-translations-l10n puts it in the toolkit's translations folder); beneath it our own texts
// give the captions pelm's dialogs show, so that they are in the language even where that
// translation is missing. Language 1 (English) or any other column outside 2 to 5 removes both.
void InstallToolkitTexts(int language, const QString& folder);

// The same from the toolkit's translations folder.
void InstallToolkitTexts(int language);

}  // namespace pelm
