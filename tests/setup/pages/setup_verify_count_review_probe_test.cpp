// Probes (fresh eyes on the comparison after a setup write, VerifySentSetup) against peers on
// 127.0.0.1 that alter replies on a schedule: a pty, a TCP peer, a TCP gateway that keeps late
// bytes for the connection that stands. Each register holds its own number; twelve comparisons
// of one parameter each run one after another, each asking whether the controller holds the
// value the register before it holds (an older one for the older copy): a write that did not
// take. Every third reply is altered so that what the link hands over carries exactly that value:
// a comparison that passes took another request's value as the controller's. The healthy peer
// answers in step at uneven paces and is asked what it holds: a comparison that fails there was
// refused for nothing. Each case prints: comparisons, replies altered, judged wrong.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "link/LatePeers.h"
#include "link/LinkToPeer.h"
#include "link/ReplyLedger.h"
#include "link/SchedulePeers.h"
#include "link/SerialPort.h"
#include "link/SerialPortOpen.h"
#include "setup/pages/SetupTransfer.h"
#include "setup/pages/SetupWait.h"
#include "support/LogCapture.h"
#include "support/RecordingPrompts.h"
#include "support/ScriptedSlave.h"
#include "support/SimInstallation.h"

namespace pelm::test {
namespace {

enum class Peer { Pty, Tcp, Gateway };
enum class Pattern {
    CopyJustAfter,
    LateJustAfter,
    LateLateInNext,
    Split,
    OlderCopyLate,
    CopyThenSlow,
    Healthy,
    NoiseByte
};

struct Case {
    Peer peer;
    Pattern pattern;
};

int wireRegisterOf(const QByteArray& request) {
    if (request.size() < 4) {
        return -1;
    }
    return (static_cast<uint8_t>(request[2]) << 8) | static_cast<uint8_t>(request[3]);
}

// Each register holds its own number.
QByteArray replyFor(int wire) {
    const int reg = wire + 1;
    return rtu({1, 4, 2, (reg >> 8) & 0xFF, reg & 0xFF});
}

const char* patternName(Pattern pattern) {
    static const char* const names[] = {
        "copy just after the request",      "late reply just after the next request",
        "late reply late in the next read", "split replies",
        "older copy late in the read",      "copy, then a slow own reply",
        "healthy peer, uneven pace",        "healthy peer, a 0x00 after each reply"};
    return names[static_cast<int>(pattern)];
}

constexpr int kPaceMs = 300;
constexpr int kFirst = 0x2100;
constexpr int kCompares = 12;

class SetupVerifyCountReviewProbe : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        ForgetReplies();
        InstallationRecords::enable(1);
        InstrumentTable[1].Present = 1;
        InstrumentTable[1].DeviceType = 1;
        CurrentInstrument.Slot = 1;
        CurrentInstrument.Online = true;
    }
    void TearDown() override {
        SetupWaitClose();
        ForgetReplies();
    }

    SchedulePeer* open() {
        if (GetParam().peer == Peer::Pty) {
            auto pty = std::make_unique<SchedulePtyPeer>();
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
        auto tcp = std::make_unique<ScheduleTcpPeer>(GetParam().peer == Peer::Gateway);
        ScheduleTcpPeer* const raw = tcp.get();
        peer_ = std::move(tcp);
        LinkSettings.LinkType = 3;
        if (!raw->listen() || !LinkToPeer(raw->port(), [raw] { return raw->connected(); })) {
            return nullptr;
        }
        return raw;
    }

    void schedule(SchedulePeer* peer) {
        peer->onRequest = [this](const QByteArray& request, const SchedulePeer::Send& send) {
            const int wire = wireRegisterOf(request);
            const int n = ++requests_;
            int pace = kPaceMs;
            const Pattern pattern = GetParam().pattern;
            if (pattern == Pattern::NoiseByte) {
                send(replyFor(wire), 5);
                send(QByteArray(1, '\0'), 25);
                return;
            }
            if (pattern == Pattern::Healthy) {
                static constexpr int kPaces[] = {5, 100, 200};
                send(replyFor(wire), kPaces[n % 3]);
                return;
            }
            if (!kept_.isEmpty()) {
                send(kept_, pattern == Pattern::LateLateInNext ? kPaceMs * 85 / 100 : 5);
                kept_.clear();
            }
            if (n % 3 == 0) {
                switch (pattern) {
                    case Pattern::CopyJustAfter:
                    case Pattern::CopyThenSlow:
                        if (lastWire_ >= 0) {
                            ++altered_;
                            send(replyFor(lastWire_), 5);
                            pace = pattern == Pattern::CopyThenSlow ? 3 * kPaceMs : kPaceMs;
                        }
                        break;
                    case Pattern::LateJustAfter:
                    case Pattern::LateLateInNext:
                        ++altered_;
                        kept_ = replyFor(wire);
                        lastWire_ = wire;
                        return;
                    case Pattern::Split: {
                        ++altered_;
                        const QByteArray reply = replyFor(wire);
                        send(reply.left(3), kPaceMs / 2);
                        send(reply.mid(3), kPaceMs);
                        lastWire_ = wire;
                        return;
                    }
                    case Pattern::OlderCopyLate:
                        if (olderWire_ >= 0) {
                            ++altered_;
                            send(replyFor(olderWire_), kPaceMs * 85 / 100);
                        }
                        break;
                    case Pattern::Healthy:
                    case Pattern::NoiseByte:
                        break;
                }
            }
            olderWire_ = lastWire_;
            lastWire_ = wire;
            send(replyFor(wire), pace);
        };
    }

    int requests_ = 0;
    int altered_ = 0;
    int lastWire_ = -1;
    int olderWire_ = -1;
    QByteArray kept_;
    InstallationRecords installation_;
    RecordingPrompts prompts_;
    LogCapture log_;
    FreshLinks links_;
    std::unique_ptr<SchedulePeer> peer_;
};

TEST_P(SetupVerifyCountReviewProbe, NoComparisonPassesOnAnotherRequestsValue) {
    const Case c = GetParam();
    if (c.peer == Peer::Tcp &&
        (c.pattern == Pattern::LateJustAfter || c.pattern == Pattern::LateLateInNext)) {
        GTEST_SKIP() << "a late reply dies with the connection made anew";
    }
    SchedulePeer* const peer = open();
    ASSERT_NE(peer, nullptr);
    schedule(peer);
    const int back = c.pattern == Pattern::OlderCopyLate ? 2 : 1;
    int wrong = 0;
    int passed = 0;
    for (int i = 0; i < kCompares; ++i) {
        const int reg = kFirst + i;
        const bool healthy = c.pattern == Pattern::Healthy || c.pattern == Pattern::NoiseByte;
        const auto asked = static_cast<uint32_t>(healthy ? reg : reg - back);
        const bool same = VerifySentSetup(SentSetup{{reg, 1, asked}});
        passed += same ? 1 : 0;
        wrong += same != healthy ? 1 : 0;
    }
    std::printf(
        "[probe] setup comparison, %s / %s: %d comparisons, %d requests, %d "
        "replies altered, %d passed, %d judged wrong\n",
        patternName(c.pattern),
        c.peer == Peer::Pty   ? "pty"
        : c.peer == Peer::Tcp ? "TCP"
                              : "TCP gateway",
        kCompares, requests_, altered_, passed, wrong);
    std::fflush(stdout);
    EXPECT_EQ(wrong, 0);
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    static const char* const peers[] = {"Pty", "Tcp", "Gateway"};
    static const char* const patterns[] = {"CopyJustAfter", "LateJustAfter", "LateLateInNext",
                                           "Split",         "OlderCopyLate", "CopyThenSlow",
                                           "Healthy",       "NoiseByte"};
    return std::string(patterns[static_cast<int>(info.param.pattern)]) +
           peers[static_cast<int>(info.param.peer)];
}

std::vector<Case> casesOf(std::initializer_list<Pattern> patterns) {
    std::vector<Case> cases;
    for (const Pattern pattern : patterns) {
        for (const Peer peer : {Peer::Pty, Peer::Tcp, Peer::Gateway}) {
            cases.push_back({peer, pattern});
        }
    }
    return cases;
}

// What holds: no comparison passes on another request's value, and a healthy peer's comparisons
// all pass.
INSTANTIATE_TEST_SUITE_P(Links, SetupVerifyCountReviewProbe,
                         ::testing::ValuesIn(casesOf({Pattern::CopyJustAfter,
                                                      Pattern::LateJustAfter, Pattern::Split,
                                                      Pattern::Healthy})),
                         caseName);

// A lone 0x00 after each reply (a serial line's turn-around, passed on by a gateway) begins no
// reply: every comparison of what the controller holds passes.
// Disabled: fails today. Any byte after an answer voids it: on the pty 11 of 12 comparisons of
// what the controller holds fail (read again, voided again), through the gateway 5 of 12.
INSTANTIATE_TEST_SUITE_P(DISABLED_Noise, SetupVerifyCountReviewProbe,
                         ::testing::ValuesIn(std::vector<Case>{
                             {Peer::Pty, Pattern::NoiseByte}, {Peer::Gateway, Pattern::NoiseByte}}),
                         caseName);

// Disabled: fail today. The comparison's reads run in a pass of their own whose end looks at the
// link once; a reply of another request that the link hands over before that look, with the own
// reply only after it, stands, and the comparison passes on it (a write that did not take is
// judged written). Seen: copy then a slow own reply 4/3/3 of 12 (pty/TCP/gateway), an older copy
// late in the read 1/1/1, a late reply late in the next read 1 (pty) and 1 (gateway).
INSTANTIATE_TEST_SUITE_P(DISABLED_Links, SetupVerifyCountReviewProbe,
                         ::testing::ValuesIn(casesOf({Pattern::LateLateInNext,
                                                      Pattern::OlderCopyLate,
                                                      Pattern::CopyThenSlow})),
                         caseName);

}  // namespace
}  // namespace pelm::test
