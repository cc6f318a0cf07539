// A reply that turns out to be another request's: a copy of the reply before, or a reply later
// than its request's time-out and the quiet gap after it, taken by the next request of the same
// form before that request's own reply came. The link holds what it took until it has seen that
// nothing of the request's own reply follows; when something does, what it took is void: it
// reaches no caller, the debug log says so, and a read goes again once the link is quiet. On the
// real clock, with peers on a pty and on 127.0.0.1 (a TCP peer and a gateway that keeps late
// bytes for the connection made anew).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "LatePeers.h"
#include "LinkToPeer.h"
#include "link/CursorRead.h"
#include "link/LinkBuffers.h"
#include "link/LinkReply.h"
#include "link/ModBusQuery.h"
#include "link/QueryResult.h"
#include "link/SerialPort.h"
#include "link/SerialPortOpen.h"
#include "link/SerialTransaction.h"
#include "link/TcpLink.h"
#include "link/TcpTransaction.h"
#include "state/LinkSettings.h"
#include "support/LogCapture.h"
#include "support/RecordingPrompts.h"
#include "support/ScriptedSlave.h"

namespace pelm {
namespace {

using test::LatePeer;
using test::LatePtyPeer;
using test::LateTcpPeer;
using test::rtu;
using test::rxBytes;

// A reply of the same slave, function and length for every request; its second register tells
// which request it answers.
QByteArray replyTo(int request) {
    return rtu({1, 4, 4, 0, 1, 0, request});
}

enum class Peer { Pty, Tcp, Gateway };

const char* nameOf(Peer peer) {
    switch (peer) {
        case Peer::Pty:
            return "serial line on a pty";
        case Peer::Tcp:
            return "TCP peer";
        default:
            return "TCP gateway that keeps late bytes";
    }
}

class OutOfStepReply : public ::testing::TestWithParam<Peer> {
  protected:
    // The peer of the case, its link made; nullptr when it could not be.
    LatePeer* open() {
        if (GetParam() == Peer::Pty) {
            auto pty = std::make_unique<LatePtyPeer>();
            if (!pty->open()) {
                return nullptr;
            }
            LinkSettings.LinkType = 1;
            LinkSettings.ComPort = 1;
            LinkSettings.ComDevice = pty->device();
            ApriCom(1, QStringLiteral("9600,n,8,1"));
            peer_ = std::move(pty);
            return serialPort().isOpen() ? peer_.get() : nullptr;
        }
        auto tcp = std::make_unique<LateTcpPeer>(GetParam() == Peer::Gateway);
        LateTcpPeer* const raw = tcp.get();
        peer_ = std::move(tcp);
        LinkSettings.LinkType = 3;
        if (!raw->listen() || !test::LinkToPeer(raw->port(), [raw] { return raw->connected(); })) {
            return nullptr;
        }
        return raw;
    }

    // The transaction of the case's link, with its own time-out.
    [[nodiscard]] std::function<int16_t()> transaction(uint16_t timeoutMs) const {
        if (GetParam() == Peer::Pty) {
            return [timeoutMs] { return Modbus_Seriale(1, 4, 0x2001, 2, timeoutMs); };
        }
        return [timeoutMs] { return Modbus_TCP(1, 4, 0x2001, 2, timeoutMs); };
    }

    [[nodiscard]] LinkKind linkKind() const {
        return GetParam() == Peer::Pty ? LinkKind::Serial : LinkKind::Tcp;
    }

    // Requests 1 and 2 answered after delayMs, each with its own reply: the peer's pace.
    static void answerTwo(LatePeer& peer, int delayMs) {
        peer.push({delayMs, replyTo(1)});
        peer.push({delayMs, replyTo(2)});
    }

    std::unique_ptr<LatePeer> peer_;
    test::RecordingPrompts prompts_;
    test::LogCapture log_;
    test::FreshLinks links_;
};

// The peer answers every request after 200 ms (the serial link's time-out is 400 ms), and sends
// the reply to request 3 a second time the moment request 4 comes, then request 4's own reply
// 100 ms later: the copy comes while request 4 waits, well before its own reply and well inside
// three quarters of the peer's usual time, and the own reply within twice that time. (The copy goes with the request, not on a timer after the
// reply before: on a loaded machine such a copy may come before request 4 goes out, or the
// own reply after request 4's hold, and the case would judge the machine's pace.) Request 4
// does not take the copy; its read goes again once the link is quiet and takes its own reply.
constexpr int kCopyPaceMs = 200;
constexpr int kOwnAfterCopyMs = 100;

TEST_P(OutOfStepReply, ACopyOfTheReplyBeforeIsNotTakenForTheNextRequestsAnswer) {
    LatePeer* const peer = open();
    ASSERT_NE(peer, nullptr) << nameOf(GetParam());
    answerTwo(*peer, kCopyPaceMs);
    peer->push({kCopyPaceMs, replyTo(3), -1, false, true});
    peer->push({kOwnAfterCopyMs, replyTo(4)});
    peer->push({kCopyPaceMs, replyTo(4)});
    for (int request = 1; request <= 4; ++request) {
        SCOPED_TRACE(request);
        const bool ok = ModBusQuery(1, 4, 0x2001, 2);
        EXPECT_FALSE(ok && rxBytes(9) == replyTo(request - 1)) << "took the reply before";
        EXPECT_TRUE(ok);
        EXPECT_EQ(rxBytes(9), replyTo(request));
    }
    EXPECT_EQ(peer->requests, 5);
    EXPECT_FALSE(log_.lines(QStringLiteral("[Modbus_")).filter(QStringLiteral("void")).isEmpty());
}

// The same copy, but request 4 is a read that moves the controller's cursor (CursorRead): asked
// again it would bring the next entry, so the link does not ask it again by itself. The read fails
// as out of step, with nothing of the copy handed over, and its caller reads afresh.
TEST_P(OutOfStepReply, AReadThatMovesTheCursorIsNotAskedAgainByTheLink) {
    LatePeer* const peer = open();
    ASSERT_NE(peer, nullptr) << nameOf(GetParam());
    answerTwo(*peer, kCopyPaceMs);
    peer->push({kCopyPaceMs, replyTo(3), -1, false, true});
    peer->push({kOwnAfterCopyMs, replyTo(4)});
    for (int request = 1; request <= 3; ++request) {
        ASSERT_TRUE(ModBusQuery(1, 4, 0x2001, 2));
    }
    bool ok = false;
    {
        const CursorRead next;
        ok = ModBusQuery(1, 4, 0x2001, 2);
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(LastQueryResult(), QueryResult::OutOfStep);
    EXPECT_EQ(peer->requests, 4);
    EXPECT_TRUE(
        log_.lines(QStringLiteral("[ModBusQuery]")).filter(QStringLiteral("goes again")).isEmpty());
}

// Request 3's reply comes after its time-out and after the quiet gap that follows it (on a serial
// line; through a gateway, on the connection made anew): the peer keeps it until request 4, of the
// same form, comes, so it arrives while request 4 waits, well before request 4's own reply. Request
// 4 hands neither over: what it took is void, as its own reply following proves, and RxBuf keeps
// none of it. Request 5 takes its own reply. (A TCP peer's late reply dies with the connection made
// anew after the time-out.)
using LateReplyOutOfStep = OutOfStepReply;

TEST_P(LateReplyOutOfStep, AReplyLaterThanTheQuietGapIsVoidOnceTheRequestsOwnFollows) {
    constexpr uint16_t kTimeoutMs = 1000;
    constexpr int kPaceMs = 300;
    LatePeer* const peer = open();
    ASSERT_NE(peer, nullptr) << nameOf(GetParam());
    answerTwo(*peer, kPaceMs);
    peer->push({0, replyTo(3), -1, true});
    peer->push({kPaceMs, replyTo(4)});
    peer->push({kPaceMs, replyTo(5)});
    const std::function<int16_t()> query = transaction(kTimeoutMs);
    EXPECT_EQ(query(), 9);
    EXPECT_EQ(query(), 9);
    EXPECT_EQ(query(), QueryResult::TimedOut);
    const int16_t fourth = query();
    EXPECT_FALSE(fourth > 0 && rxBytes(9) == replyTo(3)) << "request 4 took the reply to request 3";
    EXPECT_EQ(fourth, QueryResult::OutOfStep);
    EXPECT_NE(rxBytes(9), replyTo(3));
    EXPECT_EQ(query(), 9);
    EXPECT_EQ(rxBytes(9), replyTo(5));
    EXPECT_EQ(peer->requests, 5);
}

// A peer that sends every reply twice: the reply after 150 ms, and its copy the moment the next
// request comes, before that request's own reply. The first reply stands (nothing followed it
// before it was handed over); from then on every request takes a copy first, which its own reply
// follows within the hold, and the link gets out of step at each. The caller gets no value after
// the first, none of another request, the link stays unsteady (its extra gap grows, within the
// time-out), and each read still ends within a bounded time. (The copy goes with the request:
// one on a timer a few milliseconds after its reply would come inside or after the hold as the
// machine's load moves the link's steps.)
TEST_P(OutOfStepReply, APeerThatKeepsSendingCopiesGivesNoValuesAndLeavesTheLinkUnsteady) {
    constexpr int kCopiesPaceMs = 150;
    constexpr int kReads = 4;
    LatePeer* const peer = open();
    ASSERT_NE(peer, nullptr) << nameOf(GetParam());
    peer->respond = [](const QByteArray&, int count) {
        return LatePeer::Reply{kCopiesPaceMs, replyTo(count), -1, false, true};
    };
    int taken = 0;
    for (int k = 0; k < kReads; ++k) {
        if (!ModBusQuery(1, 4, 0x2001, 2)) {
            continue;
        }
        ++taken;
        EXPECT_EQ(rxBytes(9), replyTo(peer->requests)) << "read " << k;
    }
    EXPECT_EQ(taken, 1) << "only the first reply, whose copy came with the next request";
    // Void, or judged wrong where the copy and the own reply came in the same read.
    EXPECT_TRUE(LastQueryUnanswered());
    EXPECT_GE(LinkExtraGapMs(linkKind()), kOutOfStepGapMs);
    EXPECT_LE(LinkExtraGapMs(linkKind()), kSettleGapMaxMs);
}

// The register a read asks for, from its frame (as it goes out: one below the number asked).
int registerOf(const QByteArray& request) {
    if (request.size() < 4) {
        return -1;
    }
    return (static_cast<uint8_t>(request[2]) << 8) | static_cast<uint8_t>(request[3]);
}

// The reply to a read of two registers that tells which register was read.
QByteArray replyFor(int wireRegister) {
    return rtu({1, 4, 4, 0, 0, (wireRegister >> 8) & 0xFF, wireRegister & 0xFF});
}

// Reads of one register after another through ModBusQuery, as the data logger and the live
// values make them; the peer answers each after 300 ms, sends its reply to every fourth read a
// second time 40 ms after it, and on the serial line answers every eighth read 0.9 s late, past
// its time-out (400 ms) and the quiet gap after it. A copy, or a late reply, comes while the
// next read waits, before that read's own reply. No read hands over a value of another read.
TEST_P(LateReplyOutOfStep, AScheduleOfCopiesAndLateRepliesHandsOverNoValueOfAnotherRead) {
    constexpr int kPaceMs = 300;
    constexpr int kReads = 16;
    constexpr int kFirst = 0x3000;
    const bool serial = GetParam() == Peer::Pty;
    LatePeer* const peer = open();
    ASSERT_NE(peer, nullptr) << nameOf(GetParam());
    int altered = 0;
    std::set<int> answered;
    peer->respond = [&](const QByteArray& request, int) {
        const int reg = registerOf(request);
        const int read = reg - kFirst;
        LatePeer::Reply reply{kPaceMs, replyFor(reg)};
        // A read asked again is answered as it should be.
        if (!answered.insert(reg).second) {
            return reply;
        }
        if (read % 4 == 1) {
            reply.copyAfterMs = 40;
            ++altered;
        } else if (serial && read % 8 == 3) {
            reply.delayMs = 900;
            ++altered;
        }
        return reply;
    };
    int taken = 0;
    int wrong = 0;
    for (int read = 0; read < kReads; ++read) {
        if (!ModBusQuery(1, 4, kFirst + read + 1, 2)) {
            continue;
        }
        ++taken;
        wrong += rxBytes(9) != replyFor(kFirst + read) ? 1 : 0;
    }
    std::printf(
        "[probe] %s: %d reads, %d replies altered, %d values handed over, %d of them "
        "another read's\n",
        nameOf(GetParam()), kReads, altered, taken, wrong);
    EXPECT_EQ(wrong, 0);
    EXPECT_GE(taken, kReads / 4);
}

std::string caseName(const ::testing::TestParamInfo<Peer>& info) {
    switch (info.param) {
        case Peer::Pty:
            return "Pty";
        case Peer::Tcp:
            return "Tcp";
        default:
            return "Gateway";
    }
}

INSTANTIATE_TEST_SUITE_P(Links, OutOfStepReply,
                         ::testing::Values(Peer::Pty, Peer::Tcp, Peer::Gateway), caseName);
INSTANTIATE_TEST_SUITE_P(Links, LateReplyOutOfStep, ::testing::Values(Peer::Pty, Peer::Gateway),
                         caseName);

}  // namespace
}  // namespace pelm
