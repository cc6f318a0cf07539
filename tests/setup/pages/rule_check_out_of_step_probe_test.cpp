// Probe (fresh eyes on replies proven another request's afterwards): the check before a setup
// page's Transmit. The rows a rule judges and the operator may not set are read afresh
// (TakeKeptRuleRows) and judged at once (CheckSetupRules). Here the reply to that read is
// followed, after the link handed it over, by another frame: the reply taken was another
// request's, and the row's own came after it. A page B row 1 of 50 would pass where the controller
// holds 150, which the rule warns about on a controller of software revision below 5. Scripted
// serial peer, each piece of a reply on a round of events of its own; no time passes.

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
#include "texts/Texts.h"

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

// The reply taken carries 50 and the row's own (150) follows it: the 50 is not judged. The row
// is read again once the link is quiet, and judged on what that read brings; proven another
// request's again, it is judged on nothing: the Transmit stops, and the operator is told why.
struct AgainCase {
    const char* name;
    ScriptedReply again;  // the reply to the read again
    bool againOutOfStep;  // that reply is followed by another frame too
    int value;            // what the row holds after the check
    int warning;          // the text of the one warning shown
};

TEST_F(RuleCheckOutOfStepProbe, ARuleRowOfAReplyFollowedByAnotherIsNotJudged) {
    const AgainCase cases[] = {
        {"own reply read again, the rule judges 150",
         {{rtu({1, 4, 2, 0, 150}), 0}},
         false,
         150,
         2275},
        {"read again and out of step again",
         {{rtu({1, 4, 2, 0, 50}), 0}, {{}, 0}, {rtu({1, 4, 2, 0, 150}), 0}},
         true,
         0,
         9120},
    };
    for (const AgainCase& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
        SetupPage.Value[1] = 0;
        prompts.shown.clear();
        const std::size_t before = script.requests.size();
        const qsizetype outOfStepBefore = log.all().filter(QStringLiteral("out of step")).size();
        script.push(ScriptedReply{{rtu({1, 4, 2, 0, 50})}, {}, {rtu({1, 4, 2, 0, 150})}});
        script.push(c.again);
        if (c.againOutOfStep) {
            // A peer seen out of step is held longer: the link may catch the copy itself and ask
            // once more. That request is left unanswered, and time passes.
            script.push(ScriptedReply{{{}, 5000}});
        }

        const bool stopped = CheckSetupBeforeTx();

        EXPECT_GE(script.requests.size() - before, 2U);
        EXPECT_GT(log.all().filter(QStringLiteral("out of step")).size(), outOfStepBefore)
            << log.all().join(QLatin1Char('\n')).toStdString();
        // Before: the check passed on 50, another request's value.
        EXPECT_TRUE(stopped) << "row 1 judged: " << SetupPage.Value[1];
        EXPECT_EQ(SetupPage.Value[1], c.value);
        ASSERT_EQ(prompts.shown.size(), 1U);
        EXPECT_EQ(prompts.shown[0].text, GetText(c.warning));
    }
}

// The control: the row's own reply alone (150) stops the Transmit with the rule's warning.
TEST_F(RuleCheckOutOfStepProbe, TheRowsOwnReplyAloneIsJudgedAndStops) {
    script.push(rtu({1, 4, 2, 0, 150}));
    EXPECT_TRUE(CheckSetupBeforeTx());
    EXPECT_EQ(SetupPage.Value[1], 150);
}

}  // namespace
}  // namespace pelm::test
