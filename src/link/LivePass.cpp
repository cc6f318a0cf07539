#include "link/LivePass.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "base/DebugLog.h"
#include "link/ModBusQuery.h"
#include "link/ReplyLedger.h"

namespace pelm {
namespace {

struct Taking {
    uint64_t reply = 0;
    QString what;
    std::function<void()> unknown;
};

// The takings of each open pass, innermost last; the program's one thread opens them in turn.
std::vector<std::vector<Taking>>& openPasses() {
    static std::vector<std::vector<Taking>> passes;
    return passes;
}

}  // namespace

LivePass::LivePass(QString name) : name_(std::move(name)), depth_(openPasses().size()) {
    openPasses().emplace_back();
}

LivePass::~LivePass() {
    // Every way out of the pass judges what it took, so that a reader's early return cannot let
    // a value of another request's answer stand; a commit made before leaves nothing to judge.
    // Only a pass the program's end cut short drops its takings unjudged.
    if (!abandoned_) {
        static_cast<void>(commit());
    }
    openPasses().resize(depth_);
}

int LivePass::commit() {
    auto& passes = openPasses();
    if (passes.size() != depth_ + 1) {
        return 0;
    }
    // A pass that took nothing has nothing to make unknown: the look would only cost a system
    // call at every 20 ms pass of the loop. Bytes that came meanwhile are found all the same,
    // before the next request goes.
    if (passes.back().empty()) {
        return 0;
    }
    LookAfterReplies();
    // Taken out first: what an unknown action reads again is noted afresh.
    std::vector<Taking> takings = std::exchange(passes.back(), {});
    int voided = 0;
    const uint64_t unproven = LastReplyNumber();
    for (Taking& taking : takings) {
        if (!ReplyVoid(taking.reply)) {
            // Its answer is the last one: only the next request can still prove it, when the
            // value already stands where this pass put it.
            if (taking.reply == unproven) {
                NoteLastReplyInUse();
            }
            continue;
        }
        ++voided;
        WriteLog(name_ + QStringLiteral(" the reply for ") + taking.what +
                 QStringLiteral(" was out of step: it is unknown in this pass"));
        if (taking.unknown) {
            taking.unknown();
        }
    }
    return voided;
}

void LivePass::abandon() {
    abandoned_ = true;
}

void NoteTaking(QString what, std::function<void()> unknown) {
    auto& passes = openPasses();
    const uint64_t reply = LastReplyNumber();
    if (passes.empty() || reply == 0) {
        return;
    }
    passes.back().push_back(Taking{reply, std::move(what), std::move(unknown)});
    NoteValueTaken();
}

bool LivePassUnderWay() {
    return !openPasses().empty();
}

}  // namespace pelm
