/*
 * Sends what the program's end tells to a box, or only to the debug log when a session is ending
 * or no answer can come.
 */
#include "base/EndTelling.h"

#include "base/DebugLog.h"
#include "base/OperatorWaits.h"
#include "base/SessionEndState.h"

namespace pelm {

bool EndToldInLogOnly() {
    return SessionEndUnderWay() || NoAnswerCanCome();
}

void TellOrLogAtEnd(const QString& tag, const QString& text, const QString& title,
                    PromptIcon icon) {
    if (EndToldInLogOnly()) {
        WriteLog(tag + QLatin1Char(' ') + text);
        return;
    }
    prompts().message(text, title, icon);
}

}  // namespace pelm
