// Probe: the event log reads. The Pelm's: the ring's marker, the position of the newest event and
// the count, which decides the slots read and where the next poll starts, then each new slot; the
// Tarv's: the marker, then its whole list. Here the reply to one read is followed, after the link
// handed it over, by another frame: the reply taken was another request's, and the read's own came
// after it. Scripted serial peer, each piece of a reply on a round of events of its own.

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

// The marker: the ring slot of the next event, then the count of events.
QByteArray marker(int head, int count) {
    return rtu({1, 4, 4, (head >> 8) & 0xFF, head & 0xFF, (count >> 8) & 0xFF, count & 0xFF});
}

// One ring slot: time, date, then the event code.
QByteArray event(int code) {
    return rtu({1, 4, 8, 10, 20, 30, 5, 3, 15, (code >> 8) & 0xFF, code & 0xFF});
}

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

// A read refused (illegal data address): an answer, at once. Scripted after a read out of step
// twice, where the link, holding a peer seen out of step longer, may ask again on its own.
QByteArray refused() {
    return rtu({1, 0x84, 2});
}

class EventMarkerOutOfStepProbe : public ::testing::Test {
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

// The marker's reply says five events up to slot 5, another request's; the controller's own, three
// up to slot 3, follows. The marker is read again before any slot is: slots 0 to 2 are read, and
// the next poll starts at slot 3.
TEST_F(EventMarkerOutOfStepProbe, AMarkerOfAReplyFollowedByAnotherIsReadAgainBeforeAnySlot) {
    script.push(ScriptedReply{{marker(5, 5)}, {}, {marker(3, 3)}});
    script.push(marker(3, 3));
    for (const int code : {100, 101, 102}) {
        script.push(event(code));
    }

    readInAServedPass();

    EXPECT_GT(outOfStepLines(), 0) << log.all().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(script.requests.size(), 5U);
    ASSERT_GE(script.requests.size(), 2U);
    EXPECT_EQ(script.requests[1], script.requests[0]);
    EXPECT_EQ(DeviceEventHead, 3);
    EXPECT_EQ(DeviceEventCount, 3);
    EXPECT_EQ(EventLogHead, 3);
    EXPECT_EQ(QStringList({codeAt(0), codeAt(1), codeAt(2)}), QStringList({"100", "101", "102"}));
}

// Out of step again: nothing of the marker is taken, no slot is read, and the next poll reads the
// log from where it stood.
TEST_F(EventMarkerOutOfStepProbe, AMarkerOutOfStepTwiceReadsNoSlot) {
    script.push(ScriptedReply{{marker(5, 5)}, {}, {marker(3, 3)}});
    script.push(ScriptedReply{{marker(6, 6)}, {}, {marker(3, 3)}});
    script.push(refused());

    readInAServedPass();

    EXPECT_GT(outOfStepLines(), 0);
    EXPECT_EQ(EventLogHead, -1);
    EXPECT_EQ(DeviceEventCount, 0);
    EXPECT_LE(script.requests.size(), 3U) << "no slot is asked for";
}

// Slot 1's reply carries event 777, another request's; its own, 101, follows. The slot is read
// again when the link is quiet, and the ring holds the controller's events.
TEST_F(EventMarkerOutOfStepProbe, AnEventOfAReplyFollowedByAnotherIsReadAgain) {
    script.push(marker(3, 3));
    script.push(event(100));
    script.push(ScriptedReply{{event(777)}, {}, {event(101)}});
    script.push(event(102));
    script.push(event(101));

    readInAServedPass();

    EXPECT_GT(outOfStepLines(), 0) << log.all().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(QStringList({codeAt(0), codeAt(1), codeAt(2)}), QStringList({"100", "101", "102"}));
    EXPECT_EQ(EventLogHead, 3);
    ASSERT_EQ(script.requests.size(), 5U);
    EXPECT_EQ(script.requests[4], script.requests[2]);
}

// Out of step again: the slot shows no event of another request's, and the marker is kept back, so
// that the next poll reads the slots again.
TEST_F(EventMarkerOutOfStepProbe, AnEventOutOfStepTwiceIsNotShownAndIsReadAtTheNextPoll) {
    script.push(marker(3, 3));
    script.push(event(100));
    script.push(ScriptedReply{{event(777)}, {}, {event(101)}});
    script.push(event(102));
    script.push(ScriptedReply{{event(778)}, {}, {event(101)}});
    script.push(refused());

    readInAServedPass();

    EXPECT_EQ(QStringList({codeAt(0), codeAt(1), codeAt(2)}),
              QStringList({"100", "failed", "102"}));
    EXPECT_EQ(EventLogHead, -1);
}

// A Tarv: the marker's reply says two events of sequence 9, another request's; the controller's
// own, one event of sequence 8, follows. The marker is read again before the list is, and the list
// read is the controller's one event.
TEST_F(EventMarkerOutOfStepProbe, ATarvMarkerOfAReplyFollowedByAnotherIsReadAgainBeforeTheList) {
    InstrumentTable[1].DeviceType = 3;
    ForgetEventLog();
    script.push(ScriptedReply{{tarvMarker(2, 9)}, {}, {tarvMarker(1, 8)}});
    script.push(tarvMarker(1, 8));
    script.push(tarvRewind());
    script.push(tarvEvent("A07"));

    readTarvInAServedPass();

    EXPECT_GT(outOfStepLines(), 0) << log.all().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(script.requests.size(), 4U);
    EXPECT_EQ(DeviceEventCount, 1);
    EXPECT_EQ(EventLogHead, 8);
    EXPECT_EQ(TarvEventList[1].CodeText, QStringLiteral("A07"));
}

// The control: in step, the marker and each slot read once.
TEST_F(EventMarkerOutOfStepProbe, RepliesInStepAreReadOnce) {
    script.push(marker(3, 3));
    for (const int code : {100, 101, 102}) {
        script.push(event(code));
    }

    readInAServedPass();

    EXPECT_EQ(script.requests.size(), 4U);
    EXPECT_EQ(QStringList({codeAt(0), codeAt(1), codeAt(2)}), QStringList({"100", "101", "102"}));
    EXPECT_EQ(EventLogHead, 3);
    EXPECT_EQ(outOfStepLines(), 0);
}

}  // namespace
}  // namespace pelm::test
