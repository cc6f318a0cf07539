#pragma once

#include <utility>

namespace pelm {

// Stores value in field and answers whether that changed what the field held. The main window's
// displays are written at every cycle on line, mostly with the values they already show: their
// setters repaint only on an answer of true, so that an unchanged value costs no paint.
template <typename T, typename U>
[[nodiscard]] bool StoreChanged(T& field, U&& value) {
    if (field == value) {
        return false;
    }
    field = std::forward<U>(value);
    return true;
}

}  // namespace pelm
