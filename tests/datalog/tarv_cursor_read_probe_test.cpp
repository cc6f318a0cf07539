// Probe: the Tarv event list, read one event at a time from the controller's cursor: each read of
// the next-event register moves it on, so a read asked again brings the next event, not the same.
// Here, on a peer already seen out of step (the link then holds each answer longer), the reply to
// an event read is followed by another frame while the link still holds it: the link proves it
// another request's itself. Scripted serial peer, each piece of a reply on a round of events of
// its own.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "base/EventPump.h"
#include "datalog/EventLog.h"
#include "link/LinkReply.h"
#include "link/LivePass.h"
#include "link/ReplyLedger.h"
#include "state/CurrentInstrument.h"
#include "state/EventViews.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/ScriptedSlave.h"
#include "support/SimInstallation.h"
#include "support/TickingPump.h"

namespace pelm::test {
namespace {

// The Tarv marker: the count of events (high byte) and the log's sequence byte (low byte).
QByteArray tarvMarker(int count, int sequence) {
    return rtu({1, 4, 2, count & 0xFF, sequence & 0xFF});
}

// The Tarv rewind of its cursor to the first event, answered by its echo (the register one below
// on the wire).
QByteArray tarvRewind() {
    constexpr int kWire = 0x5030 - 1;
    return rtu({1, 6, (kWire >> 8) & 0xFF, kWire & 0xFF, 0, 1});
}

// One Tarv event: 86 characters, date, time, code, text.
QByteArray tarvEvent(const char* code) {
    QByteArray text = QByteArrayLiteral("05/03/2015 10:20:30 ") +
                      QByteArray(code).leftJustified(5) + QByteArrayLiteral(" Event");
    text = text.leftJustified(86, ' ');
    QByteArray frame = bytesOf({1, 4, 86});
    frame += text;
    return withCrc(frame);
}

class TarvCursorReadProbe : public ::testing::Test {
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
        ForgetEventLog();
    }
    void TearDown() override {
        ForgetEventLog();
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

// The controller holds two events, A01 and A02. The second event read's reply is followed by
// another frame: the list is read again whole, from the rewind on. There the first event read's
// reply is followed by another frame too, which the link, holding answers of this peer longer now,
// sees itself. That read is not asked again alone (it would bring A02 for the first event): the
// list stays unread, and the marker is left for the next poll.
TEST_F(TarvCursorReadProbe, AnEventReadTheLinkProvesOutOfStepIsNotAskedAgainAlone) {
    script.push(tarvMarker(2, 8));
    script.push(tarvRewind());
    script.push(tarvEvent("A01"));
    script.push(ScriptedReply{{tarvEvent("X98")}, {}, {tarvEvent("A02")}});
    script.push(tarvRewind());
    script.push(ScriptedReply{{tarvEvent("X99")}, {}, {tarvEvent("A01")}});
    // What the controller's cursor gives a read asked again.
    script.push(tarvEvent("A02"));

    {
        LivePass served(QStringLiteral("[ServeAskedWork]"));
        LeggoDev_EventLog_Tarv();
        static_cast<void>(served.commit());
    }

    ASSERT_GE(script.requests.size(), 6U) << log.all().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(script.requests[4], script.requests[1]) << "the list is read again from the rewind";
    EXPECT_EQ(script.requests.size(), 6U) << "the event read was asked again alone";
    EXPECT_EQ(EventLogHead, -1);
}

}  // namespace
}  // namespace pelm::test
