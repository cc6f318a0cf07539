/*
 * Builds the message from the text, adding ": " and text 500 unless plain, then asks it through
 * the shared prompts.
 */
#include "texts/AskConfirm.h"

#include "base/Prompts.h"
#include "texts/Texts.h"

namespace pelm {

bool AskConfirm(const QString& text, bool plain) {
    const QString message = plain ? text : text + QStringLiteral(": ") + GetText(500);
    return prompts().question(message, GetText(501));
}

}  // namespace pelm
