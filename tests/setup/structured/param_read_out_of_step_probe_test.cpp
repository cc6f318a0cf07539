// Probe (fresh eyes on replies proven another request's afterwards): the Tarv parameter read of
// the structured setup window. The reply to the read of parameter 2.0.1 is followed, after the link
// handed it over, by another frame: the reply taken was another request's, and the parameter's
// own came after it. The link finds the second frame before the next request and voids the
// answer, but the parameter read notes nothing: the value of another request stays in the tree as
// read (Known), is shown, and goes back to the controller with the menu's Transmit.
// Scripted serial peer, each piece of a reply on a round of events of its own; no time passes.

#include <gtest/gtest.h>

#include "link/LinkReply.h"
#include "link/ReplyLedger.h"
#include "setup/structured/ParamTransfer.h"
#include "setup/structured/StructureFile.h"
#include "setup/structured/StructureRead.h"
#include "setup/structured/StructuredFixture.h"
#include "setup/structured/TransferWait.h"
#include "state/CoreFlags.h"
#include "state/LinkSettings.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/ScriptedSlave.h"

namespace pelm::test {
namespace {

void noStart(int16_t, const QString&) {}
void noStep(int16_t) {}
void noText(const QString&) {}
void noClose() {}

// The echo of a write of value to the register asked for (sent one below it, as on the wire).
QByteArray echo(int32_t reg, int value) {
    const int wire = reg - 1;
    return rtu({1, 6, wire >> 8, wire & 0xFF, value >> 8, value & 0xFF});
}

QByteArray oneWord(int value) {
    return rtu({1, 4, 2, (value >> 8) & 0xFF, value & 0xFF});
}

class ParamReadOutOfStepProbe : public StructuredTest {
  protected:
    void SetUp() override {
        StructuredTest::SetUp();
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
        SetTransferWait({&noStart, &noStep, &noText, &noClose});
        WaitCancel = false;
        QString error;
        ASSERT_TRUE(port.open(QStringLiteral("/dev/ttyS0"), {}, &error));
        LinkSettings.LinkType = 1;
        LeggoFile_StrutturaParametri(shipped(QStringLiteral("ParStr_10_01.dat")));
        ASSERT_TRUE(ParamTree.Loaded);
    }
    void TearDown() override {
        SetTransferWait({});
        LinkSettings = {};
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
        StructuredTest::TearDown();
    }

    RecordingPrompts prompts;
    LogCapture log;
    FakeClock clock;
    ReplyScript script{&clock};
    ScriptedSerialPort port{script};
};

// Menu 2 of a Tarv 8: parameters 1 to 8, each selected (6 to 0x5002) and read at 0x5004 (one
// register, two for parameter 7). The reply for parameter 1 carries 999 and is followed by the
// parameter's own reply, 1250: 999 is another request's value.
TEST_F(ParamReadOutOfStepProbe, AParameterOfAReplyFollowedByAnotherIsNotKeptAsRead) {
    script.push(echo(0x5000, 2));
    script.push(echo(0x5002, 1));
    script.push(ScriptedReply{{oneWord(999)}, {}, {oneWord(1250)}});
    for (int p = 2; p <= 8; ++p) {
        script.push(echo(0x5002, p));
        script.push(p == 7 ? rtu({1, 4, 4, 0, 1, 0x2A, 0xF8}) : oneWord(100 + p));
    }
    // Parameter 1 read again, selected afresh.
    script.push(echo(0x5000, 2));
    script.push(echo(0x5002, 1));
    script.push(oneWord(1250));

    LeggoDev_Parametri(2);

    // The link saw it: the answer taken for parameter 1 was proven another request's.
    ASSERT_FALSE(log.all().filter(QStringLiteral("out of step")).isEmpty())
        << log.all().join(QLatin1Char('\n')).toStdString();
    const TreeNode& first = ParamTree.node(2, 0, 1);
    // 999 must not stand as the value read: it would count among the values Transmit sends.
    EXPECT_FALSE(first.Known && first.Value == 999) << "value kept: " << first.Value;
}

}  // namespace
}  // namespace pelm::test
