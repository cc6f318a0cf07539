// The data logger against a controller whose reply to the last item of a sample is followed by
// another frame after the link handed the reply over (a late reply of another request, come after
// the link's one look): the look that ends the sample finds it, and the value taken from the reply
// before it is stored nowhere. Scripted serial peer, each piece of a reply on a round of events of
// its own; no time passes.

#include "DataLogFixture.h"
#include "base/Pause.h"
#include "link/LinkReply.h"
#include "link/ReplyLedger.h"
#include "state/LinkSettings.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/ScriptedSlave.h"
#include "support/SimInstallation.h"

namespace pelm {
namespace {

class VoidAfterwardsLogTest : public test::DataLogDatabase {
  protected:
    void SetUp() override {
        test::DataLogDatabase::SetUp();
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
        QString error;
        ASSERT_TRUE(port.open(QStringLiteral("/dev/ttyS0"), {}, &error));
        LinkSettings.LinkType = 1;
    }
    void TearDown() override {
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
        test::DataLogDatabase::TearDown();
    }

    test::InstallationRecords installation;
    test::RecordingPrompts prompts;
    test::LogCapture log;
    test::FakeClock clock;
    test::ReplyScript script{&clock};
    test::ScriptedSerialPort port{script};
};

// Three items of one Pelm: the first two answered, each alone; the third's reply is handed over,
// and another frame, not a copy of it, follows it a round of events after the link's look. The
// record keeps the first two values and leaves the third empty; the debug log says why.
TEST_F(VoidAfterwardsLogTest, AnItemWhoseReplyIsFollowedByAnotherFrameStaysEmptyInTheRecord) {
    installation.enable(1);
    identify(1, sim::Family::Pelm);
    const quint16 regs[] = {0x1000, 0x1002, 0x1004};
    for (int k = 0; k < 3; ++k) {
        defineMeasure(1, k + 1, regs[k], 0, 0, QString());
    }
    script.push(test::rtu({1, 4, 4, 0, 95, 0, 0}));
    script.push(test::rtu({1, 4, 4, 0, 40, 0, 0}));
    script.push(test::ScriptedReply{
        {test::rtu({1, 4, 4, 0, 32, 0, 0})}, {}, {test::rtu({1, 4, 4, 0, 72, 0, 0})}});
    logItems({{1, 1}, {1, 2}, {1, 3}});
    LogSettings.Interval = 0;

    LastLogSample = TimerSec() - 1.0;
    sampleAndLook();

    ASSERT_EQ(records().size(), 1U);
    const QStringList record = records().front();
    ASSERT_EQ(record.size(), 3);
    EXPECT_FALSE(record.value(0).isEmpty());
    EXPECT_FALSE(record.value(1).isEmpty());
    EXPECT_TRUE(record.value(2).isEmpty()) << record.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(
        log.lines(QStringLiteral("[RegistraLog]")).filter(QStringLiteral("out of step")).isEmpty());
}

// The third item's reply is handed over and the sample's own look finds the link quiet; the
// sample is held, in no table and no queue, until the next pass looks. Then another frame has
// come (the reply that was the third item's own), or nothing has: the record leaves the third
// item empty, or keeps it.
TEST_F(VoidAfterwardsLogTest, ASampleIsStoredOnlyOnceALookAfterItsLastReplyHasJudgedIt) {
    struct Case {
        const char* name;
        bool frameComesLater;
        const char* third;
    };
    const Case cases[] = {{"a frame comes after the sample's own look", true, ""},
                          {"the link stays quiet", false, "32"}};
    installation.enable(1);
    identify(1, sim::Family::Pelm);
    const quint16 regs[] = {0x1000, 0x1002, 0x1004};
    for (int k = 0; k < 3; ++k) {
        defineMeasure(1, k + 1, regs[k], 0, 0, QString());
    }
    logItems({{1, 1}, {1, 2}, {1, 3}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(DeleteDataLog({true, {}, {}}));
        script.push(test::rtu({1, 4, 4, 0, 0, 0, 95}));
        script.push(test::rtu({1, 4, 4, 0, 0, 0, 40}));
        script.push(test::rtu({1, 4, 4, 0, 0, 0, 32}));
        LogSettings.Interval = 0;
        LastLogSample = TimerSec() - 1.0;
        RegistraLog();
        EXPECT_TRUE(records().empty()) << "held until a look after its last reply";
        EXPECT_EQ(WaitingDataLogRecords(), 0);

        if (c.frameComesLater) {
            port.arrive(test::rtu({1, 4, 4, 0, 0, 0, 72}));
        }
        LogSettings.Interval = 10;
        RegistraLog();
        ASSERT_EQ(records().size(), 1U);
        EXPECT_EQ(records().front(), (QStringList{"95", "40", c.third}));
    }
}

}  // namespace
}  // namespace pelm
