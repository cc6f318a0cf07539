// The data logger against a controller on 127.0.0.1 that sends some replies twice: a copy that
// comes while the next item's read waits is the reply to the item before, of the same form. No
// record holds an item's value under another item.

#include <QTest>

#include <limits>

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

class OutOfStepLogTest : public test::DataLogDatabase {
  protected:
    test::InstallationRecords installation;
    test::RecordingPrompts prompts;
    sim::SimEngine engine;
    sim::SimTcpServer server{engine};
    test::LogCapture log;
};

// Four items of one Pelm hold 0.95, 40, 32 and 72. The controller answers every read after
// 300 ms, and sends its replies to the first three items a second time 30 ms later: each copy
// comes while the next item's read waits, well before that read's own reply. The record stores
// each item's own value, as the controller holds it.
TEST_F(OutOfStepLogTest, ARecordHoldsEachItemsOwnValueWhenTheControllerSendsCopies) {
    sim::SimController* const pelm = engine.add(1, test::spec(Family::Pelm, 0));
    ASSERT_NE(pelm, nullptr);
    installation.enable(1);
    identify(1, Family::Pelm);
    struct Item {
        quint16 reg;
        quint32 raw;
        int decimals;
    };
    const Item items[] = {{0x1000, 95, 2}, {0x1002, 40, 0}, {0x1004, 32, 0}, {0x1006, 72, 0}};
    int entry = 1;
    for (const Item& item : items) {
        pelm->setRegister32(item.reg, item.raw);
        defineMeasure(1, entry++, item.reg, 0, item.decimals, QString());
    }
    pelm->addFault(Fault::delay(300));
    for (int k = 0; k < 3; ++k) {
        pelm->addFault(Fault::copy(30).onRegister(items[k].reg).forTimes(1));
    }
    logItems({{1, 1}, {1, 2}, {1, 3}, {1, 4}});
    LogSettings.Interval = 0;
    ASSERT_TRUE(server.listen());
    ASSERT_TRUE(test::LinkToPeer(server.port(), [this] { return server.connectionCount() > 0; }));

    // The last sample a second ago: this one is due.
    LastLogSample = TimerSec() - 1.0;
    sampleAndLook();

    ASSERT_EQ(records().size(), 1U);
    EXPECT_EQ(records().front(), (QStringList{"0.95", "40", "32", "72"}));
    EXPECT_FALSE(
        log.lines(QStringLiteral("[Modbus_TCP]")).filter(QStringLiteral("void")).isEmpty());
}

// The controller answers every read after 40 ms and sends its reply to the second item a second
// time, 120 ms after it. It passes its replies on in order, so the copy comes while the third
// item's read waits, later than the controller's usual answer time, and the third read's own reply
// follows it 40 ms later. The third item stores its own value, or none.
TEST_F(OutOfStepLogTest, ARecordHoldsEachItemsOwnValueWhenACopyComesLateInTheNextRead) {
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
    // The next look comes a log interval later: by then the controller has sent all it had to.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !server.sending(); }, 10000));
    test::runEvents(50);
    LogSettings.Interval = std::numeric_limits<decltype(LogSettings.Interval)>::max();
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
