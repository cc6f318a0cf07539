// An answer handed over and then proven another request's: bytes that form or begin a reply
// follow it, found at the look that ends a pass or before the next request. Its number is void from
// then on, so that those who took a value from it store, show and send on nothing of it. A quiet
// link voids nothing. Scripted peers, virtual time.
#include <gtest/gtest.h>

#include <string>

#include "link/LinkBuffers.h"
#include "link/LinkReply.h"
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
using test::rxBytes;

// The reply to a read of two registers; its second register tells which read it answers.
QByteArray answerTo(int read) {
    return rtu({1, 4, 4, 0, 1, 0, read});
}

enum class Over { Serial, Tcp };

class ReplyVoidAfterwards : public ::testing::TestWithParam<Over> {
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

    [[nodiscard]] LinkKind kind() const {
        return GetParam() == Over::Serial ? LinkKind::Serial : LinkKind::Tcp;
    }
    // Bytes that come on the link outside any request.
    void arrive(const QByteArray& bytes) {
        if (GetParam() == Over::Serial) {
            port_.arrive(bytes);
        } else {
            socket_.arrive(bytes);
        }
    }
    // A read of two registers; the number of the answer it took (0: none).
    uint64_t read(int reg) { return ModBusQuery(1, 4, reg, 2) ? LastReplyNumber() : 0; }
    [[nodiscard]] bool voidLogged() const {
        return !log_.lines(QStringLiteral("[Modbus_")).filter(QStringLiteral("void")).isEmpty();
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

// A read answered, and a frame comes after it was handed over (its own reply after a copy it
// took, or a late one): the look that ends the pass finds it. The answer is void, the debug log
// says so, and the next request first waits for the link to fall quiet.
TEST_P(ReplyVoidAfterwards, BytesFoundAtTheLookThatEndsAPassVoidTheLastAnswer) {
    script_.push(answerTo(1));
    const uint64_t taken = read(0x2001);
    ASSERT_NE(taken, 0U);
    arrive(answerTo(2));
    LookAfterReplies();
    EXPECT_TRUE(ReplyVoid(taken));
    EXPECT_TRUE(voidLogged());
    EXPECT_TRUE(LinkUnsettled(kind()));
}

// The same, found before the next request goes out: the answer before is void, and the next
// request takes its own reply.
TEST_P(ReplyVoidAfterwards, BytesFoundBeforeTheNextRequestVoidTheAnswerBefore) {
    script_.push(answerTo(1));
    script_.push(answerTo(3));
    const uint64_t first = read(0x2001);
    ASSERT_NE(first, 0U);
    arrive(answerTo(2));
    const uint64_t next = read(0x2003);
    EXPECT_TRUE(ReplyVoid(first));
    ASSERT_NE(next, 0U);
    EXPECT_FALSE(ReplyVoid(next));
    EXPECT_EQ(rxBytes(9), answerTo(3));
}

// A quiet link: the look that ends a pass voids nothing and waits for nothing.
TEST_P(ReplyVoidAfterwards, AQuietLinkVoidsNothingAndTheLookWaitsForNothing) {
    script_.push(answerTo(1));
    const uint64_t taken = read(0x2001);
    ASSERT_NE(taken, 0U);
    const std::vector<qint64> sleeps = clock_.sleeps;
    LookAfterReplies();
    EXPECT_FALSE(ReplyVoid(taken));
    EXPECT_EQ(clock_.sleeps, sleeps);
    EXPECT_FALSE(LinkUnsettled(kind()));
}

// A read that took no answer stands between: bytes that come after it are its late reply, no
// proof against the answer before it.
TEST_P(ReplyVoidAfterwards, BytesAfterARequestThatTookNoAnswerVoidNothingBeforeIt) {
    script_.push(answerTo(1));
    script_.push(test::ScriptedReply{{{}, 4001}});
    const uint64_t first = read(0x2001);
    ASSERT_NE(first, 0U);
    EXPECT_EQ(read(0x2003), 0U);
    arrive(answerTo(2));
    LookAfterReplies();
    EXPECT_FALSE(ReplyVoid(first));
}

INSTANTIATE_TEST_SUITE_P(Links, ReplyVoidAfterwards, ::testing::Values(Over::Serial, Over::Tcp),
                         overName);

}  // namespace
}  // namespace pelm
