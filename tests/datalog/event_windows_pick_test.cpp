// The event windows left open across a pick of another controller: what they show is the
// controller current now, or nothing, never the list of the controller left offered as this
// one's.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QTableWidget>

#include "base/OpenWindows.h"
#include "core/MainLoop.h"
#include "datalog/EventChart.h"
#include "datalog/EventViewHelpers.h"
#include "datalog/HarmonicEvents.h"
#include "datalog/frmHarEve.h"
#include "datalog/frmLiveEvents.h"
#include "sim/SimPelmEvents.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/CurrentInstrument.h"
#include "state/EventViews.h"
#include "state/LoopTimes.h"
#include "state/PendingRequests.h"
#include "support/JobHarness.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

using sim::Family;
using sim::SimPelmEvents;

constexpr int kPelm = 1;
constexpr int kTarv = 2;
constexpr int kNesk = 3;

class EventWindowsAtAPick : public ::testing::Test {
  protected:
    ~EventWindowsAtAPick() override {
        for (const char* name : {"frmLiveEvents", "frmHarEve"}) {
            delete FindForm(QLatin1String(name));
        }
        EventLogHead = -1;
        UserLogin = false;
        InitialConnectionDone = false;
    }

    // A Pelm with a harmonic event in every slot and a full event log, a Tarv and a Nesk; the
    // Pelm current and on line as after the start's scan.
    static void onLine(SimInstallation& installation) {
        sim::SimController* pelm = InstrumentAt(installation, kPelm, Family::Pelm, 2);
        ASSERT_NE(pelm, nullptr);
        ASSERT_NE(InstrumentAt(installation, kTarv, Family::Tarv), nullptr);
        ASSERT_NE(InstrumentAt(installation, kNesk, Family::Nesk), nullptr);
        const int samples = sim::pelmWaveSamples(2);
        for (int slot = 0; slot <= 8; ++slot) {
            SimPelmEvents::writeHarmonicEvent(*pelm, slot,
                                              SimPelmEvents::sampleEvent(slot, samples));
        }
        for (int slot = 0; slot < SimPelmEvents::kLogSlots; ++slot) {
            SimPelmEvents::writeLogSlot(*pelm, slot, {10, 30, 15, 5, 3, 15, 100});
        }
        pelm->setRegister(SimPelmEvents::kLogHead, 7);
        pelm->setRegister(SimPelmEvents::kLogCount, SimPelmEvents::kLogSlots);
        SlotOneCurrentAndOnLine();
        CurrentInstrument.Online = false;
        InitialConnectionDone = false;
        LoopTimes = {};
        EXPECT_TRUE(MainLoopPass());
        ASSERT_EQ(CurrentInstrument.Slot, kPelm);
        ASSERT_TRUE(CurrentInstrument.Online);
    }
};

frmHarEve* HarEve() {
    return qobject_cast<frmHarEve*>(FindForm(QStringLiteral("frmHarEve")));
}

TEST_F(EventWindowsAtAPick, TheHarmonicEventsOfAPelmLeftAreNoLongerOffered) {
    for (const int target : {kTarv, kNesk}) {
        SCOPED_TRACE(target);
        SimInstallation installation;
        ASSERT_NO_FATAL_FAILURE(onLine(installation));
        PendingRequests.HarEvents = true;
        PassServingRequests();
        QPointer<frmHarEve> window = HarEve();
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->panel(0).OvrlDate->text(), QStringLiteral("---"));

        PickInstrument(target);
        PassServingRequests();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(),
                  GetText(2178) + QStringLiteral(" - ") + CurrentInstrumentName());
        for (int i = 0; i < frmHarEve::kPanels; ++i) {
            const EventPanelControls p = window->panel(i);
            for (QLabel* label : {p.OvrlDate, p.OvrlTime, p.OvrlAmp, p.OvrlDura}) {
                EXPECT_EQ(label->text(), QStringLiteral("---")) << "panel " << i;
            }
            // No event shown, none to look at closer: nothing is left waiting for ever.
            Q_EMIT p.grpFFT->clicked();
            Q_EMIT p.grpWave->clicked();
            EXPECT_EQ(PendingRequests.EventDetail, 0) << "panel " << i;
        }
        delete window;
    }
}

TEST_F(EventWindowsAtAPick, TheEventLogOfAControllerLeftIsNoLongerListed) {
    SimInstallation installation;
    ASSERT_NO_FATAL_FAILURE(onLine(installation));
    ShowForm(QStringLiteral("frmLiveEvents"), FormShow::Owned);
    auto* window = qobject_cast<frmLiveEvents*>(FindForm(QStringLiteral("frmLiveEvents")));
    ASSERT_NE(window, nullptr);
    PassServingRequests();
    ASSERT_EQ(window->FGrid1()->rowCount(), SimPelmEvents::kLogSlots);

    // A Nesk keeps no event log that the window reads.
    PickInstrument(kNesk);
    PassServingRequests();
    EXPECT_EQ(window->FGrid1()->rowCount(), 0);
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" - ") + CurrentInstrumentName()));
}

}  // namespace
}  // namespace pelm::test
