#include "core/EndBehindTheWayOut.h"

#include <cstdlib>
#include <utility>

#include "base/DebugLog.h"
#include "base/Prompts.h"

namespace pelm {
namespace {

// Nobody can answer once the display is gone: what the closing steps would tell goes to the debug
// log, and a question keeps what it asks about (No).
class NobodyAnswers final : public Prompts {
  public:
    void message(const QString& text, const QString& /*title*/, PromptIcon /*icon*/) override {
        WriteLog(QStringLiteral("[Exit] not shown: ") + text);
    }
    bool question(const QString& text, const QString& /*title*/) override {
        WriteLog(QStringLiteral("[Exit] not asked, kept: ") + text);
        return false;
    }
    PromptAnswer questionWithCancel(const QString& text, const QString& /*title*/) override {
        WriteLog(QStringLiteral("[Exit] not asked, kept: ") + text);
        return PromptAnswer::Cancel;
    }
    bool okCancel(const QString& text, const QString& /*title*/, PromptIcon /*icon*/) override {
        WriteLog(QStringLiteral("[Exit] not asked, kept: ") + text);
        return false;
    }
    void beep() override {}
};

// Made before main and gone only after the handler below, which may run as late as the end.
std::function<void()> keptSteps;

NobodyAnswers nobody;
bool armed = false;
bool wayOutTaken = false;
bool settingsLeft = false;

void onProcessEnd() {
    if (!std::exchange(armed, false) || !keptSteps) {
        return;
    }
    WriteLog(QStringLiteral(
        "[Exit] the process ends behind the way out (the display went): what needs no display "
        "is kept (the settings unless the way out has decided them, the windows' own files, the "
        "databases, the lock); nothing can be asked"));
    setPrompts(&nobody);
    keptSteps();
}

}  // namespace

void KeepWhatAnEndBehindTheWayOutWouldLose(std::function<void()> keep) {
    keptSteps = std::move(keep);
}

void CatchEndsBehindTheWayOutFromHere() {
    if (!keptSteps) {
        return;
    }
    // Each call adds a handler; the latest runs first and the others find nothing left to do.
    if (std::atexit(onProcessEnd) != 0) {
        WriteLog(QStringLiteral("[StartUp] an end behind the way out cannot be caught"));
        return;
    }
    armed = true;
}

void TheWayOutIsTaken() {
    wayOutTaken = true;
}

void TheWayOutLeavesTheSettings(bool leaves) {
    settingsLeft = leaves;
}

bool AnEndBehindTheWayOutWritesTheSettings() {
    return !wayOutTaken && !settingsLeft;
}

void TheClosingStepsAreDone() {
    armed = false;
}

}  // namespace pelm
