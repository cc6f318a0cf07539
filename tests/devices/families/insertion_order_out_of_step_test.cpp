// The Tarv's insertion order (menu 2, parameter 28), read on the slow poll: it judges which steps
// the operator may switch, so an answer proven another request's must never set it. Scripted
// serial peer, each piece of a reply on a round of events of its own; no time passes.

#include <gtest/gtest.h>

#include "devices/families/FamilyStatus.h"
#include "devices/families/TarvScriptedCycle.h"
#include "state/FamilyData.h"
#include "support/ScriptedSlave.h"

namespace pelm::test {
namespace {

// The echo of a write of value to the register asked for (sent one below it, as on the wire).
QByteArray echo(int32_t reg, int value) {
    const int32_t wire = reg - 1;
    return rtu({1, 6, wire >> 8, wire & 0xFF, value >> 8, value & 0xFF});
}

QByteArray order(int value) {
    return rtu({1, 4, 2, 0, value});
}

class InsertionOrderOutOfStep : public TarvScriptedCycle {
  protected:
    InsertionOrderOutOfStep() : TarvScriptedCycle({}) {}

    void pushSelection() {
        script.push(echo(0x5000, 2));
        script.push(echo(0x5002, 28));
    }
};

// The order's answer is followed by another frame: the one taken was another request's (free
// order, 0), the controller's own says sequential (1). The order is selected and read again when
// the link is quiet; proven out of step once more, it stays unknown and lets no step be switched.
struct OrderCase {
    const char* name;
    bool againOutOfStep;
    bool read;        // SequentialInsertRead after the read
    bool sequential;  // SequentialInsert after the read
};

TEST_F(InsertionOrderOutOfStep, AnOrderOfAReplyFollowedByAnotherIsReadAgainOrLeftUnknown) {
    const OrderCase cases[] = {
        {"read again in step", false, true, true},
        {"read again and out of step again", true, false, false},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
        TarvData.SequentialInsert = false;
        TarvData.SequentialInsertRead = false;
        pushSelection();
        script.push(ScriptedReply{{order(0)}, {}, {order(1)}});
        pushSelection();
        if (c.againOutOfStep) {
            script.push(ScriptedReply{{order(0)}, {}, {order(1)}});
            // A peer seen out of step is held longer: the link may catch the copy itself and ask
            // once more. That request is left unanswered, and time passes.
            script.push(ScriptedReply{{{}, 5000}});
        } else {
            script.push(order(1));
        }

        LeggoDev_ModoInserzStep_Tarv();

        // Before: the order of another request's answer (free, 0) was taken as read.
        EXPECT_EQ(TarvData.SequentialInsertRead, c.read);
        EXPECT_EQ(TarvData.SequentialInsert, c.sequential);
    }
}

}  // namespace
}  // namespace pelm::test
