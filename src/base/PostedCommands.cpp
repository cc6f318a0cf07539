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
        r.StepsEarlier.append({true, TakeRequest(r.StepIn)});
    }
    if (r.StepOut != 0) {
        r.StepsEarlier.append({false, TakeRequest(r.StepOut)});
    }
    (in ? r.StepIn : r.StepOut) = step;
}

void PostReset(QWidget* window, const QString& word) {
    PendingRequestsRecord& r = PendingRequests;
    if (!r.ResetCommand.isEmpty()) {
        QWidget* owner = RequestOwner(r.ResetCommand);
        r.ResetsEarlier.append({TakeRequest(r.ResetCommand), owner});
        if (owner != nullptr) {
            window_requests::RememberShared(&r.ResetsEarlier, owner, [owner] {
                PendingRequests.ResetsEarlier.removeIf(
                    [owner](const EarlierReset& e) { return e.window == owner; });
            });
        }
    }
    PostFor(window, r.ResetCommand, word);
}

QString TakeNextReset() {
    PendingRequestsRecord& r = PendingRequests;
    if (r.ResetsEarlier.isEmpty()) {
        return TakeRequest(r.ResetCommand);
    }
    const QString word = r.ResetsEarlier.takeFirst().word;
    if (r.ResetsEarlier.isEmpty()) {
        window_requests::Forget(&r.ResetsEarlier);
    }
    return word;
}

}  // namespace pelm
