// Probe: the reads a check judges at once (the set-point lock and block before a capacitive
// set-point is written, the set-point the setup page's rules compare). Here the reply to such a
// read is followed, after the link handed it over, by another frame: the reply taken was another
// request's, and the register's own came after it. The check must judge the register's own value,
// read again when the link is quiet, or refuse in words when the read again is out of step too.
// Scripted serial peer, each piece of a reply on a round of events of its own; no time passes.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <optional>

#include "base/EventPump.h"
#include "devices/main/PelmCommands.h"
#include "link/LinkReply.h"
#include "link/ReplyLedger.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/ScriptedSlave.h"
#include "support/SimInstallation.h"
#include "support/TickingPump.h"

namespace pelm::test {
namespace {

QByteArray word(int value) {
    return rtu({1, 4, 2, (value >> 8) & 0xFF, value & 0xFF});
}

constexpr int kLockBit = 0x02;
constexpr int kLockedText = 2195;
constexpr int kNotReadText = 9060;

class CheckReadOutOfStepProbe : public ::testing::Test {
  protected:
    void SetUp() override {
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
        QString error;
        ASSERT_TRUE(port.open(QStringLiteral("/dev/ttyS0"), {}, &error));
        LinkSettings.LinkType = 1;
        InstallationRecords::enable(1);
        InstrumentTable[1].Present = 1;
        InstrumentTable[1].DeviceType = 1;
        CurrentInstrument.Slot = 1;
        CurrentInstrument.Online = true;
    }
    void TearDown() override {
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
    }

    // The register's reply carries taken (another request's value), then its own follows; the
    // read again answers own in step, or is out of step again.
    void outOfStep(int taken, int own, bool readAgainInStep) {
        script.push(ScriptedReply{{word(taken)}, {}, {word(own)}});
        if (readAgainInStep) {
            script.push(word(own));
        } else {
            // Out of step again, another request's value again.
            script.push(ScriptedReply{{word(taken + 1)}, {}, {word(own)}});
        }
    }

    qsizetype outOfStepLines() const {
        return log.all().filter(QStringLiteral("out of step")).size();
    }
    bool outOfStepLogged() const { return outOfStepLines() > 0; }

    InstallationRecords installation;
    RecordingPrompts prompts;
    LogCapture log;
    FakeClock clock;
    TickingPump pump{clock};
    ReplyScript script{&clock};
    ScriptedSerialPort port{script};
};

TEST_F(CheckReadOutOfStepProbe, TheLockOfAReplyFollowedByAnotherIsReadAgainBeforeItIsJudged) {
    struct Case {
        const char* name;
        int taken;
        int own;
        bool inStep;
        int refusal;
    };
    const Case cases[] = {
        {"another's says unlocked, the controller locks", 0, kLockBit, true, kLockedText},
        {"another's says locked, the controller does not", kLockBit, 0, true, 0},
        {"out of step again", 0, kLockBit, false, kNotReadText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
        script.requests.clear();
        const qsizetype linesBefore = outOfStepLines();
        outOfStep(c.taken, c.own, c.inStep);

        EXPECT_EQ(SetpointRefusal(120), c.refusal);

        EXPECT_GT(outOfStepLines(), linesBefore);
        // The register was asked again. A peer seen out of step once is held longer, so the link
        // may catch the second copy itself and ask once more.
        ASSERT_GE(script.requests.size(), 2U);
        EXPECT_EQ(script.requests[1], script.requests[0]);
    }
}

TEST_F(CheckReadOutOfStepProbe, TheSetpointOfAReplyFollowedByAnotherIsReadAgain) {
    outOfStep(95, 120, true);
    EXPECT_EQ(ReadControllerSetpoint(), std::optional<int16_t>(120));
    EXPECT_TRUE(outOfStepLogged()) << log.all().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(script.requests.size(), 2U);
}

TEST_F(CheckReadOutOfStepProbe, ASetpointOutOfStepTwiceIsNotRead) {
    outOfStep(95, 120, false);
    EXPECT_EQ(ReadControllerSetpoint(), std::nullopt);
    EXPECT_GE(script.requests.size(), 2U);
}

// The control: in step, one read each, judged as it came.
TEST_F(CheckReadOutOfStepProbe, RepliesInStepAreReadOnce) {
    script.push(word(kLockBit));
    EXPECT_EQ(SetpointRefusal(120), kLockedText);
    script.push(word(110));
    EXPECT_EQ(ReadControllerSetpoint(), std::optional<int16_t>(110));
    EXPECT_EQ(script.requests.size(), 2U);
    EXPECT_FALSE(outOfStepLogged());
}

}  // namespace
}  // namespace pelm::test
