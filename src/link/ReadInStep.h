#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "link/LivePass.h"
#include "link/ReadAgain.h"

namespace pelm {

// One read whose value is judged (or written back) as soon as it is taken, so it cannot wait for a
// later pass to find its answer void: it runs in a pass of its own, which looks at the link at its
// end. read(voided) reads as ReadAgainOnce's read does: it notes the value it takes
// (TookFromLastAnswer) with an action that puts back what the value held and calls voided(). A
// value proven another request's is read again once, when the link is quiet. True when the value
// stands: false when a read failed or the read again proved out of step too, and then the value
// holds what it held before.
template <typename Read>
[[nodiscard]] bool ReadInStep(const QString& name, Read&& read) {
    bool voided = false;
    {
        LivePass pass(name);
        const bool taken = read(std::function<void()>([&voided] { voided = true; }));
        static_cast<void>(pass.commit());
        if (!taken) {
            return false;
        }
    }
    if (!voided) {
        return true;
    }
    return ReadAgainOnce(
               name, std::vector<int>{0},
               [&read](int /*only*/, const std::function<void()>& again) { return read(again); })
        .empty();
}

}  // namespace pelm
