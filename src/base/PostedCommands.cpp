#include "base/PostedCommands.h"

#include <QWidget>

#include "base/WindowRequests.h"
#include "state/PendingRequests.h"

namespace pelm {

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
    if (!r.ResetCommand.isEmpty()) {
        QWidget* owner = RequestOwner(r.ResetCommand);
        const std::optional<AskedController> asked = RequestAskedFor(r.ResetCommand);
        r.ResetsEarlier.append({TakeRequest(r.ResetCommand), owner, asked});
        if (owner != nullptr) {
            window_requests::RememberShared(&r.ResetsEarlier, owner, [owner] {
                PendingRequests.ResetsEarlier.removeIf(
                    [owner](const EarlierReset& e) { return e.window == owner; });
            });
        }
    }
    if (window == nullptr) {
        PostForPicked(r.ResetCommand, word);
        return;
    }
    PostFor(window, r.ResetCommand, word);
}

EarlierReset TakeNextReset() {
    PendingRequestsRecord& r = PendingRequests;
    if (r.ResetsEarlier.isEmpty()) {
        QWidget* owner = RequestOwner(r.ResetCommand);
        const std::optional<AskedController> asked = RequestAskedFor(r.ResetCommand);
        return {TakeRequest(r.ResetCommand), owner, asked};
    }
    EarlierReset first = r.ResetsEarlier.takeFirst();
    if (r.ResetsEarlier.isEmpty()) {
        window_requests::Forget(&r.ResetsEarlier);
    }
    return first;
}

}  // namespace pelm
