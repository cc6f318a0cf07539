#include "base/JobFailure.h"

#include "base/DebugLog.h"
#include "base/DeviceJob.h"
#include "base/OperatorWaits.h"

namespace pelm {

bool JobFailureToTell() {
    // A write that goes whole hides the end asked from its job: a session that insists on its end
    // is still no one to read a box.
    return !DeviceJob::EndAsked() && !NoAnswerCanCome();
}

void TellJobFailure(const QString& text, const QString& title, PromptIcon icon) {
    if (!JobFailureToTell()) {
        WriteLog(QStringLiteral("[job ended] ") + text);
        return;
    }
    prompts().message(text, title, icon);
}

}  // namespace pelm
