#include "base/NestedWait.h"

namespace pelm {
namespace {

int depth = 0;
WaitKind innermost = WaitKind::Work;

}  // namespace

NestedWait::NestedWait(WaitKind kind) : previous_(innermost) {
    ++depth;
    innermost = kind;
}

NestedWait::~NestedWait() {
    --depth;
    innermost = previous_;
}

bool InsideWait() {
    return depth > 0;
}

int WaitDepth() {
    return depth;
}

WaitKind InnermostWait() {
    return innermost;
}

}  // namespace pelm
