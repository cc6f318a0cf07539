#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "link/LivePass.h"

namespace pelm {

// Reads again, in one pass of their own, the items whose first read a pass voided (their answers
// proved another request's); the link waits until it has fallen quiet before the first request.
// read(item, voided) reads item as the first read did and notes each value it takes
// (TookFromLastAnswer) with an action that puts back what the value held and calls voided().
// Answers the items left unread: the one whose read failed and every one after it, and every one
// proven out of step again. A read that loses a second time fails: it never keeps a value of
// another request, and the peer that keeps sending out of step is not read for ever.
template <typename Item, typename Read>
[[nodiscard]] std::vector<Item> ReadAgainOnce(const QString& name, const std::vector<Item>& items,
                                              Read&& read) {
    std::vector<Item> unread;
    if (items.empty()) {
        return unread;
    }
    LivePass pass(name);
    auto next = items.begin();
    for (; next != items.end(); ++next) {
        const Item item = *next;
        const std::function<void()> voided = [&unread, item] { unread.push_back(item); };
        if (!read(item, voided)) {
            break;
        }
    }
    unread.insert(unread.end(), next, items.end());
    // What was taken before a failure is judged all the same.
    static_cast<void>(pass.commit());
    return unread;
}

}  // namespace pelm
