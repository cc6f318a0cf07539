/*
 * Counts nested waits; an operator wait marks its depth in userDepth, which each wait's end
 * restores, so waits must end innermost first.
 */
#include "base/NestedWait.h"

namespace pelm {
namespace {

int depth = 0;
int userDepth = 0;

}  // namespace

NestedWait::NestedWait(WaitKind kind) : previousUserDepth_(userDepth) {
    ++depth;
    if (kind == WaitKind::User) {
        userDepth = depth;
    }
}

NestedWait::~NestedWait() {
    --depth;
    userDepth = previousUserDepth_;
}

bool InsideWait() {
    return depth > 0;
}

int WaitDepth() {
    return depth;
}

int OperatorWaitDepth() {
    return userDepth;
}

}  // namespace pelm
