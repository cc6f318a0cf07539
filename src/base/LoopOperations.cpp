/*
 * Keeps the table that loopOps returns: one installed by setLoopOps wins over the real one, which
 * setRealLoopOps fills.
 */
#include "base/LoopOperations.h"

#include <utility>

namespace pelm {
namespace {

LoopOperations* installed = nullptr;

LoopOperations& realOps() {
    static LoopOperations real;
    return real;
}

}  // namespace

LoopOperations& loopOps() {
    return installed != nullptr ? *installed : realOps();
}

bool LastRequestRefused() {
    const LoopOperations& ops = loopOps();
    // An unset entry counts as no refusal, so a table bound without it never calls an empty
    // function.
    return ops.LastQueryRefused && ops.LastQueryRefused();
}

bool LastRequestAcknowledged() {
    const LoopOperations& ops = loopOps();
    return ops.LastQueryAcknowledged && ops.LastQueryAcknowledged();
}

void setLoopOps(LoopOperations* replacement) {
    installed = replacement;
}

void setRealLoopOps(LoopOperations real) {
    realOps() = std::move(real);
}

}  // namespace pelm
