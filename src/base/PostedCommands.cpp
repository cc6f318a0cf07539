#include "base/PostedCommands.h"

#include <QWidget>

#include <algorithm>

#include "base/WindowRequests.h"
#include "state/PendingRequests.h"

namespace pelm {
namespace {

// The entries of the queue that a window posted go when that window closes.
template <typename Entry>
void RememberOwner(QList<Entry>& earlier, QWidget* owner) {
    if (owner == nullptr) {
        return;
    }
    window_requests::RememberShared(&earlier, owner, [&earlier, owner] {
        earlier.removeIf([owner](const Entry& e) { return e.window == owner; });
    });
}

// Takes the pending request out as an entry of its queue, with its window and controller, and
// when it was posted: it keeps its place in the order asked across every queue.
template <typename Entry, typename Value>
Entry TakeEntry(Value& pending) {
    QWidget* owner = RequestOwner(pending);
    const std::optional<AskedController> asked = RequestAskedFor(pending);
    const uint64_t order = RequestPostedOrder(pending);
    return {TakeRequest(pending), owner, asked, order};
}

// Moves the pending request, with its window and controller, behind those posted before it.
template <typename Value, typename Entry>
void QueuePending(Value& pending, QList<Entry>& earlier) {
    if (pending == Value{}) {
        return;
    }
    QWidget* owner = RequestOwner(pending);
    earlier.append(TakeEntry<Entry>(pending));
    RememberOwner(earlier, owner);
}

// The request posted earliest, taken out with its window and controller; an empty one when none.
template <typename Value, typename Entry>
Entry TakeNext(Value& pending, QList<Entry>& earlier) {
    if (earlier.isEmpty()) {
        return TakeEntry<Entry>(pending);
    }
    Entry first = earlier.takeFirst();
    if (earlier.isEmpty()) {
        window_requests::Forget(&earlier);
    }
    return first;
}

// A command word asked for the controller given, or raised by the program itself (none).
void PostCommandWordAsked(const QString& word, const std::optional<AskedController>& asked) {
    PendingRequestsRecord& r = PendingRequests;
    // The same word chosen again, for the same controller, before it is served is one command;
    // chosen again after anything else was asked, it is a command of its own, served after that.
    if (r.ToolbarCommand == word && RequestAskedFor(r.ToolbarCommand) == asked &&
        (!asked || window_requests::NothingAskedSince(RequestPostedOrder(r.ToolbarCommand)))) {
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
        const uint64_t order = RequestPostedOrder(r.StepIn);
        r.StepsEarlier.append({true, TakeRequest(r.StepIn), asked, order});
    }
    if (r.StepOut != 0) {
        const std::optional<AskedController> asked = RequestAskedFor(r.StepOut);
        const uint64_t order = RequestPostedOrder(r.StepOut);
        r.StepsEarlier.append({false, TakeRequest(r.StepOut), asked, order});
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
    return TakeNext(PendingRequests.ResetCommand, PendingRequests.ResetsEarlier);
}

void PostCommandWord(const QString& word) {
    PostCommandWordAsked(word, ControllerAskedFor());
}

void PostProgramCommandWord(const QString& word) {
    PostCommandWordAsked(word, std::nullopt);
}

QList<PostedWord> TakeCommandWordsIf(const std::function<bool(const PostedWord&)>& take) {
    PendingRequestsRecord& r = PendingRequests;
    QList<PostedWord> taken;
    QList<PostedWord> kept;
    for (const PostedWord& word : r.CommandsEarlier) {
        (take(word) ? taken : kept).append(word);
    }
    if (!taken.isEmpty()) {
        r.CommandsEarlier = kept;
        if (kept.isEmpty()) {
            window_requests::Forget(&r.CommandsEarlier);
        }
    }
    if (r.ToolbarCommand.isEmpty()) {
        return taken;
    }
    const PostedWord pending{r.ToolbarCommand, RequestOwner(r.ToolbarCommand),
                             RequestAskedFor(r.ToolbarCommand),
                             RequestPostedOrder(r.ToolbarCommand)};
    if (take(pending)) {
        DropRequest(r.ToolbarCommand);
        taken.append(pending);
    }
    return taken;
}

PostedWord TakeNextCommandWord() {
    return TakeNext(PendingRequests.ToolbarCommand, PendingRequests.CommandsEarlier);
}

QString NextCommandWord() {
    const PendingRequestsRecord& r = PendingRequests;
    return r.CommandsEarlier.isEmpty() ? r.ToolbarCommand : r.CommandsEarlier.first().word;
}

namespace {

// The controller the request that TakeNext takes was asked for.
template <typename Value, typename Entry>
std::optional<AskedController> NextAskedFor(const Value& pending, const QList<Entry>& earlier) {
    return earlier.isEmpty() ? RequestAskedFor(pending) : earlier.first().asked;
}

}  // namespace

std::optional<AskedController> NextCommandWordAskedFor() {
    return NextAskedFor(PendingRequests.ToolbarCommand, PendingRequests.CommandsEarlier);
}

std::optional<AskedController> NextResetAskedFor() {
    return NextAskedFor(PendingRequests.ResetCommand, PendingRequests.ResetsEarlier);
}

int FamilyFrontKeysWaiting() {
    const PendingRequestsRecord& r = PendingRequests;
    return static_cast<int>(r.FamilyFrontKeysEarlier.size()) + (r.FamilyFrontKey != 0 ? 1 : 0);
}

bool PostFamilyFrontKey(QWidget* window, uint8_t key) {
    if (FamilyFrontKeysWaiting() >= kMostFrontKeysWaiting) {
        return false;
    }
    PendingRequestsRecord& r = PendingRequests;
    QueuePending(r.FamilyFrontKey, r.FamilyFrontKeysEarlier);
    PostFor(window, r.FamilyFrontKey, key);
    return true;
}

uint8_t LastFamilyFrontKey() {
    const PendingRequestsRecord& r = PendingRequests;
    if (r.FamilyFrontKey != 0 || r.FamilyFrontKeysEarlier.isEmpty()) {
        return r.FamilyFrontKey;
    }
    return r.FamilyFrontKeysEarlier.last().key;
}

PostedKey TakeNextFamilyFrontKey() {
    return TakeNext(PendingRequests.FamilyFrontKey, PendingRequests.FamilyFrontKeysEarlier);
}

void PutBackFamilyFrontKey(QWidget* window, uint8_t key,
                           const std::optional<AskedController>& asked, uint64_t order) {
    PendingRequestsRecord& r = PendingRequests;
    if (FamilyFrontKeysWaiting() == 0) {
        PostAsked(window, r.FamilyFrontKey, key, asked ? *asked : CurrentControllerAsked(), order);
        return;
    }
    r.FamilyFrontKeysEarlier.prepend({key, window, asked, order});
    RememberOwner(r.FamilyFrontKeysEarlier, window);
}

bool DropPelmKeys() {
    PendingRequestsRecord& r = PendingRequests;
    const bool keys =
        r.FrontKey != 0 || std::any_of(r.FrontKeysEarlier.begin(), r.FrontKeysEarlier.end(),
                                       [](const PelmKeyWrite& w) { return w.write != 0; });
    DropRequest(r.FrontKeyRelease);
    DropRequest(r.FrontKey);
    DropRequest(r.FrontKeysEarlier);
    return keys;
}

}  // namespace pelm
