#include "base/TellOnce.h"

#include <QCoreApplication>
#include <QStringList>

#include "base/DebugLog.h"
#include "base/Prompts.h"

namespace pelm {

void TellOnce(const QString& logTag, const QString& text) {
    // The last few, so that a long session with ever other faults keeps no growing list.
    constexpr qsizetype kRemembered = 16;
    static QStringList told;
    WriteLog(logTag + QLatin1Char(' ') + text);
    if (told.contains(text)) {
        return;
    }
    if (told.size() >= kRemembered) {
        told.removeFirst();
    }
    told << text;
    prompts().message(text, QCoreApplication::applicationName(), PromptIcon::Warning);
}

}  // namespace pelm
