// Probe: a Tarv's CT figures, read through its parameter window, which moves on to the next
// parameter with each read of its value: 2.0.1 (the CT primary) and 2.0.2 (the secondary's code)
// are read one after the other from one selection. Here the primary's read takes another request's
// reply, and its own comes right after it, within the link's hold of the answer. Scripted serial
// peer, as the controller: a value read again without a selection gives the parameter after.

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

// Each round of events the link asks for is a real one, the peer's pieces coming on it, and the
// clock moves on a little with it, as the link's waits (its hold of an answer, a time-out) count
// on.
class TickingPump final : public EventPump {
  public:
    explicit TickingPump(FakeClock& clock) : clock_(clock) { setEventPump(this); }
    ~TickingPump() override { setEventPump(nullptr); }
    TickingPump(const TickingPump&) = delete;
    TickingPump& operator=(const TickingPump&) = delete;

  protected:
    void pump() override {
        QCoreApplication::processEvents();
        clock_.advance(5);
    }

  private:
    FakeClock& clock_;
};

class TarvNominalWindowReviewProbe : public ::testing::Test {
  protected:
    void SetUp() override {
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
        QString error;
        ASSERT_TRUE(port.open(QStringLiteral("/dev/ttyS0"), {}, &error));
        LinkSettings.LinkType = 1;
        InstallationRecords::enable(1);
        InstrumentTable[1].Present = 1;
        InstrumentTable[1].DeviceType = 3;
        CurrentInstrument.Slot = 1;
        CurrentInstrument.Online = true;
        TarvData = {};
    }
    void TearDown() override {
        TarvData = {};
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
    }

    // The CT group as the controller answers it from its selection: 2.0.1, 2.0.2, then 2.0.20.
    void group(const ScriptedReply& primary) {
        script.push(select(0x5000, 2));
        script.push(select(0x5002, 1));
        script.push(primary);
        script.push(word(1));
        script.push(select(0x5002, 20));
        script.push(word(600));
    }

    InstallationRecords installation;
    RecordingPrompts prompts;
    LogCapture log;
    FakeClock clock;
    TickingPump pump{clock};
    ReplyScript script{&clock};
    ScriptedSerialPort port{script};
};

// The controller holds a CT of 500/5 A (2.0.1 = 500, 2.0.2 = 1) and 600 A for the second CT.
// Fails: the link voids the primary's answer in its hold and sends the value's read again on its
// own, with no selection between; the window has moved on, and 2.0.2's 1 becomes the CT primary
// (the secondary read then takes 2.0.3's value). Nothing is voided or told.
TEST_F(TarvNominalWindowReviewProbe, DISABLED_ACtPrimaryReadOutOfStepIsNotAskedAgainAlone) {
    script.push(select(0x5000, 2));
    script.push(select(0x5002, 1));
    script.push(ScriptedReply{{word(4321)}, {word(500)}});
    // The value read again alone: the window moved on to 2.0.2, then 2.0.3.
    script.push(word(1));
    script.push(word(7));
    script.push(select(0x5002, 20));
    script.push(word(600));
    // Should the group be read again whole, selected afresh.
    group(ScriptedReply{{word(500)}});

    LeggoDev_TA(1);

    EXPECT_EQ(TarvData.CtPrimary, 500) << log.all().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace pelm::test
