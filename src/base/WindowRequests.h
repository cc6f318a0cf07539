#pragma once

#include <functional>
#include <utility>

class QWidget;

namespace pelm {

// A request that a window posts (a flag, a value or a key of the records the main loop serves)
// belongs to that window: closing the window (hidden, not only minimised, or deleted) drops it,
// whatever path posted it. The dispatchers take a request with TakeRequest before they serve it,
// so that the same request posted while it is served waits for the next pass.
namespace window_requests {
void Remember(const void* field, QWidget* window, std::function<void()> drop);
// As Remember, for a field that holds requests of several windows (a queue): the records of the
// other windows stay, and the window's drop takes out only its own entries.
void RememberShared(const void* field, QWidget* window, std::function<void()> drop);
void Forget(const void* field);
[[nodiscard]] QWidget* Owner(const void* field);
}  // namespace window_requests

// The window the request in the field was posted for; nullptr when none.
template <typename Field>
[[nodiscard]] QWidget* RequestOwner(const Field& field) {
    return window_requests::Owner(&field);
}

// Posts the value into the field for the window (its top-level window). A window of nullptr
// posts for no window: the request then outlives any window that posted it before.
template <typename Field, typename Value>
void PostFor(QWidget* window, Field& field, Value value) {
    field = static_cast<Field>(std::move(value));
    if (window == nullptr) {
        window_requests::Forget(&field);
        return;
    }
    window_requests::Remember(&field, window, [&field] { field = Field{}; });
}

// Takes the request out of its field, which is empty afterwards and belongs to no window.
template <typename Field>
[[nodiscard]] Field TakeRequest(Field& field) {
    window_requests::Forget(&field);
    return std::exchange(field, Field{});
}

}  // namespace pelm
