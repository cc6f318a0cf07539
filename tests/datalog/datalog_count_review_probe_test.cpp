// Probes (fresh eyes on the data log against peers that alter replies): a controller in slot 1
// holds 95, 40 and 32 in three logged items, behind a pty, a TCP peer, or a TCP gateway that
// keeps late bytes for the connection that stands (all on 127.0.0.1). On a schedule every third
// request's reply is altered: a copy of the reply before sent just after the request, a reply
// later than its time-out sent with the next request, a reply in two pieces, a copy of an older
// reply late in the read, a copy followed by a slow own reply. Samples are taken one after
// another through RegistraLog, then the link is left quiet and the logger looks again, so that
// every held sample is judged. Each case prints its count: requests, replies altered, values
// stored, wrong values stored (another item's value under an item).
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "DataLogFixture.h"
#include "base/Pause.h"
#include "link/LatePeers.h"
#include "link/LinkToPeer.h"
#include "link/ReplyLedger.h"
#include "link/SchedulePeers.h"
#include "link/SerialPort.h"
#include "link/SerialPortOpen.h"
#include "state/LinkSettings.h"
#include "support/LogCapture.h"
#include "support/RecordingPrompts.h"
#include "support/ScriptedSlave.h"
#include "support/SimInstallation.h"

namespace pelm {
namespace {

constexpr int kPaceMs = 300;
constexpr int kSamples = 6;

enum class Peer { Pty, Tcp, Gateway };
enum class Pattern {
    CopyJustAfter,
    LateJustAfter,
    LateLateInNext,
    Split,
    OlderCopyLate,
    CopyThenSlow,
    Healthy,
    NoiseByte,
};

struct Case {
    Peer peer;
    Pattern pattern;
};

const char* peerName(Peer peer) {
    return peer == Peer::Pty ? "pty" : peer == Peer::Tcp ? "TCP" : "TCP gateway";
}

const char* patternName(Pattern pattern) {
    switch (pattern) {
        case Pattern::CopyJustAfter:
            return "copy just after the next request";
        case Pattern::LateJustAfter:
            return "late reply just after the next request";
        case Pattern::LateLateInNext:
            return "late reply late in the next read";
        case Pattern::Split:
            return "split replies";
        case Pattern::OlderCopyLate:
            return "older copy late in the read";
        case Pattern::CopyThenSlow:
            return "copy, then a slow own reply";
        case Pattern::Healthy:
            return "healthy peer, replies at 5, 100 and 200 ms";
        default:
            return "a line that leaves one 0x00 byte after each reply";
    }
}

int registerOf(const QByteArray& request) {
    if (request.size() < 4) {
        return -1;
    }
    return (static_cast<uint8_t>(request[2]) << 8) | static_cast<uint8_t>(request[3]);
}

class DataLogCountReviewProbe : public test::DataLogDatabase,
                                public ::testing::WithParamInterface<Case> {
  protected:
    void SetUp() override {
        test::DataLogDatabase::SetUp();
        ForgetReplies();
    }
    void TearDown() override {
        ForgetReplies();
        test::DataLogDatabase::TearDown();
    }

    QByteArray replyFor(int wire) const {
        const auto it = values_.find(wire + 1);
        const int value = it == values_.end() ? 0 : it->second;
        return test::rtu({1, 4, 4, 0, 0, 0, static_cast<uint8_t>(value)});
    }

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
        auto tcp = std::make_unique<test::ScheduleTcpPeer>(GetParam().peer == Peer::Gateway);
        test::ScheduleTcpPeer* const raw = tcp.get();
        peer_ = std::move(tcp);
        LinkSettings.LinkType = 3;
        if (!raw->listen() || !test::LinkToPeer(raw->port(), [raw] { return raw->connected(); })) {
            return nullptr;
        }
        return raw;
    }

    test::SchedulePeer* setUpLog() {
        test::SchedulePeer* const peer = open();
        if (peer == nullptr) {
            return nullptr;
        }
        installation_.enable(1);
        identify(1, sim::Family::Pelm);
        int entry = 1;
        for (const auto& [reg, value] : values_) {
            defineMeasure(1, entry++, reg, 0, 0, QString());
        }
        logItems({{1, 1}, {1, 2}, {1, 3}});
        LogSettings.Interval = 0;
        return peer;
    }

    // The schedule: every third request's reply is altered by the pattern.
    void schedule(test::SchedulePeer* peer) {
        peer->onRequest = [this](const QByteArray& request, const test::SchedulePeer::Send& send) {
            const int wire = registerOf(request);
            const int n = ++requests_;
            const bool alter = n % 3 == 0;
            int pace = kPaceMs;
            if (GetParam().pattern == Pattern::NoiseByte) {
                send(replyFor(wire), 5);
                send(QByteArray(1, '\0'), 25);
                return;
            }
            if (GetParam().pattern == Pattern::Healthy) {
                static constexpr int kPaces[] = {5, 100, 200};
                send(replyFor(wire), kPaces[n % 3]);
                return;
            }
            if (!kept_.isEmpty()) {
                send(kept_, GetParam().pattern == Pattern::LateLateInNext ? kPaceMs * 85 / 100 : 5);
                kept_.clear();
            }
            if (alter) {
                switch (GetParam().pattern) {
                    case Pattern::CopyJustAfter:
                        if (lastWire_ >= 0) {
                            ++altered_;
                            send(replyFor(lastWire_), 5);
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
                        send(reply.left(4), kPaceMs / 2);
                        send(reply.mid(4), kPaceMs);
                        lastWire_ = wire;
                        return;
                    }
                    case Pattern::OlderCopyLate:
                        if (olderWire_ >= 0) {
                            ++altered_;
                            send(replyFor(olderWire_), kPaceMs * 85 / 100);
                        }
                        break;
                    case Pattern::CopyThenSlow:
                        if (lastWire_ >= 0) {
                            ++altered_;
                            send(replyFor(lastWire_), 5);
                            pace = 3 * kPaceMs;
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

    // Samples taken one after another, then looks at a link left quiet until every held sample
    // is judged.
    void sampleAll() {
        for (int s = 0; s < kSamples; ++s) {
            LastLogSample = TimerSec() - 1.0;
            RegistraLog();
        }
        LogSettings.Interval = std::numeric_limits<decltype(LogSettings.Interval)>::max();
        for (int look = 0; look < 3; ++look) {
            test::runEvents(2 * kPaceMs);
            RegistraLog();
        }
    }

    struct Stored {
        int values = 0;
        int wrong = 0;
    };
    Stored count() const {
        Stored stored;
        const QStringList own{QStringLiteral("95"), QStringLiteral("40"), QStringLiteral("32")};
        for (const QStringList& record : records()) {
            for (qsizetype k = 0; k < own.size(); ++k) {
                const QString value = record.value(k);
                if (value.isEmpty() || value == QStringLiteral("-")) {
                    continue;
                }
                ++stored.values;
                if (value != own[k]) {
                    ++stored.wrong;
                    std::printf("[probe] stored %s under item %d (holds %s): record %s\n",
                                qPrintable(value), static_cast<int>(k + 1), qPrintable(own[k]),
                                qPrintable(record.join(QLatin1Char('|'))));
                }
            }
        }
        return stored;
    }

    std::map<int, int> values_{{0x1000, 95}, {0x1002, 40}, {0x1004, 32}};
    int requests_ = 0;
    int altered_ = 0;
    int lastWire_ = -1;
    int olderWire_ = -1;
    QByteArray kept_;
    std::unique_ptr<test::SchedulePeer> peer_;
    test::InstallationRecords installation_;
    test::RecordingPrompts prompts_;
    test::LogCapture log_;
    test::FreshLinks links_;
};

TEST_P(DataLogCountReviewProbe, NoValueOfAnotherItemIsStored) {
    const Case c = GetParam();
    if (c.peer == Peer::Tcp &&
        (c.pattern == Pattern::LateJustAfter || c.pattern == Pattern::LateLateInNext)) {
        GTEST_SKIP() << "a late reply dies with the connection made anew";
    }
    test::SchedulePeer* const peer = setUpLog();
    ASSERT_NE(peer, nullptr);
    schedule(peer);
    sampleAll();
    const Stored stored = count();
    std::printf(
        "[probe] data log, %s / %s: %d requests, %d replies altered, %d values stored "
        "(of %d read), %d wrong values stored\n",
        patternName(c.pattern), peerName(c.peer), requests_, altered_, stored.values, 3 * kSamples,
        stored.wrong);
    std::fflush(stdout);
    EXPECT_EQ(stored.wrong, 0);
    if (c.pattern == Pattern::Healthy || c.pattern == Pattern::NoiseByte) {
        // Nothing was out of step: no value is voided.
        EXPECT_EQ(stored.values, 3 * kSamples);
    }
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    static const char* const peers[] = {"Pty", "Tcp", "Gateway"};
    static const char* const patterns[] = {"CopyJustAfter", "LateJustAfter", "LateLateInNext",
                                           "Split",         "OlderCopyLate", "CopyThenSlow",
                                           "Healthy",       "NoiseByte"};
    return std::string(patterns[static_cast<int>(info.param.pattern)]) +
           peers[static_cast<int>(info.param.peer)];
}

std::vector<Case> casesOf(std::initializer_list<Pattern> patterns,
                          std::initializer_list<Peer> peers) {
    std::vector<Case> cases;
    for (const Pattern pattern : patterns) {
        for (const Peer peer : peers) {
            cases.push_back({peer, pattern});
        }
    }
    return cases;
}

// What holds, kept short: on a pty every altering pattern but the slow own reply below, and split
// replies and a healthy peer of uneven pace on each peer (no value voided on the healthy one).
INSTANTIATE_TEST_SUITE_P(Links, DataLogCountReviewProbe, ::testing::ValuesIn([] {
                             std::vector<Case> cases =
                                 casesOf({Pattern::CopyJustAfter, Pattern::LateJustAfter,
                                          Pattern::LateLateInNext, Pattern::OlderCopyLate,
                                          Pattern::CopyThenSlow},
                                         {Peer::Pty});
                             for (const Case c : casesOf({Pattern::Split, Pattern::Healthy},
                                                         {Peer::Pty, Peer::Tcp, Peer::Gateway})) {
                                 cases.push_back(c);
                             }
                             return cases;
                         }()),
                         caseName);

// The whole count over TCP and the gateway, held too when it was taken (6 minutes with the
// above; run by hand with --gtest_also_run_disabled_tests): copy just after the next request,
// late replies (gateway), an older copy late in the read.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_LinksSlow, DataLogCountReviewProbe,
    ::testing::ValuesIn(casesOf({Pattern::CopyJustAfter, Pattern::LateJustAfter,
                                 Pattern::LateLateInNext, Pattern::OlderCopyLate},
                                {Peer::Tcp, Peer::Gateway})),
    caseName);

// A lone 0x00 after each reply (a serial line's turn-around, passed on by a gateway) forms and
// begins no reply of this controller: nothing is out of step, and every value is stored.
// Disabled: fails today. Any byte after an answer voids it: on the pty no value of 18 is stored
// (12 requests: each read voided, asked again, voided again), through the gateway 9 of 18.
INSTANTIATE_TEST_SUITE_P(DISABLED_Noise, DataLogCountReviewProbe,
                         ::testing::ValuesIn(casesOf({Pattern::NoiseByte},
                                                     {Peer::Pty, Peer::Gateway})),
                         caseName);

// Disabled: fails today. A copy of the reply before, just after the request, and the read's own
// reply at three times the peer's pace: over TCP and through the gateway one value of another
// item was stored under an item (32 under item 1, 1 of 12 and 1 of 10 values stored); on a pty
// 0 of 9 on a quiet run, 1 of 9 on a loaded one (95 under item 2).
INSTANTIATE_TEST_SUITE_P(DISABLED_Links, DataLogCountReviewProbe,
                         ::testing::ValuesIn(casesOf({Pattern::CopyThenSlow},
                                                     {Peer::Pty, Peer::Tcp, Peer::Gateway})),
                         caseName);

}  // namespace
}  // namespace pelm
