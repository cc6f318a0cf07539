// A setup page read from a controller whose reply to one row is followed by another frame after
// the link handed it over: the reply taken was another request's (here an earlier row's, sent
// again: a late reply of an earlier row), and the row's own came after it. The next request finds
// it; the row takes back what it held and is read once more when the link has fallen quiet. A row
// that proves out of step again fails the read: the page never shows, and so never writes back, a
// value of another request. Scripted serial peer, each piece of a reply on a round of events of its
// own.

#include <QCoreApplication>

#include "link/LinkReply.h"
#include "link/ReplyLedger.h"
#include "setup/pages/AlarmTable.h"
#include "setup/pages/AlarmTransfer.h"
#include "setup/pages/PagesFixture.h"
#include "setup/pages/frmAlarmProp.h"
#include "support/LogCapture.h"
#include "support/ScriptedSlave.h"

namespace pelm::test {
namespace {

class SetupReadVoidAfterwards : public PagesFixture {
  protected:
    void SetUp() override {
        PagesFixture::SetUp();
        // Each round of events the link asks for is a real one, the peer's pieces coming on them,
        // and the clock moves on a little with it, as the link's waits count on.
        rec_.onEvents = [this](int) {
            QCoreApplication::processEvents();
            clock_.advance(5);
        };
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
        ShowSetup(QStringLiteral("B"));
        ASSERT_TRUE(SetupJobs.ReadPage) << "the page table did not load";
        SetupJobs.ReadPage = false;
        QString error;
        ASSERT_TRUE(port_.open(QStringLiteral("/dev/ttyS0"), {}, &error));
        LinkSettings.LinkType = 1;
    }
    void TearDown() override {
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
    }

    // A one-register reply of the value, the clock moved on a little as a controller's would.
    QByteArray reply(int value) { return rtu({1, 4, 2, value >> 8, value & 0xFF}); }

    LogCapture log_;
    ReplyScript script_{&clock_};
    ScriptedSerialPort port_{script_};
};

TEST_F(SetupReadVoidAfterwards, ARowOfAReplyFollowedByAnotherIsReadAgainOrTheReadFails) {
    const int rows = SetupPage.RowCount;
    ASSERT_GE(rows, 6);
    struct Case {
        const char* name;
        bool againOutOfStep;  // the row's second read is followed by another frame as well
    };
    for (const Case c : {Case{"read again", false}, Case{"out of step again", true}}) {
        SCOPED_TRACE(c.name);
        ForgetLinkState(LinkKind::Serial);
        script_.requests.clear();
        for (int i = 1; i <= rows; ++i) {
            SetupPage.Value[i] = -1;
        }
        for (int i = 1; i <= rows; ++i) {
            if (i == 5) {
                // The row before's reply again, then the row's own.
                script_.push(ScriptedReply{{reply(30)}, {}, {reply(50)}});
                continue;
            }
            script_.push(reply(10 * i));
        }
        if (c.againOutOfStep) {
            script_.push(ScriptedReply{{reply(30)}, {}, {reply(50)}});
        } else {
            script_.push(reply(50));
        }

        const bool read = ReadSetup(false, false);

        EXPECT_EQ(read, !c.againOutOfStep) << log_.all().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(SetupPage.Value[5], c.againOutOfStep ? -1.0 : 50.0);
        EXPECT_EQ(SetupPage.Value[4], 40.0);
        EXPECT_EQ(SetupPage.Value[6], 60.0);
        // Rows 1 to RowsRead hold values of the read: not the fifth, while it holds its old one.
        EXPECT_EQ(SetupPage.RowsRead, c.againOutOfStep ? 4 : rows);
        // The request read again is the fifth row's. A peer seen out of step once is held
        // longer, so the link may catch the second copy itself and ask once more.
        ASSERT_GE(script_.requests.size(), static_cast<std::size_t>(rows + 1));
        EXPECT_EQ(script_.requests[static_cast<std::size_t>(rows)], script_.requests[4]);
    }
}

// The alarm table read the same way: the third alarm's delay comes in a reply followed by another
// frame (the first alarm's delay reply again, a late reply, then the delay's own). The alarm takes back what it held and is
// read again; when it proves out of step again, the read fails, and the table neither holds nor
// counts as read a value of another request.
TEST_F(SetupReadVoidAfterwards, AnAlarmOfAReplyFollowedByAnotherIsReadAgainOrTheReadFails) {
    ShowAlarmProp(QStringLiteral("E"));
    ASSERT_TRUE(SetupJobs.ReadAlarms) << "the alarm table did not load";
    SetupJobs.ReadAlarms = false;
    CurrentInstrument.OvrSteOption = false;
    const int alarms = AlarmTable.RowCount;
    ASSERT_GE(alarms, 4);
    struct Case {
        const char* name;
        bool againOutOfStep;
    };
    for (const Case c : {Case{"read again", false}, Case{"out of step again", true}}) {
        SCOPED_TRACE(c.name);
        ForgetLinkState(LinkKind::Serial);
        script_.requests.clear();
        for (int i = 1; i <= alarms; ++i) {
            AlarmTable.Flags[i] = -1;
            AlarmTable.Delay[i] = -1;
        }
        for (int i = 1; i <= alarms; ++i) {
            script_.push(reply(100 + i));
            if (i == 3) {
                script_.push(ScriptedReply{{reply(201)}, {}, {reply(203)}});
                continue;
            }
            script_.push(reply(200 + i));
        }
        script_.push(reply(103));
        if (c.againOutOfStep) {
            script_.push(ScriptedReply{{reply(201)}, {}, {reply(203)}});
        } else {
            script_.push(reply(203));
        }

        const bool read = ReadAlarmProp(false, false);

        EXPECT_EQ(read, !c.againOutOfStep) << log_.all().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(AlarmTable.Delay[3], c.againOutOfStep ? -1 : 203);
        EXPECT_EQ(AlarmTable.Flags[3], 103);
        EXPECT_EQ(AlarmTable.Delay[2], 202);
        EXPECT_EQ(AlarmTable.Delay[4], 204);
        EXPECT_EQ(AlarmTable.RowsRead, c.againOutOfStep ? 2 : alarms);
        // The requests read again are the third alarm's.
        ASSERT_GE(script_.requests.size(), static_cast<std::size_t>(2 * alarms + 2));
        EXPECT_EQ(script_.requests[static_cast<std::size_t>(2 * alarms)], script_.requests[4]);
        EXPECT_EQ(script_.requests[static_cast<std::size_t>(2 * alarms + 1)], script_.requests[5]);
    }
    delete FindAlarmForm();
    AlarmTable = {};
}

}  // namespace
}  // namespace pelm::test
