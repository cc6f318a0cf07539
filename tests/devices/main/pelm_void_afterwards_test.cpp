// The Pelm pass against a controller whose reply to a read is followed by another frame after the
// link handed it over: the reply taken was another request's (a late one, or a copy), and the
// request's own came after it. Found before the next request or at the look that ends the pass,
// it makes what the pass took from that reply unknown: the main window shows no value of another
// read, and the debug log says so. Scripted serial peer, each piece of a reply on a round of
// events of its own; no time passes.

#include "devices/main/PelmPassFixture.h"

namespace pelm::test {
namespace {

class PelmVoidAfterwards : public PelmPassFixture {};

// The block's reply is another read's: its own reply comes after it, found by the next request
// (the set-point read of a first pass) or by the look at the pass's end. The weekly power factor,
// the temperature and the angle show no value; what the pass took after it stands.
TEST_F(PelmVoidAfterwards, TheMeasureBlockOfAReplyFollowedByAnotherShowsNoValue) {
    struct Case {
        const char* name;
        bool firstPass;  // the set-point and the peaks are read after the block
    };
    const Case cases[] = {{"found by the next request", true}, {"found at the pass's end", false}};
    qsizetype said = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on a link that has not seen the peer out of step yet.
        ForgetLinkState(LinkKind::Serial);
        PelmViewCache = {};
        CurrentInstrument.RefreshAll = c.firstPass;
        script.push(statusReply(0x00));
        script.push(followed(blockReply(40, 32, 0, 72), blockReply(95, 25, 3, 50)));
        if (c.firstPass) {
            script.push(rtu({1, 4, 2, 0, 95}));
            script.push(rtu({1, 4, 16, 0, 0, 1, 0x9F, 0, 0, 0, 123, 0, 0, 0, 200, 0, 0, 0, 41}));
        }
        LeggoDev_Ciclo();

        EXPECT_EQ(text("labWeek"), QStringLiteral("---"));
        EXPECT_EQ(text("labTemp"), QStringLiteral("---"));
        EXPECT_EQ(text("labSfas(0)"), QStringLiteral("---"));
        if (c.firstPass) {
            EXPECT_EQ(text("LabSetDpf"), QStringLiteral("0.95"));
            EXPECT_EQ(text("labMaxTemp"), QStringLiteral("041"));
        }
        const qsizetype now = voidLines().filter(QStringLiteral("measure block")).size();
        EXPECT_EQ(now, said + 1);
        said = now;
    }
}

// The set-point's reply is followed by another frame at the pass's end: the set-point is unknown,
// and no step is made from it.
TEST_F(PelmVoidAfterwards, ASetpointOfAReplyFollowedByAnotherIsUnknown) {
    CurrentInstrument.RefreshAll = true;
    script.push(statusReply(0x00));
    script.push(blockReply(95, 25, 0, 50));
    script.push(followed(rtu({1, 4, 2, 0, 90}), rtu({1, 4, 2, 0, 95})));
    script.push(rtu({1, 4, 16, 0, 0, 1, 0x9F, 0, 0, 0, 123, 0, 0, 0, 200, 0, 0, 0, 41}));
    LeggoDev_Ciclo();

    EXPECT_EQ(PelmSetpoint, kPelmSetpointUnknown);
    EXPECT_EQ(text("LabSetDpf"), QStringLiteral("---"));
    EXPECT_EQ(text("labWeek"), QStringLiteral("0.95"));
    EXPECT_FALSE(voidLines().filter(QStringLiteral("set-point")).isEmpty());
}

// The status byte's reply is another read's: the controller's mode and alarm are not judged from
// it; they stand as before the pass.
TEST_F(PelmVoidAfterwards, AStatusByteOfAReplyFollowedByAnotherLeavesTheModeAsItStood) {
    CurrentInstrument.RefreshAll = false;
    script.push(followed(statusReply(0x01), statusReply(0x00)));
    script.push(blockReply(95, 25, 0, 50));
    LeggoDev_Ciclo();

    EXPECT_FALSE(DeviceStatus.Read);
    EXPECT_FALSE(DeviceStatus.Manual);
    EXPECT_FALSE(DeviceStatus.AlarmActive);
    EXPECT_EQ(MainWindow().statusPanel(QStringLiteral("ManAut"))->text(), QStringLiteral("---"));
    EXPECT_FALSE(voidLines().filter(QStringLiteral("status byte")).isEmpty());
}

// The status byte's reply (alarm active) is another read's, and the alarm word read after it
// answered with alarm 1: making the status unknown takes back only what the status read wrote.
// The alarm word is its own read's and stands, as the Tarv and Nesk keep theirs.
TEST_F(PelmVoidAfterwards, AStatusByteOfAReplyFollowedByAnotherLeavesTheAlarmWordReadAfterIt) {
    CurrentInstrument.RefreshAll = false;
    script.push(followed(statusReply(0x02), statusReply(0x00)));
    script.push(rtu({1, 4, 4, 0, 0, 0, 1}));
    script.push(blockReply(95, 25, 0, 50));
    LeggoDev_Ciclo();

    EXPECT_FALSE(DeviceStatus.Read);
    EXPECT_EQ(DeviceStatus.AlarmWord, 1);
    EXPECT_EQ(DeviceStatus.AlarmBits, QStringLiteral("0000000000000001"));
    EXPECT_FALSE(voidLines().filter(QStringLiteral("status byte")).isEmpty());
}

}  // namespace
}  // namespace pelm::test
