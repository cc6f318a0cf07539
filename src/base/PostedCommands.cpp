#include "base/PostedCommands.h"

#include <QWidget>

#include "base/WindowRequests.h"
#include "state/PendingRequests.h"

namespace pelm {
namespace {

// Moves the pending word, with its window and controller, behind the words posted before it.
void QueuePending(QString& pending, QList<PostedWord>& earlier) {
    if (pending.isEmpty()) {
        return;
    }
    QWidget* owner = RequestOwner(pending);
    const std::optional<AskedController> asked = RequestAskedFor(pending);
    earlier.append({TakeRequest(pending), owner, asked});
    if (owner != nullptr) {
        window_requests::RememberShared(&earlier, owner, [&earlier, owner] {
            earlier.removeIf([owner](const PostedWord& e) { return e.window == owner; });
        });
    }
}

// The word posted earliest, taken out with its window and controller; an empty word when none.
PostedWord TakeNextWord(QString& pending, QList<PostedWord>& earlier) {
    if (earlier.isEmpty()) {
        QWidget* owner = RequestOwner(pending);
        const std::optional<AskedController> asked = RequestAskedFor(pending);
        return {TakeRequest(pending), owner, asked};
    }
    PostedWord first = earlier.takeFirst();
    if (earlier.isEmpty()) {
        window_requests::Forget(&earlier);
    }
    return first;
}

// A command word asked for the controller given, or raised by the program itself (none).
void PostCommandWordAsked(const QString& word, const std::optional<AskedController>& asked) {
    PendingRequestsRecord& r = PendingRequests;
    // The same word chosen again, for the same controller, before it is served is one command.
    if (r.ToolbarCommand == word && RequestAskedFor(r.ToolbarCommand) == asked) {
        return;
    }
    QueuePending(r.ToolbarCommand, r.CommandsEarlier);
    if (asked) {
        PostAsked(nullptr, r.ToolbarCommand, word, *asked);
        return;
    }
    r.ToolbarCommand = word;
    window_requests::Forget(&r.ToolbarCommand);
}

}  // namespace

void PostStepSwitch(bool in, int16_t step) {
    PendingRequestsRecord& r = PendingRequests;
    // At most one of the two is pending when the switches come this way; the in first otherwise,
    // as the dispatcher serves them.
    if (r.StepIn != 0) {
        const std::optional<AskedController> asked = RequestAskedFor(r.StepIn);
        r.StepsEarlier.append({true, TakeRequest(r.StepIn), asked});
    }
    if (r.StepOut != 0) {
        const std::optional<AskedController> asked = RequestAskedFor(r.StepOut);
        r.StepsEarlier.append({false, TakeRequest(r.StepOut), asked});
    }
    PostForPicked(in ? r.StepIn : r.StepOut, step);
}

void PostReset(QWidget* window, const QString& word) {
    PendingRequestsRecord& r = PendingRequests;
    QueuePending(r.ResetCommand, r.ResetsEarlier);
    if (window == nullptr) {
        PostForPicked(r.ResetCommand, word);
        return;
    }
    PostFor(window, r.ResetCommand, word);
}

PostedWord TakeNextReset() {
    return TakeNextWord(PendingRequests.ResetCommand, PendingRequests.ResetsEarlier);
}

void PostCommandWord(const QString& word) {
    PostCommandWordAsked(word, ControllerAskedFor());
}

void PostProgramCommandWord(const QString& word) {
    PostCommandWordAsked(word, std::nullopt);
}

PostedWord TakeNextCommandWord() {
    return TakeNextWord(PendingRequests.ToolbarCommand, PendingRequests.CommandsEarlier);
}

QString NextCommandWord() {
    const PendingRequestsRecord& r = PendingRequests;
    return r.CommandsEarlier.isEmpty() ? r.ToolbarCommand : r.CommandsEarlier.first().word;
}

}  // namespace pelm
