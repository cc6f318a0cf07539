// The event windows left open across a pick of a controller that never goes on line: a slot the
// operator switched off, or one that has stopped answering. The controller picked is current all
// the same; what the windows list is its own, or nothing.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QTableWidget>

#include "base/OpenWindows.h"
#include "core/MainLoop.h"
#include "datalog/EventChart.h"
#include "datalog/EventViewHelpers.h"
#include "datalog/frmHarEve.h"
#include "datalog/frmLiveEvents.h"
#include "sim/SimFault.h"
#include "sim/SimPelmEvents.h"
#include "state/AccessFlags.h"
#include "state/ControllerIdentity.h"
#include "state/CoreFlags.h"
#include "state/CurrentInstrument.h"
#include "state/EventViews.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"
#include "state/LoopTimes.h"
#include "state/PendingRequests.h"
#include "support/JobHarness.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

using sim::Family;
using sim::SimPelmEvents;

// A slot switched off; a controller that stopped answering, identified over the link in use or
// over another one (as before a link switch: it is identified again as it is picked).
enum class Picked { SwitchedOff, Silent, SilentIdentifiedElsewhere };

class EventWindowsReviewProbe : public ::testing::Test {
  protected:
    ~EventWindowsReviewProbe() override {
        for (const char* name : {"frmLiveEvents", "frmHarEve"}) {
            delete FindForm(QLatin1String(name));
        }
        EventLogHead = -1;
        UserLogin = false;
        InitialConnectionDone = false;
    }

    // Two Pelms, slot 1 with a harmonic event in every slot and a full event log, current and on
    // line as after the start's scan.
    void onLine() {
        sim::SimController* pelm = InstrumentAt(installation, 1, Family::Pelm, 2);
        ASSERT_NE(pelm, nullptr);
        second = InstrumentAt(installation, 2, Family::Pelm, 2);
        ASSERT_NE(second, nullptr);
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
        ASSERT_EQ(CurrentInstrument.Slot, 1);
        ASSERT_TRUE(CurrentInstrument.Online);
    }

    void makeSecondUnreachable(Picked picked) {
        if (picked == Picked::SwitchedOff) {
            InstrumentTable[2].SlotEnable = 0;
            return;
        }
        if (picked == Picked::Silent) {
            InstrumentTable[2].IdLinkType = LinkSettings.LinkType;
            InstrumentTable[2].IdLinkAddress = CurrentLinkAddress();
        }
        for (const int function : {1, 2, 3, 4, 5, 6, 7, 15, 16, 17, 20, 21, 23}) {
            second->addFault(sim::Fault::silence().onFunction(function));
        }
    }

    SimInstallation installation;
    sim::SimController* second = nullptr;

    frmHarEve* HarEve() { return qobject_cast<frmHarEve*>(FindForm(QStringLiteral("frmHarEve"))); }

  protected:
    // The live event list of slot 1 open; slot 2 picked, which never goes on line: the window
    // lists none of slot 1's events under the controller now current.
    void expectNoEventLogOfTheOneLeft(Picked picked);
    // The harmonic events of slot 1 open; slot 2 picked, which never goes on line: no panel shows
    // slot 1's events.
    void expectNoHarmonicEventsOfTheOneLeft(Picked picked);
};

void EventWindowsReviewProbe::expectNoEventLogOfTheOneLeft(Picked picked) {
    ASSERT_NO_FATAL_FAILURE(onLine());
    ShowForm(QStringLiteral("frmLiveEvents"), FormShow::Owned);
    auto* window = qobject_cast<frmLiveEvents*>(FindForm(QStringLiteral("frmLiveEvents")));
    ASSERT_NE(window, nullptr);
    PassServingRequests();
    ASSERT_EQ(window->FGrid1()->rowCount(), SimPelmEvents::kLogSlots);
    const QString titleOfTheFirst = window->windowTitle();

    makeSecondUnreachable(picked);
    PickInstrument(2);
    for (int i = 0; i < 5; ++i) {
        PassServingRequests();
    }
    ASSERT_EQ(CurrentInstrument.Slot, 2);
    ASSERT_FALSE(CurrentInstrument.Online);
    EXPECT_EQ(window->FGrid1()->rowCount(), 0)
        << "the list is still slot 1's, titled " << window->windowTitle().toStdString()
        << " (slot 1's title: " << titleOfTheFirst.toStdString() << ")";
}

void EventWindowsReviewProbe::expectNoHarmonicEventsOfTheOneLeft(Picked picked) {
    ASSERT_NO_FATAL_FAILURE(onLine());
    PendingRequests.HarEvents = true;
    PassServingRequests();
    QPointer<frmHarEve> window = HarEve();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->panel(0).OvrlDate->text(), QStringLiteral("---"));

    makeSecondUnreachable(picked);
    PickInstrument(2);
    for (int i = 0; i < 5; ++i) {
        PassServingRequests();
    }
    ASSERT_EQ(CurrentInstrument.Slot, 2);
    ASSERT_FALSE(CurrentInstrument.Online);
    ASSERT_NE(window, nullptr);
    for (int i = 0; i < frmHarEve::kPanels; ++i) {
        const EventPanelControls p = window->panel(i);
        for (QLabel* label : {p.OvrlDate, p.OvrlTime, p.OvrlAmp, p.OvrlDura}) {
            EXPECT_EQ(label->text(), QStringLiteral("---"))
                << "panel " << i << " of " << window->windowTitle().toStdString();
        }
    }
    delete window;
}

// Holds: a silent one is found so as it goes on line, after the window's list was emptied.
TEST_F(EventWindowsReviewProbe, TheEventLogOfTheControllerLeftIsNotListedForASilentOne) {
    expectNoEventLogOfTheOneLeft(Picked::Silent);
}

TEST_F(EventWindowsReviewProbe,
       TheEventLogOfTheControllerLeftIsNotListedForASilentOneIdentifiedElsewhere) {
    expectNoEventLogOfTheOneLeft(Picked::SilentIdentifiedElsewhere);
}

// Fails: a pick of a slot switched off leaves the live event window listing slot 1's 40 events,
// under slot 1's title, while slot 2 is current (its export and print take them so too). Going on
// line to a slot switched off ends before the event windows are emptied for another controller.
TEST_F(EventWindowsReviewProbe,
       DISABLED_TheEventLogOfTheControllerLeftIsNotListedForASlotSwitchedOff) {
    expectNoEventLogOfTheOneLeft(Picked::SwitchedOff);
}

// Fails: a pick of a slot switched off, or of a Pelm that has stopped answering, leaves every
// panel of the harmonic-events window showing slot 1's events (date, time, amplitude, duration)
// while slot 2 is current. Switched off, the title still names slot 1; silent (identified over
// the link in use or over another), the title names slot 2 above slot 1's events.
TEST_F(EventWindowsReviewProbe,
       DISABLED_TheHarmonicEventsOfThePelmLeftAreNotShownForASlotSwitchedOff) {
    expectNoHarmonicEventsOfTheOneLeft(Picked::SwitchedOff);
}

TEST_F(EventWindowsReviewProbe, DISABLED_TheHarmonicEventsOfThePelmLeftAreNotShownForASilentOne) {
    expectNoHarmonicEventsOfTheOneLeft(Picked::Silent);
}

TEST_F(EventWindowsReviewProbe,
       DISABLED_TheHarmonicEventsOfThePelmLeftAreNotShownForASilentOneIdentifiedElsewhere) {
    expectNoHarmonicEventsOfTheOneLeft(Picked::SilentIdentifiedElsewhere);
}

}  // namespace
}  // namespace pelm::test
