// Probe (fresh eyes on replies proven another request's afterwards): the check before a setup
// page's Transmit. The rows a rule judges and the operator may not set are read afresh
// (TakeKeptRuleRows) and judged at once (CheckSetupRules); the read runs in no pass and notes
// nothing. Here the reply to that read is followed, after the link handed it over, by another
// frame: the reply taken was another request's, and the row's own came after it. The check judges
// the value of another request: a page B row 1 of 50 passes where the controller holds 150,
// which the rule warns about on a controller of software revision below 5. A look at the link
// right after the check proves the reply void. Scripted serial peer, each piece of a reply on a
// round of events of its own; no time passes.

#include <gtest/gtest.h>

#include "link/LinkReply.h"
#include "link/ModBusQuery.h"
#include "link/ReplyLedger.h"
#include "setup/pages/SetupCommands.h"
#include "setup/pages/SetupPage.h"
#include "state/LinkSettings.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/ScriptedSlave.h"
#include "support/SimInstallation.h"

namespace pelm::test {
namespace {

class RuleCheckOutOfStepProbe : public ::testing::Test {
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
        CurrentInstrument.SwRevision = 4;
        SetupPage = {};
        SetupPage.Kind = QStringLiteral("B");
        SetupPage.RowCount = 1;
        SetupPage.Register[1] = 0x2001;
        SetupPage.Words[1] = 1;
        SetupPage.Locked[1] = true;
    }
    void TearDown() override {
        SetupPage = {};
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
    }

    InstallationRecords installation;
    RecordingPrompts prompts;
    LogCapture log;
    FakeClock clock;
    ReplyScript script{&clock};
    ScriptedSerialPort port{script};
};

TEST_F(RuleCheckOutOfStepProbe, DISABLED_ARuleRowOfAReplyFollowedByAnotherIsNotJudged) {
    script.push(ScriptedReply{{rtu({1, 4, 2, 0, 50})}, {}, {rtu({1, 4, 2, 0, 150})}});

    const bool stopped = CheckSetupBeforeTx();

    ASSERT_EQ(script.requests.size(), 1U);
    LookAfterReplies();
    ASSERT_FALSE(log.all().filter(QStringLiteral("it is void")).isEmpty())
        << log.all().join(QLatin1Char('\n')).toStdString();
    // Fails today: the check passed on 50, another request's value.
    EXPECT_TRUE(stopped) << "row 1 judged: " << SetupPage.Value[1];
}

// The control: the row's own reply alone (150) stops the Transmit with the rule's warning.
TEST_F(RuleCheckOutOfStepProbe, TheRowsOwnReplyAloneIsJudgedAndStops) {
    script.push(rtu({1, 4, 2, 0, 150}));
    EXPECT_TRUE(CheckSetupBeforeTx());
    EXPECT_EQ(SetupPage.Value[1], 150);
}

}  // namespace
}  // namespace pelm::test
