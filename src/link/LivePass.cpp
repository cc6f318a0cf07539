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

// The takings of the pass under way; one pass at a time (the program's one thread).
struct Pass {
    bool open = false;
    std::vector<Taking> takings;
};

Pass& pass() {
    static Pass instance;
    return instance;
}

}  // namespace

LivePass::LivePass(QString name) : name_(std::move(name)), outer_(!pass().open) {
    if (outer_) {
        pass().open = true;
        pass().takings.clear();
    }
}

LivePass::~LivePass() {
    // A pass cut short (the program's end) commits nothing: what it took goes with it.
    if (outer_) {
        pass().open = false;
        pass().takings.clear();
    }
}

int LivePass::commit() {
    if (!outer_) {
        return 0;
    }
    LookAfterReplies();
    // Taken out first: an unknown action that reads again (none should) notes nothing here.
    std::vector<Taking> takings = std::exchange(pass().takings, {});
    int voided = 0;
    for (Taking& taking : takings) {
        if (!ReplyVoid(taking.reply)) {
            continue;
        }
        ++voided;
        if (taking.unknown) {
            taking.unknown();
        }
        WriteLog(name_ + QStringLiteral(" the reply for ") + taking.what +
                 QStringLiteral(" was out of step: it is unknown in this pass"));
    }
    return voided;
}

void TookFromLastAnswer(const QString& what, std::function<void()> unknown) {
    Pass& p = pass();
    const uint64_t reply = LastReplyNumber();
    if (!p.open || reply == 0) {
        return;
    }
    p.takings.push_back(Taking{reply, what, std::move(unknown)});
}

bool LivePassUnderWay() {
    return pass().open;
}

}  // namespace pelm
