#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "state/ControllerIdentity.h"

class QWidget;

namespace pelm {

// A request that a window posts (a flag, a value or a key of the records the main loop serves)
// belongs to that window: closing the window (hidden, not only minimised, or deleted) drops it,
// whatever path posted it. The dispatchers take a request with TakeRequest before they serve it,
// so that the same request posted while it is served waits for the next pass.
//
// A request is also asked for one controller, which it records: the dispatchers serve it only
// while that controller is current, so that a pick of another controller (or a switch of link)
// that comes between the request and its turn does not send it to the controller picked.
namespace window_requests {
// An order of 0 takes the next number; another keeps the place of what the request was asked
// with (a command word posted earlier, served now).
void Remember(const void* field, QWidget* window, const std::optional<AskedController>& asked,
              std::function<void()> drop, uint64_t order = 0);
// As Remember, for a field that holds requests of several windows (a queue): the records of the
// other windows stay, and the window's drop takes out only its own entries. The entries record
// the controller each was asked for themselves.
void RememberShared(const void* field, QWidget* window, std::function<void()> drop);
void Forget(const void* field);
// The window of the request in the field stays frozen until the request is taken or dropped.
void FreezeUntilTaken(const void* field);
// Every record goes, with no drop run: the request fields are cleared together with it (a fresh
// set of shared records).
void ForgetAll();
[[nodiscard]] QWidget* Owner(const void* field);
// Whether the window asks its reads again on its own (a timer it runs), so that one of them
// dropped at a pick needs no word to the operator: the next asks for the controller current then.
void SetPollsOnItsOwn(QWidget* window, bool polls);
[[nodiscard]] bool PollsOnItsOwn(const QWidget* window);
// Whether the window that posted the request polled on its own as it posted it: a poll, not a
// read the operator asked, whatever the window does by the time it is served.
[[nodiscard]] bool PostedWhilePolling(const void* field);
[[nodiscard]] std::optional<AskedController> AskedFor(const void* field);
[[nodiscard]] uint64_t PostedOrder(const void* field);
// Marks the request in the field as raised by the program itself, not asked by the operator.
void MarkRaisedByProgram(const void* field);
[[nodiscard]] bool RaisedByProgram(const void* field);
// The number of the request posted last: what is posted from now on takes a greater one.
[[nodiscard]] uint64_t LastPostedOrder();
// True when the operator has asked nothing since the place given: what a window's timer posted
// meanwhile (PostPoll) is no ask of his. The same word chosen again with nothing asked between is
// a second click of the first, not a word of its own.
[[nodiscard]] bool NothingAskedSince(uint64_t place);
// While one lives, what is posted is a window's own poll (its timer's reads), not the operator's.
class PollPosting {
  public:
    PollPosting();
    ~PollPosting();
    PollPosting(const PollPosting&) = delete;
    PollPosting& operator=(const PollPosting&) = delete;
};
// Takes the next place in the order asked for work that is not a request in a field (a word run
// as a device job), so that it is served in its place among the requests posted around it.
[[nodiscard]] uint64_t TakeOrder();
}  // namespace window_requests

// The window the request in the field was posted for; nullptr when none.
template <typename Field>
[[nodiscard]] QWidget* RequestOwner(const Field& field) {
    return window_requests::Owner(&field);
}

// The controller the request in the field was asked for; none when the program raised it itself.
template <typename Field>
[[nodiscard]] std::optional<AskedController> RequestAskedFor(const Field& field) {
    return window_requests::AskedFor(&field);
}

// When the request in the field was posted, as a number that grows with each request posted;
// 0 when the program raised it itself without posting it.
template <typename Field>
[[nodiscard]] uint64_t RequestPostedOrder(const Field& field) {
    return window_requests::PostedOrder(&field);
}

// Whether the request in the field is one the program raised itself (no operator asked it).
template <typename Field>
[[nodiscard]] bool RequestRaisedByProgram(const Field& field) {
    return window_requests::RaisedByProgram(&field);
}

// Posts the value into the field for the window (its top-level window), asked for the controller
// given (none: for whichever controller is current when it is served). A window of nullptr posts
// for no window: the request then outlives any window that posted it before. A request that a
// command word raises as it is served takes the word's place in the order asked (order); 0 posts it
// as asked now.
template <typename Field, typename Value>
void PostAsked(QWidget* window, Field& field, Value value,
               const std::optional<AskedController>& asked, uint64_t order = 0) {
    field = static_cast<Field>(std::move(value));
    window_requests::Remember(
        &field, window, asked, [&field] { field = Field{}; }, order);
}

// A write the program raises itself (the bank test's mode, restart and restore): as PostAsked.
// Taken while the program is off line it waits for going on line to its controller, rather than
// being dropped and told as a command the operator has to give again: he never gave it.
template <typename Field, typename Value>
void PostRaisedByProgram(QWidget* window, Field& field, Value value,
                         const std::optional<AskedController>& asked, uint64_t order = 0) {
    PostAsked(window, field, std::move(value), asked, order);
    window_requests::MarkRaisedByProgram(&field);
}

// A window's request: asked for the controller current now, the one the window shows, whatever
// the instrument list has picked since.
template <typename Field, typename Value>
void PostFor(QWidget* window, Field& field, Value value) {
    PostAsked(window, field, std::move(value), CurrentControllerAsked());
}

// A read a window's timer asks on its own: as PostFor, but no ask of the operator's, so that it
// does not part two clicks of the same word.
template <typename Field, typename Value>
void PostPoll(QWidget* window, Field& field, Value value) {
    const window_requests::PollPosting poll;
    PostFor(window, field, std::move(value));
}

// A window's write (or setup job that writes): as PostFor, and the window stays frozen until the
// dispatcher takes the request, so that what the write sends and reads back is what the window
// held at the click. The served work freezes the window again while it runs.
template <typename Field, typename Value>
void PostWriteFor(QWidget* window, Field& field, Value value) {
    PostFor(window, field, std::move(value));
    window_requests::FreezeUntilTaken(&field);
}

// A request of the main window (its menus, toolbar and controls): of no window, asked for the
// controller picked last in the instrument list.
template <typename Field, typename Value>
void PostForPicked(Field& field, Value value) {
    PostAsked(nullptr, field, std::move(value), ControllerAskedFor());
}

// Takes the request out of its field, which is empty afterwards and belongs to no window.
template <typename Field>
[[nodiscard]] Field TakeRequest(Field& field) {
    window_requests::Forget(&field);
    return std::exchange(field, Field{});
}

// Drops the request in the field with its record (window, controller, order), as TakeRequest
// does: a flag cleared by plain assignment would leave them to a request posted later.
template <typename Field>
void DropRequest(Field& field) {
    static_cast<void>(TakeRequest(field));
}

}  // namespace pelm
