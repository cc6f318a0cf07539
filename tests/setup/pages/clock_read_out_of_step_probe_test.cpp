// Probe: the read of a Pelm's clock. What it reads goes back to the controller with the clock
// window's Transmit (the hidden field only ever as read), so a value of another request must not
// stay in it. Here the reply to the read is followed, after the link handed it over, by another
// frame: the reply taken was another request's, and the clock's own came after it. Scripted serial
// peer, each piece of a reply on a round of events of its own.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <array>

#include "base/EventPump.h"
#include "link/LinkReply.h"
#include "link/ReplyLedger.h"
#include "setup/pages/PelmClock.h"
#include "state/LinkSettings.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/ScriptedSlave.h"
#include "support/SimInstallation.h"
#include "support/TickingPump.h"

namespace pelm::test {
namespace {

using Clock7 = std::array<int16_t, kClockFields>;

QByteArray clockReply(const Clock7& fields) {
    QByteArray frame = bytesOf({1, 4, 2 * kClockFields});
    for (const int16_t field : fields) {
        frame.append(static_cast<char>((field >> 8) & 0xFF));
        frame.append(static_cast<char>(field & 0xFF));
    }
    return withCrc(frame);
}

class ClockReadOutOfStepProbe : public ::testing::Test {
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
        ClockRegisters = kBefore;
    }
    void TearDown() override {
        ClockRegisters = {};
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
    }

    static constexpr Clock7 kBefore{1, 1, 1, 1, 1, 1, 1};
    static constexpr Clock7 kAnothers{12, 30, 8, 5, 1, 26, 99};
    static constexpr Clock7 kOwn{13, 31, 9, 6, 2, 26, 7};

    InstallationRecords installation;
    RecordingPrompts prompts;
    LogCapture log;
    FakeClock clock;
    TickingPump pump{clock};
    ReplyScript script{&clock};
    ScriptedSerialPort port{script};
};

TEST_F(ClockReadOutOfStepProbe, AClockOfAReplyFollowedByAnotherIsReadAgain) {
    script.push(ScriptedReply{{clockReply(kAnothers)}, {}, {clockReply(kOwn)}});
    script.push(clockReply(kOwn));

    LeggoDev_Rtc();

    EXPECT_FALSE(log.all().filter(QStringLiteral("out of step")).isEmpty())
        << log.all().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ClockRegisters, kOwn);
    ASSERT_GE(script.requests.size(), 2U);
    EXPECT_EQ(script.requests[1], script.requests[0]);
}

// Out of step again: the clock holds what it held, as after a failed read.
TEST_F(ClockReadOutOfStepProbe, AClockOutOfStepTwiceIsNotTaken) {
    script.push(ScriptedReply{{clockReply(kAnothers)}, {}, {clockReply(kOwn)}});
    script.push(ScriptedReply{{clockReply(kAnothers)}, {}, {clockReply(kOwn)}});

    LeggoDev_Rtc();

    EXPECT_EQ(ClockRegisters, kBefore);
}

// The control: in step, one read, taken as it came.
TEST_F(ClockReadOutOfStepProbe, AClockInStepIsReadOnce) {
    script.push(clockReply(kOwn));
    LeggoDev_Rtc();
    EXPECT_EQ(ClockRegisters, kOwn);
    EXPECT_EQ(script.requests.size(), 1U);
}

}  // namespace
}  // namespace pelm::test
