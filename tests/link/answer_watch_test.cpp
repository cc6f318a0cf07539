// Values a job or a window keeps after their pass judged them, and the proofs that come later:
// at the next request (which may be another job's), or a reply later still that the link pins on
// an answer just after. A watch over the values is voided then, and a write that would carry them
// back goes nowhere; a void the pass itself made good spoils nothing. Scripted peers, virtual time.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "link/LinkBuffers.h"
#include "link/LinkReply.h"
#include "link/LivePass.h"
#include "link/ModBusQuery.h"
#include "link/QueryResult.h"
#include "link/ReplyLedger.h"
#include "state/CommandLineOptions.h"
#include "state/LinkSettings.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/RecordingPrompts.h"
#include "support/ScriptedSlave.h"

namespace pelm {
namespace {

using test::rtu;

// The reply to a read of two registers; its second register tells which read it answers.
QByteArray answerTo(int read) {
    return rtu({1, 4, 4, 0, 1, 0, read});
}

// The echo of a write of value to wire register reg.
QByteArray echoOf(int reg, int value) {
    return rtu({1, 6, (reg >> 8) & 0xFF, reg & 0xFF, (value >> 8) & 0xFF, value & 0xFF});
}

enum class Over { Serial, Tcp };

class AnswerWatchTest : public ::testing::TestWithParam<Over> {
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
    // One read in a pass of its own, its value noted; answers whether the pass made it unknown.
    bool passRead(int read) {
        script_.push(answerTo(read));
        bool unknown = false;
        LivePass pass(QStringLiteral("[watch test]"));
        if (!ModBusQuery(1, 4, 0x2000 + read, 2)) {
            ADD_FAILURE() << "read " << read << " took no answer";
            return true;
        }
        TookFromLastAnswer(u"the value", [&unknown] { unknown = true; });
        static_cast<void>(pass.commit());
        return unknown;
    }
    // A write of value to register 0x3001; answers whether it went out and was answered.
    bool write(int value) {
        script_.push(echoOf(0x3000, value));
        return ModBusQuery(1, 6, 0x3001, value);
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

// The last value of a read stands when its pass ends; its own reply comes after, before the next
// request. That request proves it: the watch over the read is void, and the write back that
// carries it goes nowhere (not sent, not counted as a request the controller missed).
TEST_P(AnswerWatchTest, AProofAtTheNextRequestVoidsTheWatchAndHoldsAWriteBack) {
    AnswerWatch watch;
    {
        const WatchCollecting collecting(watch);
        ASSERT_FALSE(passRead(1));
    }
    ASSERT_FALSE(watch.voided());
    arrive(answerTo(9));
    const uint64_t sentBefore = RequestsSent();
    {
        const WritesCarry carried(watch);
        EXPECT_FALSE(write(5));
        EXPECT_EQ(LastQueryResult(), QueryResult::EarlierVoid);
        EXPECT_FALSE(LastQueryUnanswered());
        EXPECT_EQ(RequestsSent(), sentBefore);
        EXPECT_EQ(writesSent(), 0);
        EXPECT_TRUE(watch.voided());
        EXPECT_FALSE(log_.all().filter(QStringLiteral("the write is not sent")).isEmpty());
    }
    // A write that carries nothing read (the operator's own word) goes.
    EXPECT_TRUE(ModBusQuery(1, 6, 0x3001, 5));
    EXPECT_EQ(writesSent(), 1);
}

// A proof against the poll's last answer, found before the operator's own write: the write
// carries nothing read, and goes.
TEST_P(AnswerWatchTest, AnOperatorsWriteAfterAProofGoes) {
    ASSERT_FALSE(passRead(1));
    arrive(answerTo(9));
    EXPECT_TRUE(write(5));
    EXPECT_EQ(writesSent(), 1);
}

// A window's values carried by a write job: once their watch is void, every write of the job is
// held back, and the job's copy outlives the window that held the watch.
TEST_P(AnswerWatchTest, AWriteJobCarryingVoidValuesSendsNothingAfterTheWindowWent) {
    auto window = std::make_unique<AnswerWatch>();
    {
        const WatchCollecting collecting(*window);
        ASSERT_FALSE(passRead(1));
    }
    ASSERT_FALSE(passRead(2));  // the poll, between the read and the write job
    arrive(answerTo(8));        // a reply later still, pinned on the poll's answer just after
    ASSERT_FALSE(passRead(3));
    ASSERT_TRUE(window->voided());

    const WritesCarry carried(*window);
    window.reset();
    EXPECT_TRUE(CarriedValuesVoid());
    EXPECT_FALSE(write(5));
    EXPECT_FALSE(write(6));
    EXPECT_EQ(writesSent(), 0);
}

// A void that the pass itself makes good (the value made unknown and read again) is no late
// proof: the watch stands. So does one of an answer well after the watch's last.
TEST_P(AnswerWatchTest, VoidsThePassMadeGoodOrFarAfterLeaveTheWatchStanding) {
    AnswerWatch watch;
    {
        const WatchCollecting collecting(watch);
        script_.push(answerTo(1));
        script_.push(answerTo(2));
        bool unknown = false;
        LivePass pass(QStringLiteral("[watch test]"));
        ASSERT_TRUE(ModBusQuery(1, 4, 0x2001, 2));
        TookFromLastAnswer(u"the first", [&unknown] { unknown = true; });
        arrive(answerTo(7));
        ASSERT_TRUE(ModBusQuery(1, 4, 0x2002, 2));
        TookFromLastAnswer(u"the second", [] {});
        static_cast<void>(pass.commit());
        ASSERT_TRUE(unknown) << "the pass made the first value unknown";
    }
    EXPECT_FALSE(watch.voided());

    for (int read = 3; read < 3 + static_cast<int>(kDoubtfulAnswers) + 1; ++read) {
        ASSERT_FALSE(passRead(read));
    }
    arrive(answerTo(9));
    ASSERT_FALSE(passRead(20));
    EXPECT_FALSE(watch.voided());
}

INSTANTIATE_TEST_SUITE_P(Links, AnswerWatchTest, ::testing::Values(Over::Serial, Over::Tcp),
                         overName);

}  // namespace
}  // namespace pelm
