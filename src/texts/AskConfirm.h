#pragma once

#include <QString>

namespace pelm {

// Asks a Yes/No question (No the default) under the title text 501; the
// message is the text alone when plain, else the text + ": " + text 500.
// True when the operator answers Yes.
[[nodiscard]] bool AskConfirm(const QString& text, bool plain);

}  // namespace pelm
