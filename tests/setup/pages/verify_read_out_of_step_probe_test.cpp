// Probe: the comparison after a setup page's Transmit (VerifySentSetup) reads each sent parameter
// back and judges it against what was sent. Here the reply to a read is followed, after the link
// handed it over, by another frame: the reply taken was another request's, and the parameter's own
// came after it. A value of another request must neither pass the comparison nor fail it unless
// the parameter, read again when the link is quiet, says so. Scripted serial peer, each piece of a
// reply on a round of events of its own; no time passes.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "base/EventPump.h"
#include "link/LinkReply.h"
#include "link/ReplyLedger.h"
#include "setup/pages/SetupTransfer.h"
#include "setup/pages/SetupWait.h"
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

class VerifyReadOutOfStepProbe : public ::testing::Test {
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
        SetupWaitClose();
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
    }

    bool outOfStepLogged() const {
        return !log.all().filter(QStringLiteral("out of step")).isEmpty();
    }

    // Two parameters were sent: 90 to 0x2121 and 5 to 0x2122.
    const SentSetup sent{{0x2121, 1, 90}, {0x2122, 1, 5}};

    InstallationRecords installation;
    RecordingPrompts prompts;
    LogCapture log;
    FakeClock clock;
    TickingPump pump{clock};
    ReplyScript script{&clock};
    ScriptedSerialPort port{script};
};

struct OutOfStepCase {
    const char* name;
    int taken;         // the value of another request, handed over as the first parameter's
    int own;           // the first parameter's own value, which follows it
    bool readAgainOk;  // the read again answers in step (else it is out of step again)
    bool same;         // what the comparison must come to
};

class VerifyReadOutOfStepCases : public VerifyReadOutOfStepProbe,
                                 public ::testing::WithParamInterface<OutOfStepCase> {};

TEST_P(VerifyReadOutOfStepCases, AReadOfAReplyFollowedByAnotherIsReadAgainBeforeItIsJudged) {
    const OutOfStepCase& c = GetParam();
    script.push(ScriptedReply{{word(c.taken)}, {}, {word(c.own)}});
    script.push(word(5));
    if (c.readAgainOk) {
        script.push(word(c.own));
    } else {
        script.push(ScriptedReply{{word(90)}, {}, {word(c.own)}});
    }

    const bool same = VerifySentSetup(sent);

    ASSERT_TRUE(outOfStepLogged()) << log.all().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(same, c.same) << c.name;
    // The first parameter was asked again. A peer seen out of step once is held longer, so the
    // link may catch the second copy itself and ask once more.
    ASSERT_GE(script.requests.size(), 3U);
    EXPECT_EQ(script.requests[2], script.requests[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VerifyReadOutOfStepCases,
    ::testing::Values(
        // 90 is what was sent, but the controller holds 60: the comparison must not pass.
        OutOfStepCase{"another's value matches", 90, 60, true, false},
        // 60 is another request's; the controller holds the 90 sent: the comparison passes.
        OutOfStepCase{"another's value differs", 60, 90, true, true},
        // Out of step again, with the value sent: nothing proves the controller holds it.
        OutOfStepCase{"out of step again", 61, 60, false, false}),
    [](const ::testing::TestParamInfo<OutOfStepCase>& info) {
        QString name = QString::fromLatin1(info.param.name);
        name.remove(QLatin1Char(' ')).remove(QLatin1Char('\''));
        return name.toStdString();
    });

// The control: replies in step are compared as they come, one read each.
TEST_F(VerifyReadOutOfStepProbe, RepliesInStepAreComparedOnce) {
    script.push(word(90));
    script.push(word(5));
    EXPECT_TRUE(VerifySentSetup(sent));
    EXPECT_EQ(script.requests.size(), 2U);
    EXPECT_FALSE(outOfStepLogged());
}

}  // namespace
}  // namespace pelm::test
