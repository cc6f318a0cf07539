// Probe (fresh eyes on the link's proofs): a healthy controller on a pty or behind a TCP gateway
// (127.0.0.1) answers every read in step, and its line leaves one byte after each reply (0x00 or
// 0xFF, as a serial line's driver turn-around can). A lone byte forms and begins no reply of this
// controller: every read's value stands at its pass's end, as the main window shows it.
// Prints: reads, values kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "LatePeers.h"
#include "LinkToPeer.h"
#include "SchedulePeers.h"
#include "link/LinkBuffers.h"
#include "link/LivePass.h"
#include "link/ModBusQuery.h"
#include "link/ReplyLedger.h"
#include "link/SerialPort.h"
#include "link/SerialPortOpen.h"
#include "state/LinkSettings.h"
#include "support/LogCapture.h"
#include "support/RecordingPrompts.h"
#include "support/ScriptedSlave.h"

namespace pelm {
namespace {

enum class Peer { Pty, Gateway };

struct Case {
    Peer peer;
    char noise;
};

int registerOf(const QByteArray& request) {
    if (request.size() < 4) {
        return -1;
    }
    return (static_cast<uint8_t>(request[2]) << 8) | static_cast<uint8_t>(request[3]);
}

QByteArray replyFor(int wire) {
    return test::rtu({1, 4, 4, 0, 0, (wire >> 8) & 0xFF, wire & 0xFF});
}

class NoiseByteReviewProbe : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override { ForgetReplies(); }
    void TearDown() override { ForgetReplies(); }

    test::SchedulePeer* open() {
        if (GetParam().peer == Peer::Pty) {
            auto pty = std::make_unique<test::SchedulePtyPeer>();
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
        auto tcp = std::make_unique<test::ScheduleTcpPeer>(true);
        test::ScheduleTcpPeer* const raw = tcp.get();
        peer_ = std::move(tcp);
        LinkSettings.LinkType = 3;
        if (!raw->listen() || !test::LinkToPeer(raw->port(), [raw] { return raw->connected(); })) {
            return nullptr;
        }
        return raw;
    }

    std::unique_ptr<test::SchedulePeer> peer_;
    test::RecordingPrompts prompts_;
    test::LogCapture log_;
    test::FreshLinks links_;
};

// Disabled: fails today. Any byte that follows an answer voids it: 1 value of 9 kept, with 17
// requests (pty, 0x00 and 0xFF) and 16 (gateway, 0x00); the rest are read again and voided again.
TEST_P(NoiseByteReviewProbe, DISABLED_ALoneByteAfterEachReplyVoidsNoValue) {
    test::SchedulePeer* const peer = open();
    ASSERT_NE(peer, nullptr);
    const char noise = GetParam().noise;
    peer->onRequest = [noise](const QByteArray& request, const test::SchedulePeer::Send& send) {
        send(replyFor(registerOf(request)), 20);
        send(QByteArray(1, noise), 30);
    };
    constexpr int kReads = 9;
    int kept = 0;
    for (int read = 0; read < kReads; ++read) {
        const int reg = 0x3000 + read;
        bool unknown = false;
        bool took = false;
        QByteArray reply;
        {
            LivePass pass(QStringLiteral("[probe]"));
            if (ModBusQuery(1, 4, reg + 1, 2)) {
                took = true;
                reply = test::rxBytes(9);
                TookFromLastAnswer(QStringLiteral("probe"), [&unknown] { unknown = true; });
            }
            static_cast<void>(pass.commit());
        }
        kept += took && !unknown && reply == replyFor(reg) ? 1 : 0;
        test::runEvents(100);
    }
    std::printf("[probe] a 0x%02x after each reply / %s: %d reads, %d requests, %d values kept\n",
                static_cast<unsigned>(static_cast<uint8_t>(noise)),
                GetParam().peer == Peer::Pty ? "pty" : "TCP gateway", kReads, peer->requests, kept);
    std::fflush(stdout);
    EXPECT_EQ(kept, kReads);
}

INSTANTIATE_TEST_SUITE_P(Lines, NoiseByteReviewProbe,
                         ::testing::Values(Case{Peer::Pty, '\0'}, Case{Peer::Pty, '\xFF'},
                                           Case{Peer::Gateway, '\0'}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.peer == Peer::Pty ? "Pty" : "Gateway") +
                                    (info.param.noise == '\0' ? "Zero" : "Ff");
                         });

}  // namespace
}  // namespace pelm
