// The Tarv event log read against a controller on 127.0.0.1 that sends a reply twice. Each read
// of the next-event register moves the controller's cursor on by one: a read asked again gives
// the next event, not the same one. Reviewer's probe.

#include <gtest/gtest.h>

#include <QTableWidget>

#include "DataLogFixture.h"
#include "base/OpenWindows.h"
#include "datalog/EventLog.h"
#include "datalog/frmLiveEvents.h"
#include "link/LinkToPeer.h"
#include "sim/SimEngine.h"
#include "sim/SimFault.h"
#include "sim/SimTarvEvents.h"
#include "sim/SimTcpServer.h"
#include "state/EventViews.h"
#include "support/ControllerSpecs.h"
#include "support/LogCapture.h"
#include "support/SimInstallation.h"

namespace pelm {
namespace {

using sim::Family;
using sim::Fault;

constexpr quint16 kTarvNext = 0x5032;

class TarvEventReplyCopyTest : public test::DataLogDatabase {
  protected:
    void TearDown() override {
        delete FindForm(QStringLiteral("frmLiveEvents"));
        EventLogHead = -1;
        test::DataLogDatabase::TearDown();
    }

    test::InstallationRecords installation;
    test::RecordingPrompts prompts;
    sim::SimEngine engine;
    sim::SimTcpServer server{engine};
    test::LogCapture log;
};

// The Tarv holds three events; it answers every read after 300 ms, and sends its reply to the
// first next-event read a second time, 30 ms after it. The copy comes while the second next-event
// read waits, and the link takes it for that read's reply; the second event's reply then comes in
// the third read's wait and would be taken for it, and nothing proves any of them void before the
// list is shown. (Where the link does see a copy in a next-event read's wait, it does not ask that
// read again by itself, which would bring the next event: the list is read again whole.) The list
// shown is the controller's in its order, or the one shown before with the marker left for the
// next poll. Failed before: the first event twice and then the second, the third lost.
TEST_F(TarvEventReplyCopyTest, AReplySentTwiceDoesNotShiftTheList) {
    sim::SimController* const tarv = engine.add(2, test::spec(Family::Tarv, 10));
    ASSERT_NE(tarv, nullptr);
    installation.enable(2);
    identify(2, Family::Tarv);
    InstrumentTable[2].ModelCode = static_cast<uint8_t>(tarv->spec().model);
    CurrentInstrument.Slot = 2;
    CurrentInstrument.Online = true;
    auto* events = tarv->extension<sim::SimTarvEvents>();
    ASSERT_NE(events, nullptr);
    ASSERT_GE(events->count(), 3);
    ASSERT_TRUE(server.listen());
    ASSERT_TRUE(test::LinkToPeer(server.port(), [this] { return server.connectionCount() > 0; }));

    ShowForm(QStringLiteral("frmLiveEvents"), FormShow::Free);
    frmLiveEvents* window = OpenLiveEventsWindow();
    ASSERT_NE(window, nullptr);
    // The list as the controller holds it, read without a copy.
    LeggoDev_EventLog_Tarv();
    const QList<QStringList> whole = window->rowTexts();
    ASSERT_EQ(whole.size(), events->count() + 1) << "header and every event";

    // The log changes (its sequence), and the first event's reply comes twice.
    events->setSequence(static_cast<quint8>(events->sequence() + 1));
    tarv->addFault(Fault::delay(300));
    tarv->addFault(Fault::copy(30).onRegister(kTarvNext).onFunction(4).forTimes(1));
    engine.clearRequests();
    LeggoDev_EventLog_Tarv();
    const QList<QStringList> rows = window->rowTexts();
    for (qsizetype i = 1; i < rows.size() && i < whole.size(); ++i) {
        EXPECT_EQ(rows[i].value(3).toStdString(), whole[i].value(3).toStdString()) << "row " << i;
    }
}

}  // namespace
}  // namespace pelm
