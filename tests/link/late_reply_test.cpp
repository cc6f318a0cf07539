// A peer that answers a request after the link's time-out, so that its reply arrives while the
// next request waits: a serial peer on a pty and a TCP peer on 127.0.0.1, on the real clock.
// Raw RTU frames carry no transaction id, and both replies have the same slave, function and
// length: only the quiet gap that follows a time-out keeps the late reply from being taken for
// the next one. (The adapter link's case is in usb_transaction_test.cpp.)
#include <gtest/gtest.h>

#include "LatePeers.h"
#include "LinkToPeer.h"
#include "link/LinkBuffers.h"
#include "link/QueryResult.h"
#include "link/SerialPort.h"
#include "link/SerialPortOpen.h"
#include "link/SerialTransaction.h"
#include "link/TcpLink.h"
#include "link/TcpTransaction.h"
#include "state/LinkSettings.h"
#include "support/RecordingPrompts.h"
#include "support/ScriptedSlave.h"

namespace pelm {
namespace {

using test::LatePeer;
using test::LatePtyPeer;
using test::LateTcpPeer;
using test::rtu;
using test::rxBytes;

constexpr uint16_t kLateTimeoutMs = 400;
// A late reply comes this long after its request: well after the time-out, and well after the
// next request would go out at once (15 ms of pause on the serial link, none on TCP), yet
// within the quiet gap of one time-out that the link keeps after a time-out.
constexpr int kLateMs = kLateTimeoutMs + 150;

class LateReply : public ::testing::Test {
  protected:
    // The peer answers requests 1 and 2 late, then promptly. Request 1 times out and its
    // reply comes while request 2 waits: request 2 must not take it (it times out too, its own
    // reply coming late as well). Requests 3 and 4 each get their own reply.
    template <typename Query>
    void expectEachReplyTakenForItsOwnRequestOnly(LatePeer& peer, Query query) {
        peer.push({kLateMs, replyTo(1)});
        peer.push({kLateMs, replyTo(2)});
        peer.push({0, replyTo(3)});
        peer.push({0, replyTo(4)});
        EXPECT_EQ(query(), QueryResult::TimedOut);
        const int16_t second = query();
        EXPECT_EQ(second, QueryResult::TimedOut)
            << (second > 0 && rxBytes(9) == replyTo(1) ? "took the reply to request 1" : "");
        EXPECT_EQ(query(), 9);
        EXPECT_EQ(rxBytes(9), replyTo(3));
        EXPECT_EQ(query(), 9);
        EXPECT_EQ(rxBytes(9), replyTo(4));
        EXPECT_EQ(peer.requests, 4);
    }

    // A reply of the same slave, function and length for every request; its second register
    // tells which request it answers.
    static QByteArray replyTo(int request) { return rtu({1, 4, 4, 0, 1, 0, request}); }

    test::RecordingPrompts prompts_;
    test::FreshLinks links_;
};

TEST_F(LateReply, OnTheSerialLinkIsNotTakenForTheNextRequestsReply) {
    LatePtyPeer peer;
    ASSERT_TRUE(peer.open());
    LinkSettings.ComPort = 1;
    LinkSettings.ComDevice = peer.device();
    ApriCom(1, QStringLiteral("9600,n,8,1"));
    ASSERT_TRUE(serialPort().isOpen());
    expectEachReplyTakenForItsOwnRequestOnly(
        peer, [] { return Modbus_Seriale(1, 4, 0x2001, 2, kLateTimeoutMs); });
}

TEST_F(LateReply, OnTheTcpLinkIsNotTakenForTheNextRequestsReply) {
    LateTcpPeer peer;
    ASSERT_TRUE(peer.listen());
    ASSERT_TRUE(test::LinkToPeer(peer.port(), [&peer] { return peer.connected(); }));
    expectEachReplyTakenForItsOwnRequestOnly(
        peer, [] { return Modbus_TCP(1, 4, 0x2001, 2, kLateTimeoutMs); });
}

// A reply judged wrong is what a late reply looks like when the next request differs from the
// one it answers, and the request's own reply may then still be on its way. Request 1 times out;
// its reply comes during request 2 (another length), which refuses it; request 2's own reply
// comes after request 3 would have gone out at once, and before request 3's own. The line is
// let fall quiet first, and request 3 takes its own reply.
TEST_F(LateReply, OnTheSerialLinkAReplyJudgedWrongLeavesTheLineToFallQuiet) {
    constexpr uint16_t kTimeoutMs = 1000;  // the quiet gap is as long
    LatePtyPeer peer;
    ASSERT_TRUE(peer.open());
    LinkSettings.ComPort = 1;
    LinkSettings.ComDevice = peer.device();
    ApriCom(1, QStringLiteral("9600,n,8,1"));
    ASSERT_TRUE(serialPort().isOpen());
    // Request 2 goes out a gap after request 1 timed out; reply 1 comes half a time-out later.
    peer.push({kTimeoutMs * 2 + 500, replyTo(1)});
    peer.push({kTimeoutMs * 4 / 5, rtu({1, 4, 6, 0, 2, 0, 2, 0, 2})});
    peer.push({kTimeoutMs / 2, replyTo(3)});
    EXPECT_EQ(Modbus_Seriale(1, 4, 0x2001, 2, kTimeoutMs), QueryResult::TimedOut);
    EXPECT_EQ(Modbus_Seriale(1, 4, 0x2001, 3, kTimeoutMs), QueryResult::WrongLength);
    EXPECT_EQ(Modbus_Seriale(1, 4, 0x2001, 2, kTimeoutMs), 9);
    EXPECT_EQ(rxBytes(9), replyTo(3));
    EXPECT_EQ(peer.requests, 3);
}

// A TCP reply later than the quiet gap a time-out leaves: it comes while the next request of the
// same form waits, and would be taken for that request's reply. After a time-out the link makes
// its connection anew, and the late reply goes to the connection that is gone.
TEST_F(LateReply, OnTheTcpLinkLaterThanAQuietGapDiesWithItsConnection) {
    constexpr uint16_t kTimeoutMs = 1000;
    LateTcpPeer peer;
    ASSERT_TRUE(peer.listen());
    ASSERT_TRUE(test::LinkToPeer(peer.port(), [&peer] { return peer.connected(); }));
    const auto query = [] { return Modbus_TCP(1, 4, 0x2001, 2, kTimeoutMs); };
    // Past the time-out and a whole gap as long as it; the next request's own reply comes well
    // within its time-out.
    peer.push({kTimeoutMs * 2 + 300, replyTo(1)});
    peer.push({kTimeoutMs / 2, replyTo(2)});
    peer.push({0, replyTo(3)});
    EXPECT_EQ(query(), QueryResult::TimedOut);
    EXPECT_EQ(query(), 9);
    EXPECT_EQ(rxBytes(9), replyTo(2)) << (rxBytes(9) == replyTo(1) ? "took the late reply" : "");
    test::runEvents(kTimeoutMs);  // the late reply has come by now, wherever it went
    EXPECT_EQ(query(), 9);
    EXPECT_EQ(rxBytes(9), replyTo(3));
    EXPECT_EQ(peer.connections, 2) << "one connection made anew, after the time-out only";
    EXPECT_EQ(Stato_TCP(), TcpState::Connected);
}

}  // namespace
}  // namespace pelm
