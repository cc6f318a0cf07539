#pragma once

#include <QString>

#include "base/Prompts.h"

namespace pelm {

// What the program's end has to tell (a failed save, words left unwritten, inputs not kept, an
// export's outcome) goes only to the debug log while a session's end is under way or no answer can
// come: a box would wait for an answer the session does not wait for, and hold the way out until
// the kill that follows loses what it still keeps. What is kept for the next start (the waiting
// samples, a settings file refused) is shown by that start.
[[nodiscard]] bool EndToldInLogOnly();

// Tells text in a box with the title and icon; where EndToldInLogOnly, writes it to the debug
// log behind the tag instead.
void TellOrLogAtEnd(const QString& tag, const QString& text, const QString& title, PromptIcon icon);

}  // namespace pelm
