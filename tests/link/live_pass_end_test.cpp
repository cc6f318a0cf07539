// The end of a pass judges what it took, whichever way the pass is left: a reader that returns
// early (a failed read, a stop) cannot let a value of an answer proven another request's stand.
// Only a pass abandoned at the program's end drops its takings unjudged. Scripted serial peer,
// virtual time.
#include <gtest/gtest.h>

#include "link/LinkBuffers.h"
#include "link/LinkReply.h"
#include "link/LivePass.h"
#include "link/ModBusQuery.h"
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

// How a pass is left after it took a value.
enum class Leave { Commit, Return, Abandon };

struct Case {
    Leave leave;
    bool judged;  // the value of an answer proven void is made unknown
};

class LivePassEnd : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        LinkSettings = LinkSettingsRecord{};
        CommandLineOptions.DtGiven = false;
        AsciiMode = false;
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
        QString error;
        ASSERT_TRUE(port_.open(QStringLiteral("/dev/ttyS0"), {}, &error));
        LinkSettings.LinkType = 1;
    }
    void TearDown() override {
        LinkSettings = LinkSettingsRecord{};
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
    }

    // A pass that reads one value, whose answer a frame follows, left as asked; the count of
    // the unknown actions that ran by the time it ended.
    int readAndLeave(Leave leave) {
        int unknown = 0;
        script_.push(answerTo(1));
        {
            LivePass pass(QStringLiteral("[probe]"));
            if (!ModBusQuery(1, 4, 0x2001, 2)) {
                ADD_FAILURE() << "the read took no answer";
                return unknown;
            }
            TookFromLastAnswer(u"the value", [&unknown] { ++unknown; });
            port_.arrive(answerTo(2));
            if (leave == Leave::Commit) {
                static_cast<void>(pass.commit());
            } else if (leave == Leave::Abandon) {
                pass.abandon();
            }
            // Leave::Return: the pass is left by its scope alone, as an early return leaves it.
        }
        return unknown;
    }

    test::FakeClock clock_;
    test::ReplyScript script_{&clock_};
    test::RecordingPrompts prompts_;
    test::LogCapture log_;
    test::ScriptedSerialPort port_{script_};
};

TEST_P(LivePassEnd, AValueOfAnAnswerProvenVoidIsJudgedOnceUnlessThePassIsAbandoned) {
    const Case c = GetParam();
    const int unknown = readAndLeave(c.leave);
    EXPECT_EQ(unknown, c.judged ? 1 : 0);
    EXPECT_EQ(log_.lines(QStringLiteral("[probe]")).filter(QStringLiteral("out of step")).size(),
              c.judged ? 1 : 0)
        << log_.all().join(QLatin1Char('\n')).toStdString();
    // Nothing of the pass is left open.
    EXPECT_FALSE(LivePassUnderWay());
}

INSTANTIATE_TEST_SUITE_P(Ways, LivePassEnd,
                         ::testing::Values(Case{Leave::Commit, true}, Case{Leave::Return, true},
                                           Case{Leave::Abandon, false}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             switch (info.param.leave) {
                                 case Leave::Commit:
                                     return "Committed";
                                 case Leave::Return:
                                     return "LeftByAnEarlyReturn";
                                 default:
                                     return "AbandonedAtTheProgramsEnd";
                             }
                         });

}  // namespace
}  // namespace pelm
