/*
 * Checks how a controller's fault list shapes the reply to a request and whether the request still
 * changes the registers. The fixture puts one Pelm controller at address 1 on its own engine. Each
 * test installs faults, sends frames built by encodeRequest through SimEngine::handle or reply,
 * and inspects the reply bytes, the timed pieces, register 0x200D and the request log. A fault
 * limited by forTimes is used up by that many matching requests, after which the normal reply
 * returns.
 */
#include <gtest/gtest.h>

#include "sim/SimEngine.h"

namespace pelm::sim {
namespace {

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

class SimFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        ControllerSpec s;
        s.family = Family::Pelm;
        pelm = engine.add(1, s);
        ASSERT_NE(pelm, nullptr);
    }

    quint16 setpoint() { return pelm->registerValue(0x200D); }

    SimEngine engine;
    SimController* pelm = nullptr;
    // A function 6 write of 110 to register 0x200D; with no fault active the reply echoes this
    // same frame.
    const QByteArray write = encodeRequest(1, 6, 0x200D, 110);
};

TEST_F(SimFaults, EachFaultShapesTheReplyAndDecidesTheEffect) {
    struct Case {
        const char* name;
        Fault fault;
        QByteArray reply;       // all bytes
        QList<int> pieceSizes;  // sizes of the pieces
        QList<int> pauses;      // pause before each piece
        bool written;           // the write took effect
    };
    // Flipping bits of byte 7, the last CRC byte of the 8-byte frame, gives the echo with a wrong
    // checksum, which is the reply expected under badChecksum.
    QByteArray spoiled = write;
    spoiled[7] = static_cast<char>(spoiled[7] ^ 0x5A);
    // Silence sends nothing and drops the write, and exception 2 answers 01 86 02 plus CRC instead
    // of writing. A bad CRC or a delay still applies the write. For split({3, 5}) the cut offsets
    // 3 and 5 divide the 8 bytes into pieces of 3, 2 and 3, with the 30 ms pause before each piece
    // after the first.
    const Case cases[] = {
        {"silence", Fault::silence(), {}, {}, {}, false},
        {"exception", Fault::exception(2), frameReply(hex("01 86 02"), false), {5}, {0}, false},
        {"bad CRC", Fault::badChecksum(), spoiled, {8}, {0}, true},
        {"delay", Fault::delay(700), write, {8}, {700}, true},
        {"split", Fault::split({3, 5}, 30), write, {3, 2, 3}, {0, 30, 30}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The set-point goes back to 95 before each case, so a reading of 110 can only come from
        // this case's write.
        pelm->setRegister(0x200D, 95);
        pelm->addFault(c.fault.forTimes(1));
        const SimReply reply = engine.handle(write);
        EXPECT_EQ(reply.bytes().toHex(' '), c.reply.toHex(' '));
        QList<int> sizes;
        QList<int> pauses;
        for (const ReplyPiece& p : reply.pieces) {
            sizes.append(static_cast<int>(p.bytes.size()));
            pauses.append(p.delayMs);
        }
        EXPECT_EQ(sizes, c.pieceSizes);
        EXPECT_EQ(pauses, c.pauses);
        EXPECT_EQ(setpoint(), c.written ? 110 : 95);
        // The log keeps the reply as the fault shaped it.
        EXPECT_EQ(engine.requests().last().reply, c.reply);
        // Once only: the next request is answered normally.
        EXPECT_EQ(engine.reply(write), write);
    }
}

TEST_F(SimFaults, FaultsMatchFunctionRegisterAndCount) {
    // The fault matches only requests with both function 4 and register 0x2014, and only twice:
    // another register or another function is answered, two matching reads get nothing, and the
    // third is answered.
    pelm->addFault(Fault::silence().onFunction(4).onRegister(0x2014).forTimes(2));
    EXPECT_FALSE(engine.handle(encodeRequest(1, 4, 0x200E, 1)).silent());
    EXPECT_FALSE(engine.handle(encodeRequest(1, 6, 0x2014, 1)).silent());
    EXPECT_TRUE(engine.handle(encodeRequest(1, 4, 0x2014, 1)).silent());
    EXPECT_TRUE(engine.handle(encodeRequest(1, 4, 0x2014, 1)).silent());
    EXPECT_FALSE(engine.handle(encodeRequest(1, 4, 0x2014, 1)).silent());

    pelm->setSilent(true);
    EXPECT_TRUE(engine.handle(encodeRequest(1, 7)).silent());
    EXPECT_TRUE(engine.handle(encodeRequest(1, 17)).silent());
    pelm->setSilent(false);
    EXPECT_FALSE(engine.handle(encodeRequest(1, 7)).silent());

    // Faults combine: a delayed reply cut in two.
    pelm->addFault(Fault::delay(200));
    pelm->addFault(Fault::split({4}, 50));
    // Both faults act on one reply: the delay goes on the first piece, and the cut at byte 4 adds
    // a second piece sent after 50 ms.
    const SimReply reply = engine.handle(encodeRequest(1, 17));
    ASSERT_EQ(reply.pieces.size(), 2);
    EXPECT_EQ(reply.pieces[0].delayMs, 200);
    EXPECT_EQ(reply.pieces[1].delayMs, 50);
    pelm->clearFaults();
    EXPECT_EQ(engine.handle(encodeRequest(1, 17)).pieces.size(), 1);
}

TEST_F(SimFaults, AsciiRepliesCarryTheFaultsToo) {
    pelm->addFault(Fault::badChecksum().forTimes(1));
    const QByteArray request = encodeRequest(1, 7, 0, 0, {}, true);
    const QByteArray bad = engine.reply(request);
    const QByteArray good = engine.reply(request);
    // The normal reply is address 01, function 07, status 88 and LRC 70, since 0x01 + 0x07 + 0x88
    // = 0x90 and its two's complement is 0x70.
    EXPECT_EQ(good, QByteArray(":01078870\r\n"));
    EXPECT_EQ(bad.size(), good.size());
    EXPECT_NE(bad, good);
    EXPECT_TRUE(bad.endsWith("\r\n"));
}

}  // namespace
}  // namespace pelm::sim
