// Probe: the nominal figures read while a Nesk goes on line (its CT and voltage parameters, each
// selected in the parameter window and read from its value register). Here the reply to the read
// of the CT primary is followed, after the link handed it over, by another frame: the reply taken
// was another request's, and the parameter's own came after it. Scripted serial peer, each piece
// of a reply on a round of events of its own.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "base/EventPump.h"
#include "devices/main/Nominali.h"
#include "link/LinkReply.h"
#include "link/ReplyLedger.h"
#include "state/CurrentInstrument.h"
#include "state/FamilyData.h"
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

// The parameter window's write, answered by its echo (the register one below on the wire).
QByteArray select(int reg, int value) {
    const int wire = reg - 1;
    return rtu({1, 6, (wire >> 8) & 0xFF, wire & 0xFF, (value >> 8) & 0xFF, value & 0xFF});
}

class NominalReadOutOfStepProbe : public ::testing::Test {
  protected:
    void SetUp() override {
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
        QString error;
        ASSERT_TRUE(port.open(QStringLiteral("/dev/ttyS0"), {}, &error));
        LinkSettings.LinkType = 1;
        InstallationRecords::enable(1);
        InstrumentTable[1].Present = 1;
        InstrumentTable[1].DeviceType = 4;
        CurrentInstrument.Slot = 1;
        CurrentInstrument.Online = true;
        NeskData = {};
    }
    void TearDown() override {
        NeskData = {};
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
    }

    // Parameter p of menu 0 selected, then its value register read: reply.
    void parameter(int p, const ScriptedReply& reply) {
        script.push(select(0x5000, 0));
        script.push(select(0x5002, p));
        script.push(reply);
    }

    InstallationRecords installation;
    RecordingPrompts prompts;
    LogCapture log;
    FakeClock clock;
    TickingPump pump{clock};
    ReplyScript script{&clock};
    ScriptedSerialPort port{script};
};

// The CT primary's reply carries 999, another request's; its own, 500, follows. The CT's figures
// are read again, selected afresh (the primary, then the secondary, code 1: 5 A); then the rated
// voltage (400) and no voltage transformer (49).
TEST_F(NominalReadOutOfStepProbe, ACtPrimaryOfAReplyFollowedByAnotherIsReadAgain) {
    parameter(1, ScriptedReply{{word(999)}, {}, {word(500)}});
    parameter(2, ScriptedReply{{word(1)}});
    parameter(1, ScriptedReply{{word(500)}});
    parameter(2, ScriptedReply{{word(1)}});
    parameter(7, ScriptedReply{{word(400)}});
    parameter(34, ScriptedReply{{word(49)}});

    CalcolaNominali(1);

    ASSERT_FALSE(log.all().filter(QStringLiteral("out of step")).isEmpty())
        << log.all().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(NeskData.CtPrimary, 500);
    EXPECT_EQ(NeskData.CtSecondary, 5);
    EXPECT_EQ(InstrumentTable[1].CtPrimary, 500);
    EXPECT_EQ(NeskData.RatedVoltage, 400);
    EXPECT_FALSE(NeskData.VtUsed);
}

// Out of step again: the CT's figures keep what they held (here nothing read yet: the slot's CT
// primary stands at 1, as after a failed read). What the voltage's read then takes is left aside:
// the link, holding a peer seen out of step longer, may ask again on its own.
TEST_F(NominalReadOutOfStepProbe, ACtOutOfStepTwiceIsNotKept) {
    parameter(1, ScriptedReply{{word(999)}, {}, {word(500)}});
    parameter(2, ScriptedReply{{word(1)}});
    parameter(1, ScriptedReply{{word(998)}, {}, {word(500)}});
    parameter(2, ScriptedReply{{word(1)}});
    parameter(7, ScriptedReply{{word(400)}});
    parameter(34, ScriptedReply{{word(49)}});

    CalcolaNominali(1);

    EXPECT_EQ(NeskData.CtPrimary, 0);
    EXPECT_EQ(InstrumentTable[1].CtPrimary, std::nullopt);
}

}  // namespace
}  // namespace pelm::test
