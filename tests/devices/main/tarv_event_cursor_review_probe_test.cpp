// Probe: the Tarv event list, whose reads move the controller's cursor, when one read's reply is
// followed at once by another frame. Scripted serial peer, each piece of a reply on a round of
// events of its own.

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

class TarvEventCursorReviewProbe : public ::testing::Test {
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
        ForgetEventLog();
    }
    void TearDown() override {
        ForgetEventLog();
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
    }

    // The log read as the window's poll reads it: inside the pass that serves it.
    void readInAServedPass() {
        LivePass served(QStringLiteral("[ServeAskedWork]"));
        LeggoDev_EventLog();
        static_cast<void>(served.commit());
    }

    void readTarvInAServedPass() {
        LivePass served(QStringLiteral("[ServeAskedWork]"));
        LeggoDev_EventLog_Tarv();
        static_cast<void>(served.commit());
    }

    static QString codeAt(int slot) {
        const LiveEventRecord& e = PelmEventRing[static_cast<size_t>(slot)];
        return e.ReadFailed ? QStringLiteral("failed") : QString::number(e.Code);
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

// The Tarv list is read from a rewind of the controller's cursor on, each read of the next event
// moving the cursor one on: a read of it asked twice gives the event after. Here the first event's
// read takes another request's reply of the same form (a copy of an earlier event's), and the
// read's own reply comes right after it, within the link's hold of the answer. The controller
// holds A01, A02, A03. Whatever the link then does, the list shown is the controller's, in its
// order, or is not taken (the marker stays back, and the next poll reads it again). Scripted as a
// controller: after the rewind, each read of the next event gets the event at the cursor.
// Were the link to send the read of the next event again on its own, the cursor would move on and
// the list taken would be A02, A03 and what the controller gives past its end: a read that moves
// the cursor fails as out of step instead, and the list is read again whole.
TEST_F(TarvEventCursorReviewProbe, AnEventReadOutOfStepIsNotAskedAgainAlone) {
    InstrumentTable[1].DeviceType = 3;
    ForgetEventLog();
    script.push(tarvMarker(3, 8));
    script.push(tarvRewind());
    script.push(ScriptedReply{{tarvEvent("B99")}, {tarvEvent("A01")}});
    // The cursor after A01, should the read go again; and the list read again whole after it.
    for (const char* code : {"A02", "A03", "A01"}) {
        script.push(tarvEvent(code));
    }
    script.push(tarvRewind());
    for (const char* code : {"A01", "A02", "A03"}) {
        script.push(tarvEvent(code));
    }

    readTarvInAServedPass();

    if (EventLogHead != 8) {
        SUCCEED() << "the list is not taken; the next poll reads it again";
        return;
    }
    EXPECT_EQ(QStringList({TarvEventList[1].CodeText, TarvEventList[2].CodeText,
                           TarvEventList[3].CodeText}),
              QStringList({"A01", "A02", "A03"}))
        << log.all().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace pelm::test
