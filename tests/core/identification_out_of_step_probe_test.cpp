// Probe: the identification a scan asks of a slot (type, model, revisions). The family and
// revisions it tells choose the register structure every later read of the slot goes by. Here the
// reply to the identification request is followed, after the link handed it over, by another
// frame: the reply taken was another request's, and the slot's own came after it. Scripted serial
// peer, each piece of a reply on a round of events of its own.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <ostream>
#include <string>
#include <vector>

#include "base/EventPump.h"
#include "core/InstrumentScan.h"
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
#include "ui/main/frmMain.h"

namespace pelm::test {
namespace {

// A family controller's identification: its model letter, software, hardware and parameter
// revisions, and the steps in use.
QByteArray identification(char letter, int sw, int hw, int par, int steps) {
    return rtu({1, 17, 7, letter, sw, hw, par, 0, 0, steps});
}

// The slot holds a Tarv, software revision 5; another request's answer would tell a Nesk model
// 14, revision 9.
const QByteArray kTarv = identification('H', 5, 1, 1, 8);
const QByteArray kNesk = identification('I', 9, 2, 2, 8);
// An identified Tarv's nominal figures are read next, each group from a selection in its
// parameter window: refused here, so that the scan ends at once.
const QByteArray kRefused = rtu({1, 0x86, 2});

struct IdCase {
    const char* name;
    std::vector<ScriptedReply> replies;
    bool identified;  // as the Tarv it is; otherwise not at all
    bool outOfStep;   // a debug-log line tells a voided answer
};

void PrintTo(const IdCase& c, std::ostream* os) {
    *os << c.name;
}

const IdCase kCases[] = {
    // Read again, the link quiet: the controller it is.
    {"ReadAgain",
     {ScriptedReply{{kNesk}, {}, {kTarv}}, ScriptedReply{{kTarv}}, ScriptedReply{{kRefused}},
      ScriptedReply{{kRefused}}},
     true,
     true},
    // Every answer out of step: not identified, as a silent slot. Read again, the link (holding
    // a peer seen out of step longer) catches the answer itself and asks once more on its own;
    // then "18" is asked, out of step too.
    {"OutOfStepTwice",
     {ScriptedReply{{kNesk}, {}, {kTarv}}, ScriptedReply{{kNesk}, {}, {kTarv}},
      ScriptedReply{{kNesk}, {}, {kTarv}}, ScriptedReply{{kNesk}, {}, {kTarv}}},
     false,
     true},
    // The control: in step, identified as it came.
    {"InStep",
     {ScriptedReply{{kTarv}}, ScriptedReply{{kRefused}}, ScriptedReply{{kRefused}}},
     true,
     false},
};

class IdentificationOutOfStepProbe : public ::testing::TestWithParam<IdCase> {
  protected:
    void SetUp() override {
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
        QString error;
        ASSERT_TRUE(port.open(QStringLiteral("/dev/ttyS0"), {}, &error));
        LinkSettings.LinkType = 1;
        InstallationRecords::enable(1);
        static_cast<void>(MainWindow());
    }
    void TearDown() override {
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

TEST_P(IdentificationOutOfStepProbe, NoIdentityOfAnotherRequestsAnswerIsAdopted) {
    const IdCase& c = GetParam();
    for (const ScriptedReply& reply : c.replies) {
        script.push(reply);
    }
    const qsizetype linesBefore = log.all().filter(QStringLiteral("out of step")).size();

    RiconDevice(1);

    const InstrumentRecord& r = InstrumentTable[1];
    EXPECT_EQ(log.all().filter(QStringLiteral("out of step")).size() > linesBefore, c.outOfStep)
        << log.all().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(script.requests.size(), c.replies.size());
    if (c.identified) {
        EXPECT_EQ(r.DeviceType, 3);
        EXPECT_EQ(r.ModelCode, 10);
        EXPECT_EQ(r.SwRevision, 5);
        EXPECT_EQ(r.Present, 1);
        EXPECT_TRUE(r.IdAnswered);
        return;
    }
    EXPECT_EQ(r.Present, 0);
    EXPECT_FALSE(r.IdAnswered);
    EXPECT_NE(r.DeviceType, 4) << "identified by another request's answer";
    EXPECT_NE(r.SwRevision, 9);
}

INSTANTIATE_TEST_SUITE_P(Replies, IdentificationOutOfStepProbe, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<IdCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace pelm::test
