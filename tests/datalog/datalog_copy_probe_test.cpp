// Open, disabled until it is mended: A copy of a reply that comes later than the peer's usual
// answer time is still taken for the next read's answer.
// These cases assert the sound behaviour and fail on today's code.
// The data logger against a controller on 127.0.0.1 that answers every read after 40 ms and sends
// its reply to the second item a second time, 120 ms after it: the controller passes its replies
// on in order, so the copy comes while the third item's read waits, later than the controller's
// usual answer time, and the third read's own reply follows it 40 ms later. No record holds an
// item's value under another item.

#include "DataLogFixture.h"
#include "base/Pause.h"
#include "link/LinkToPeer.h"
#include "sim/SimEngine.h"
#include "sim/SimFault.h"
#include "sim/SimTcpServer.h"
#include "support/LogCapture.h"
#include "support/SimInstallation.h"

namespace pelm {
namespace {

using sim::Family;
using sim::Fault;

class CopyLateInTheNextReadLogTest : public test::DataLogDatabase {
  protected:
    test::InstallationRecords installation;
    test::RecordingPrompts prompts;
    sim::SimEngine engine;
    sim::SimTcpServer server{engine};
    test::LogCapture log;
};

TEST_F(CopyLateInTheNextReadLogTest, DISABLED_ARecordHoldsEachItemsOwnValueWhenACopyComesLateInTheNextRead) {
    sim::SimController* const pelm = engine.add(1, test::spec(Family::Pelm, 0));
    ASSERT_NE(pelm, nullptr);
    installation.enable(1);
    identify(1, Family::Pelm);
    const quint16 regs[] = {0x1000, 0x1002, 0x1004};
    const quint32 raws[] = {95, 40, 32};
    for (int k = 0; k < 3; ++k) {
        pelm->setRegister32(regs[k], raws[k]);
        defineMeasure(1, k + 1, regs[k], 0, 0, QString());
    }
    pelm->addFault(Fault::delay(40));
    pelm->addFault(Fault::copy(120).onRegister(regs[1]).forTimes(1));
    logItems({{1, 1}, {1, 2}, {1, 3}});
    LogSettings.Interval = 0;
    ASSERT_TRUE(server.listen());
    ASSERT_TRUE(test::LinkToPeer(server.port(), [this] { return server.connectionCount() > 0; }));

    LastLogSample = TimerSec() - 1.0;
    RegistraLog();

    ASSERT_EQ(records().size(), 1U);
    const QStringList record = records().front();
    EXPECT_NE(record.value(2), QStringLiteral("40")) << "the third item stored the second's value";
    EXPECT_TRUE(record.value(2) == QStringLiteral("32") || record.value(2) == QStringLiteral("-") ||
                record.value(2).isEmpty())
        << record.join(QLatin1Char('|')).toStdString();
}

}  // namespace
}  // namespace pelm
