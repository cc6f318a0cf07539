// Probe (fresh eyes on replies proven another request's afterwards): the read of the custom
// values (the custom values window's Receive, and the comparison after its Transmit). The reply
// to the read of value 1 is followed, after the link handed it over, by another frame: the reply
// taken was another request's, and the value's own came after it. The link finds the second
// frame before the next request and voids the answer, but the custom read notes nothing: the
// value of another request becomes the controller's value, is shown, and goes back to the
// controller with the window's Transmit. Scripted serial peer, each piece of a reply on a round
// of events of its own; no time passes.

#include <gtest/gtest.h>

#include "link/LinkReply.h"
#include "link/ReplyLedger.h"
#include "setup/pages/CustomTransfer.h"
#include "setup/pages/SetupPage.h"
#include "setup/pages/SetupWait.h"
#include "state/CustomSettings.h"
#include "state/LinkSettings.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/ScriptedSlave.h"
#include "support/SimInstallation.h"

namespace pelm::test {
namespace {

QByteArray word(int value) {
    return rtu({1, 4, 2, (value >> 8) & 0xFF, value & 0xFF});
}

class CustomReadOutOfStepProbe : public ::testing::Test {
  protected:
    void SetUp() override {
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
        CustomValues = {};
        CustomValuesFrom = {};
        QString error;
        ASSERT_TRUE(port.open(QStringLiteral("/dev/ttyS0"), {}, &error));
        LinkSettings.LinkType = 1;
        InstallationRecords::enable(1);
        InstrumentRecord& slot = InstrumentTable[1];
        slot.Present = 1;
        slot.DeviceType = 1;
        CurrentInstrument.Slot = 1;
        CurrentInstrument.Online = true;
        CustomSettings.CustPar = 0b111;
    }
    void TearDown() override {
        SetupWaitClose();
        CustomValues = {};
        CustomValuesFrom = {};
        CustomValuesChanged = false;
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

// Values 1 to 3 exist. The reply for value 1 carries 999 and is followed by the value's own
// reply, 7: 999 is another request's value.
TEST_F(CustomReadOutOfStepProbe, AValueOfAReplyFollowedByAnotherIsNotTakenAsRead) {
    script.push(ScriptedReply{{word(999)}, {}, {word(7)}});
    for (int i = 2; i <= kCustomValueCount; ++i) {
        script.push(word(10 + i));
    }
    // Value 1 read again.
    script.push(word(7));

    const bool read = ReadCustomValues(false, false);

    ASSERT_FALSE(log.all().filter(QStringLiteral("out of step")).isEmpty())
        << log.all().join(QLatin1Char('\n')).toStdString();
    // 999 must not be taken as value 1: Transmit would send it back.
    EXPECT_FALSE(read && CustomValues[1] == 999) << "value 1: " << CustomValues[1];
}

}  // namespace
}  // namespace pelm::test
