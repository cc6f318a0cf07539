// The harmonic-events read (the menu's "Wave") on a Pelm that answers the newest event's index
// and then falls silent (no reply at all). The operator closes the window, or chooses Exit,
// inside the wait for the first unanswered record: the read ends within one link time-out,
// so that neither waits out the time-out of every record of the ring.

#include <gtest/gtest.h>

#include <QAction>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

#include "base/OpenWindows.h"
#include "core/EndProcess.h"
#include "core/MainLoop.h"
#include "sim/SimFault.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "support/JobHarness.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

struct WayOut {
    const char* name;
    std::function<void()> leave;
};

class HarmonicEventsSilence : public ::testing::Test {
  protected:
    ~HarmonicEventsSilence() override {
        delete FindForm(QStringLiteral("frmHarEve"));
        setProcessEnd({});
        UserLogin = false;
        InitialConnectionDone = false;
    }
};

TEST_F(HarmonicEventsSilence, CloseOrExitEndsTheReadWithinOneLinkTimeOut) {
    const std::vector<WayOut> ways{
        {"the window's close box", [] { FindForm(QStringLiteral("frmHarEve"))->close(); }},
        {"the menu's Exit", [] { MainEvents(MainWindow())->mnuExit_Click(); }},
    };
    for (const WayOut& way : ways) {
        SCOPED_TRACE(way.name);
        SimInstallation installation;
        sim::SimController* pelm = InstrumentAt(installation, 1, sim::Family::Pelm, 2);
        ASSERT_NE(pelm, nullptr);
        SlotOneCurrentAndOnLine();
        static_cast<void>(MainWindow());
        setProcessEnd([](int) {});
        installation.engine.clearRequests();

        // The newest index is answered; from then on nothing is, and the operator leaves inside
        // the wait for the first record.
        qsizetype leftAt = -1;
        const QMetaObject::Connection hook =
            QObject::connect(&installation.engine, &sim::SimEngine::requestHandled,
                             &installation.engine, [&](const sim::SimRequest&) {
                                 const qsizetype seen = installation.engine.requests().size();
                                 if (seen == 1) {
                                     pelm->addFault(sim::Fault::silence());
                                 } else if (seen == 2) {
                                     leftAt = seen;
                                     QTimer::singleShot(0, way.leave);
                                 }
                             });
        MainWindow().menuItem(QStringLiteral("mnuViewHarEvents"))->trigger();
        PassServingRequests();
        QObject::disconnect(hook);

        ASSERT_EQ(leftAt, 2) << "the read stopped before its first record";
        const qsizetype after = installation.engine.requests().size() - leftAt;
        EXPECT_LE(after, 1) << "requests sent after the operator left: " << after;
        delete FindForm(QStringLiteral("frmHarEve"));
    }
}

}  // namespace
}  // namespace pelm::test
