// Probe: the nominal figures read of a Pelm as it is scanned or goes on line (its CT primary,
// connection type, rated kV and set-point flags, each one register); the slot's nominal power is
// reckoned from them at once. Here the reply to the read of the CT primary is followed, after the
// link handed it over, by another frame: the reply taken was another request's, and the register's
// own came after it. Scripted serial peer, each piece of a reply on a round of events of its own.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "base/EventPump.h"
#include "devices/main/Nominali.h"
#include "link/LinkReply.h"
#include "link/LivePass.h"
#include "link/ReplyLedger.h"
#include "state/CurrentInstrument.h"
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

// A read refused (illegal data address): an answer, at once.
QByteArray refused() {
    return rtu({1, 0x84, 2});
}

constexpr int kRatedKvTenths = 4;  // 0.4 kV

class PelmNominalOutOfStepProbe : public ::testing::Test {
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
        InstrumentTable[1].CtPrimary = 0;
        CurrentInstrument.Slot = 1;
        CurrentInstrument.Online = true;
    }
    void TearDown() override {
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
    }

    // What follows the CT primary: connection type 0 (three-phase), 0.4 kV, no flag.
    void afterTheCt() {
        script.push(word(0));
        script.push(word(kRatedKvTenths));
        script.push(word(0));
    }

    // The figures read as the going-on-line job reads them: inside the pass that serves it.
    void readInAServedPass() {
        LivePass served(QStringLiteral("[ServeAskedWork]"));
        CalcolaNominali(1);
        static_cast<void>(served.commit());
    }

    qsizetype outOfStepLines() const {
        return log.all().filter(QStringLiteral("out of step")).size();
    }

    InstallationRecords installation;
    RecordingPrompts prompts;
    LogCapture log;
    FakeClock clock;
    TickingPump pump{clock};
    ReplyScript script{&clock};
    ScriptedSerialPort port{script};
};

// The CT primary's reply carries 999, another request's; its own, 500, follows. It is read again,
// and the nominal power is the one of 500 A (500 x 1000 V x 1.732 / 1000), not of 999 A.
TEST_F(PelmNominalOutOfStepProbe, ACtPrimaryOfAReplyFollowedByAnotherIsReadAgain) {
    script.push(ScriptedReply{{word(999)}, {}, {word(500)}});
    script.push(word(500));
    afterTheCt();

    readInAServedPass();

    const InstrumentRecord& r = InstrumentTable[1];
    EXPECT_GT(outOfStepLines(), 0) << log.all().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.CtPrimary, 500);
    EXPECT_EQ(r.NominalPower, 866);
    EXPECT_EQ(r.ConnectionType, 0);
    ASSERT_TRUE(r.RatedKv.has_value());
    EXPECT_FLOAT_EQ(*r.RatedKv, 0.4F);
    // The register was asked again, alone.
    ASSERT_GE(script.requests.size(), 2U);
    EXPECT_EQ(script.requests[1], script.requests[0]);
}

// Out of step again: the CT primary is left as a failed read leaves it (unknown), and so is the
// nominal power reckoned from it; neither 999 nor another copy is taken. Every read after it is
// refused: the link, holding a peer seen out of step longer, may ask again on its own, and a value
// scripted for the next register would then be taken for the CT's.
TEST_F(PelmNominalOutOfStepProbe, ACtPrimaryOutOfStepTwiceIsLeftAsAFailedReadLeavesIt) {
    script.push(ScriptedReply{{word(999)}, {}, {word(500)}});
    script.push(ScriptedReply{{word(998)}, {}, {word(500)}});
    for (int read = 0; read < 4; ++read) {
        script.push(refused());
    }

    readInAServedPass();

    EXPECT_GT(outOfStepLines(), 0);
    EXPECT_EQ(InstrumentTable[1].CtPrimary, std::nullopt);
    EXPECT_EQ(InstrumentTable[1].NominalPower, std::nullopt);
}

// The control: in step, each register read once and taken as it came, and nothing is told out of
// step.
TEST_F(PelmNominalOutOfStepProbe, RepliesInStepAreReadOnce) {
    script.push(word(500));
    afterTheCt();

    readInAServedPass();

    EXPECT_EQ(script.requests.size(), 4U);
    EXPECT_EQ(InstrumentTable[1].CtPrimary, 500);
    EXPECT_EQ(InstrumentTable[1].NominalPower, 866);
    EXPECT_EQ(outOfStepLines(), 0);
}

}  // namespace
}  // namespace pelm::test
