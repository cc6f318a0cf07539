// Probes (fresh eyes on the answer watches): a window's read collects its answers in a watch, and a
// write job carrying what it read sends nothing once a late proof voids it. Scripted peers on the
// serial line and on TCP, virtual time. Each case counts what it pins: requests, replies altered,
// values kept that are another request's, and writes that went carrying such a value.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "devices/main/PelmCommands.h"
#include "link/LinkBuffers.h"
#include "link/LinkReply.h"
#include "link/LivePass.h"
#include "link/ModBusQuery.h"
#include "link/QueryResult.h"
#include "link/ReplyLedger.h"
#include "state/CommandLineOptions.h"
#include "state/CurrentInstrument.h"
#include "state/DeviceStatus.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/RecordingPrompts.h"
#include "support/ScriptedSlave.h"

namespace pelm {
namespace {

using test::rtu;
using test::rxBytes;

// The reply to a read of two registers; its second register tells which read it answers.
QByteArray answerTo(int read) {
    return rtu({1, 4, 4, 0, 1, 0, read});
}

// The echo of a write of value to wire register reg.
QByteArray echoOf(int reg, int value) {
    return rtu({1, 6, (reg >> 8) & 0xFF, reg & 0xFF, (value >> 8) & 0xFF, value & 0xFF});
}

enum class Over { Serial, Tcp };

class AnswerWatchProbe : public ::testing::TestWithParam<Over> {
  protected:
    void SetUp() override {
        LinkSettings = LinkSettingsRecord{};
        CommandLineOptions.DtGiven = false;
        AsciiMode = false;
        ForgetLinkState(LinkKind::Serial);
        ForgetLinkState(LinkKind::Tcp);
        ForgetReplies();
        QString error;
        ASSERT_TRUE(port_.open(QStringLiteral("/dev/ttyS0"), {}, &error));
        LinkSettings.LinkType = GetParam() == Over::Serial ? 1 : 3;
    }
    void TearDown() override {
        LinkSettings = LinkSettingsRecord{};
        ForgetLinkState(LinkKind::Serial);
        ForgetLinkState(LinkKind::Tcp);
        ForgetReplies();
    }

    void arrive(const QByteArray& bytes) {
        if (GetParam() == Over::Serial) {
            port_.arrive(bytes);
        } else {
            socket_.arrive(bytes);
        }
    }

    // One read of wire register 0x2000 + read in a pass of its own. Answers the read number the
    // value kept tells (0: none kept, the pass made it unknown or nothing was taken).
    int passRead(int read) {
        bool unknown = false;
        int told = 0;
        {
            LivePass pass(QStringLiteral("[watch probe]"));
            if (ModBusQuery(1, 4, 0x2000 + read + 1, 2)) {
                told = static_cast<uint8_t>(rxBytes(9)[6]);
                TookFromLastAnswer(u"the value", [&unknown] { unknown = true; });
            }
            static_cast<void>(pass.commit());
        }
        return unknown ? 0 : told;
    }
    // A write of value to wire register 0x3000; answers whether it went out and was answered.
    bool write(int value, const test::ScriptedReply& reply) {
        script_.push(reply);
        return ModBusQuery(1, 6, 0x3001, value);
    }
    [[nodiscard]] int blockWritesSent() const {
        int n = 0;
        for (const QByteArray& request : script_.requests) {
            n += request.size() > 1 && request[1] == 16 ? 1 : 0;
        }
        return n;
    }
    [[nodiscard]] int writesSent() const {
        int n = 0;
        for (const QByteArray& request : script_.requests) {
            n += request.size() > 1 && request[1] == 6 ? 1 : 0;
        }
        return n;
    }

    test::FakeClock clock_;
    test::ReplyScript script_{&clock_};
    test::RecordingPrompts prompts_;
    test::LogCapture log_;
    test::ScriptedSerialPort port_{script_};
    test::ScriptedTcpSocket socket_{script_};
};

std::string overName(const ::testing::TestParamInfo<Over>& info) {
    return info.param == Over::Serial ? "Serial" : "Tcp";
}

// A window's Send: its read stood (no proof against any of its answers), then the first write's
// echo is followed by stray bytes (a copy of an echo, a reply to nothing of this job). They prove
// only that echo another request's; the values the job carries were read before and no proof
// touches them: the next write of the job goes. (Failed before: the watch voided on any void among
// the few answers after its last once its read was over, a write's echo included, and the Send was
// cut in the middle.)
TEST_P(AnswerWatchProbe, AStrayAfterAWriteEchoDoesNotCutASendInTheMiddle) {
    AnswerWatch window;
    {
        const WatchCollecting collecting(window);
        script_.push(answerTo(1));
        ASSERT_EQ(passRead(1), 1);
        script_.push(answerTo(2));
        ASSERT_EQ(passRead(2), 2);
    }
    // The poll's next request proves nothing against the read: it stands.
    script_.push(answerTo(3));
    ASSERT_EQ(passRead(3), 3);
    ASSERT_FALSE(window.voided());

    const WritesCarry carried(window);
    ASSERT_TRUE(write(11, {{echoOf(0x3000, 11), 0}}));
    arrive(echoOf(0x3000, 7));  // an old echo, sent again by the peer
    const bool second = write(12, {{echoOf(0x3000, 12), 0}});
    std::printf("[probe] stray after an echo: %d writes sent of 2, second %s (%d)\n", writesSent(),
                second ? "answered" : "not", LastQueryResult());
    EXPECT_EQ(writesSent(), 2);
    EXPECT_NE(LastQueryResult(), QueryResult::EarlierVoid);
}

// Within one read job, a copy of the first answer is taken for the second read (it comes at once);
// the second read's own reply comes only as the third request goes out, and is taken for the
// third's; the third's own reply follows 5 ms after. The link proves the third's answer another
// request's and reads it again, which makes the third good; and since the bytes it took had the
// shape of the second's reply without being its answer, the second's answer may have been another
// request's too: the watch is void, the read fails as not read, and no write carries its values.
// (Failed before: the second's value, the first read's, stood and was written back.)
TEST_P(AnswerWatchProbe, AReadWhoseOwnReplyLandsInTheNextReadOfTheSameJobIsVoid) {
    AnswerWatch window;
    std::vector<int> kept;
    {
        const WatchCollecting collecting(window);
        script_.push(answerTo(1));
        kept.push_back(passRead(1));
        script_.push(answerTo(1));  // a copy of the first read's reply, taken for the second
        kept.push_back(passRead(2));
        script_.push(test::ScriptedReply{{answerTo(2), 0}, {answerTo(3), 5}});
        script_.push(answerTo(3));  // the third read asked again
        kept.push_back(passRead(3));
    }
    int wrong = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        wrong += kept[i] != 0 && kept[i] != static_cast<int>(i) + 1 ? 1 : 0;
    }
    const WritesCarry carried(window);
    const bool wrote = write(11, {{echoOf(0x3000, 11), 0}});
    std::printf(
        "[probe] own reply in the next read: 3 reads, kept %d/%d/%d, %d wrong, watch %s, "
        "write %s\n",
        kept[0], kept[1], kept[2], wrong, window.voided() ? "void" : "standing",
        wrote ? "sent" : "held");
    EXPECT_EQ(kept[2], 3) << "the third read, asked again, keeps its own";
    EXPECT_TRUE(wrong == 0 || window.voided()) << "a value of another request's stands";
    EXPECT_TRUE(wrong == 0 || !wrote) << "a value of another request's was written back";
}

// Bytes that follow a write's echo while the link holds it. A single write's echo names the
// register and the value written, so the controller heard the write: it stands, whatever follows,
// and is neither out of step nor silence; it is sent once. A block write's echo names only where
// it went: followed by other bytes it may be an earlier block's, so the write goes once more when
// the link is quiet, and its own echo then stands. A read-shaped stray may be the late reply of
// the read before the write, whose value is then void; an echo-shaped one proves nothing against
// a read. (Before, every such write failed as out of step and its caller told silence.)
TEST_P(AnswerWatchProbe, BytesAfterAWritesEchoLeaveTheWriteStanding) {
    struct Case {
        const char* name;
        int function;
        QByteArray stray;
        int sent;         // writes that went out
        bool readVoided;  // the read before the write is void
    };
    const QByteArray blockEcho = rtu({1, 16, 0x30, 0x00, 0, 1});
    const Case cases[] = {
        {"single, a read's reply after", 6, answerTo(40), 1, true},
        {"single, another echo after", 6, echoOf(0x3000, 7), 1, false},
        {"single, its echo again", 6, echoOf(0x3000, 11), 1, false},
        {"block, a read's reply after", 16, answerTo(40), 2, true},
        {"block, its echo again", 16, blockEcho, 1, false},
    };
    int read = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerWatch window;
        {
            const WatchCollecting collecting(window);
            script_.push(answerTo(read));
            ASSERT_EQ(passRead(read), read);
        }
        ++read;
        const int before = writesSent() + blockWritesSent();
        bool done = false;
        if (c.function == 6) {
            done = write(11, {{echoOf(0x3000, 11), 0}, {c.stray, 0}});
        } else {
            WriteBuf.assign({0, 11});
            script_.push(test::ScriptedReply{{blockEcho, 0}, {c.stray, 0}});
            if (c.sent == 2) {
                script_.push(blockEcho);  // for the block asked again
            }
            done = ModBusQuery(1, 16, 0x3001, 1);
        }
        EXPECT_TRUE(done) << LastQueryResult();
        EXPECT_FALSE(LastQueryUnanswered());
        EXPECT_EQ(writesSent() + blockWritesSent() - before, c.sent);
        EXPECT_EQ(window.voided(), c.readVoided);
        ForgetReplies();
        ForgetLinkState(LinkKind::Serial);
        ForgetLinkState(LinkKind::Tcp);
    }
    EXPECT_TRUE(log_.all().filter(QStringLiteral("stopped answering")).isEmpty());
}

// A healthy peer: reads and writes in step never void a watch, and every write of a Send goes.
TEST_P(AnswerWatchProbe, AHealthyPeerVoidsNothingAndEveryWriteGoes) {
    AnswerWatch window;
    {
        const WatchCollecting collecting(window);
        for (int read = 1; read <= 6; ++read) {
            script_.push(answerTo(read));
            ASSERT_EQ(passRead(read), read);
        }
    }
    for (int read = 7; read <= 12; ++read) {
        script_.push(answerTo(read));
        ASSERT_EQ(passRead(read), read);
    }
    const WritesCarry carried(window);
    for (int value = 1; value <= 6; ++value) {
        EXPECT_TRUE(write(value, {{echoOf(0x3000, value), 0}}));
    }
    EXPECT_FALSE(window.voided());
    EXPECT_EQ(writesSent(), 6);
}

// A write held back for a void is no silence: a run of them never counts as the controller
// having stopped answering, and each is asked again once the proof is spent.
TEST_P(AnswerWatchProbe, HeldWritesAreNoSilence) {
    for (int round = 0; round < 6; ++round) {
        AnswerWatch read;
        {
            const WatchCollecting collecting(read);
            script_.push(answerTo(round + 1));
            ASSERT_EQ(passRead(round + 1), round + 1);
        }
        arrive(answerTo(40 + round));
        {
            // The write back of what was read.
            const WritesCarry carried(read);
            EXPECT_FALSE(write(round, {{echoOf(0x3000, round), 0}}));
            EXPECT_EQ(LastQueryResult(), QueryResult::EarlierVoid);
            EXPECT_FALSE(LastQueryUnanswered());
        }
        EXPECT_TRUE(ModBusQuery(1, 6, 0x3001, round));
    }
    EXPECT_TRUE(log_.all().filter(QStringLiteral("stopped answering")).isEmpty());
}

// The operator's own command carries no value read before: Manual, or a step switched in. The
// poll's last answer stands in use when a reply to nothing of it comes between two passes; the
// command is chosen then, and its write is the next request. The link holds it back (it cannot
// tell what a write carries), the caller drops it, and the operator is told nothing: the command
// is neither sent nor asked again nor told. Failed before the mend (lost without a word): only a
// write that carries values read is held back now.
TEST_P(AnswerWatchProbe, AnOperatorsCommandAfterAStrayIsSentOrTold) {
    struct Case {
        const char* name;
        bool (*command)();
        int wireRegister;
        int value;
    };
    const Case cases[] = {
        {"Manual", [] { return Comando_Manuale(); }, PelmRegister::Mode - 1, 1},
        {"step in 1", [] { return Comando_StepIn(0); }, PelmRegister::StepIn - 1, 0},
    };
    InstrumentTable[1].DeviceType = 1;
    InstrumentTable[1].SlotEnable = 1;
    CurrentInstrument.Slot = 1;
    CurrentInstrument.Online = true;
    DeviceStatus.Read = true;
    DeviceStatus.Manual = true;
    int read = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts_.shown.clear();
        script_.push(answerTo(read));
        ASSERT_EQ(passRead(read), read);
        ++read;
        arrive(answerTo(50));  // a reply to nothing the poll asked
        const int before = writesSent();
        script_.push(echoOf(c.wireRegister, c.value));
        const bool done = c.command();
        const int sent = writesSent() - before;
        std::printf("[probe] %s after a stray: %d sent, %s, %d told\n", c.name, sent,
                    done ? "done" : "not done", static_cast<int>(prompts_.shown.size()));
        EXPECT_TRUE(sent == 1 || !prompts_.shown.empty())
            << "the operator's command was dropped untold";
        if (sent == 0) {
            // The echo scripted for it is taken by the same write asked again.
            static_cast<void>(ModBusQuery(1, 6, c.wireRegister + 1, c.value));
        }
        ForgetReplies();
        ForgetLinkState(LinkKind::Serial);
        ForgetLinkState(LinkKind::Tcp);
    }
    InstrumentTable = {};
    CurrentInstrument = {};
    DeviceStatus = {};
}

INSTANTIATE_TEST_SUITE_P(Links, AnswerWatchProbe, ::testing::Values(Over::Serial, Over::Tcp),
                         overName);

}  // namespace
}  // namespace pelm
