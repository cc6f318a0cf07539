// Probe: the set-point line a Pelm's parameter file and printout carry, read from the controller as
// they are written. Here the reply to the set-point read is followed, after the link handed it
// over, by another frame: the reply taken was another request's, and the set-point's own came
// after it. Scripted serial peer, each piece of a reply on a round of events of its own.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <ostream>
#include <string>
#include <vector>

#include "base/EventPump.h"
#include "link/LinkReply.h"
#include "link/ReplyLedger.h"
#include "setup/pages/SetpointLine.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"
#include "state/PelmSetpoint.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/ScriptedSlave.h"
#include "support/SimInstallation.h"
#include "support/TickingPump.h"
#include "ui/main/frmMain.h"

namespace pelm::test {
namespace {

QByteArray setpoint(int code) {
    return rtu({1, 4, 2, (code >> 8) & 0xFF, code & 0xFF});
}

struct LineCase {
    const char* name;
    std::vector<ScriptedReply> replies;
    const char* line;  // "": unread, nothing written as read
    bool outOfStep;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

// The controller holds 0.95 IND (95); another request's answer would tell 0.90 CAP (110).
const LineCase kCases[] = {
    {"ReadAgain",
     {ScriptedReply{{setpoint(110)}, {}, {setpoint(95)}}, ScriptedReply{{setpoint(95)}}},
     "0.95 IND",
     true},
    // The link, holding a peer seen out of step longer, catches the second itself and asks once
    // more on its own: out of step too.
    {"OutOfStepTwice",
     {ScriptedReply{{setpoint(110)}, {}, {setpoint(95)}},
      ScriptedReply{{setpoint(110)}, {}, {setpoint(95)}},
      ScriptedReply{{setpoint(110)}, {}, {setpoint(95)}}},
     "",
     true},
    {"InStep", {ScriptedReply{{setpoint(95)}}}, "0.95 IND", false},
};

class SetpointLineOutOfStepProbe : public ::testing::TestWithParam<LineCase> {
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
        static_cast<void>(MainWindow());
    }
    void TearDown() override {
        PelmSetpoint = kPelmSetpointUnknown;
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
    }

    InstallationRecords installation;
    RecordingPrompts prompts;
    LogCapture log;
    FakeClock clock;
    TickingPump pump{clock};
    ReplyScript script{&clock};
    ScriptedSerialPort port{script};
};

TEST_P(SetpointLineOutOfStepProbe, NoLineOfAnotherRequestsAnswerIsWritten) {
    const LineCase& c = GetParam();
    for (const ScriptedReply& reply : c.replies) {
        script.push(reply);
    }
    const qsizetype linesBefore = log.all().filter(QStringLiteral("out of step")).size();

    const QString line = ReadSetpointLine();

    EXPECT_EQ(line.toStdString(), std::string(c.line));
    EXPECT_EQ(script.requests.size(), c.replies.size());
    EXPECT_EQ(log.all().filter(QStringLiteral("out of step")).size() > linesBefore, c.outOfStep)
        << log.all().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Reads, SetpointLineOutOfStepProbe, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LineCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace pelm::test
