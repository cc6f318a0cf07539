#include "base/JobFailure.h"

#include "base/DebugLog.h"
#include "base/DeviceJob.h"

namespace pelm {

bool JobFailureToTell() {
    return !DeviceJob::EndAsked();
}

void TellJobFailure(const QString& text, const QString& title, PromptIcon icon) {
    if (!JobFailureToTell()) {
        WriteLog(QStringLiteral("[job ended] ") + text);
        return;
    }
    prompts().message(text, title, icon);
}

}  // namespace pelm
