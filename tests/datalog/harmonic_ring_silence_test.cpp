#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

#include "base/OpenWindows.h"
#include "datalog/EventViewsFixture.h"
#include "datalog/HarmonicEvents.h"
#include "datalog/frmHarEve.h"
#include "sim/SimFault.h"
#include "sim/SimPelmEvents.h"
#include "state/PendingRequests.h"

namespace pelm::test {
namespace {

constexpr int kRingNewestIndex = 0x2012;

// The Pelm falls silent just after it gave the newest index of its ring, and the operator closes
// the harmonic events window at the first unanswered request. The ring read is a multi-step job:
// it must stop after a small bounded number of silent requests (every later record is read the
// same way from the same controller), so that the close comes within about one link time-out.
class HarmonicRingSilenceTest : public EventViewsTest {};

TEST_F(HarmonicRingSilenceTest, ASilentControllerEndsTheRingReadSoon) {
    sim::SimController* pelm = device(1, sim::Family::Pelm, 2);
    for (int slot = 0; slot <= 7; ++slot) {
        sim::SimPelmEvents::writeHarmonicEvent(*pelm, slot,
                                               sim::SimPelmEvents::sampleEvent(slot, 128));
    }
    pelm->setRegister(kRingNewestIndex, 6);
    sim_.engine.clearRequests();

    PendingRequests.HarEvents = true;
    ShowForm(QStringLiteral("frmHarEve"), FormShow::Owned);
    QPointer<QWidget> window = FindForm(QStringLiteral("frmHarEve"));
    ASSERT_NE(window, nullptr);
    int silent = 0;
    bool silenced = false;
    QObject::connect(&sim_.engine, &sim::SimEngine::requestHandled, window,
                     [&](const sim::SimRequest& r) {
                         if (!silenced && r.reg == kRingNewestIndex) {
                             pelm->addFault(sim::Fault::silence());
                             silenced = true;
                             return;
                         }
                         if (silenced && ++silent == 1 && window) {
                             window->close();  // the operator gives up
                         }
                     });
    LeggoDev_HarEve();
    PendingRequests.HarEvents = false;
    QCoreApplication::processEvents();

    ASSERT_TRUE(silenced);
    EXPECT_LE(silent, 2) << "silent requests sent before the ring read ended: "
                         << requests().join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(IsFormShown(QStringLiteral("frmHarEve")));
}

}  // namespace
}  // namespace pelm::test
