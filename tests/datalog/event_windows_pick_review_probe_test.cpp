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
#include "datalog/frmFFT.h"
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
        for (const char* name : {"frmLiveEvents", "frmHarEve", "frmFFT"}) {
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
        InstrumentTable[2].IdLinkType = LinkSettings.LinkType;
        InstrumentTable[2].IdLinkAddress = CurrentLinkAddress();
        if (picked == Picked::SilentIdentifiedElsewhere) {
            InstrumentTable[2].IdLinkAddress += QStringLiteral(" elsewhere");
        }
        for (const int function : {1, 2, 3, 4, 5, 6, 7, 15, 16, 17, 20, 21, 23}) {
            second->addFault(sim::Fault::silence().onFunction(function));
        }
    }

    SimInstallation installation;
    sim::SimController* second = nullptr;

    frmHarEve* HarEve() { return qobject_cast<frmHarEve*>(FindForm(QStringLiteral("frmHarEve"))); }
    frmFFT* Fft() { return qobject_cast<frmFFT*>(FindForm(QStringLiteral("frmFFT"))); }

  protected:
    // The live event list of slot 1 open; slot 2 picked, which never goes on line: the window
    // lists none of slot 1's events under the controller now current.
    void expectNoEventLogOfTheOneLeft(Picked picked);
    // The harmonic events of slot 1 open; slot 2 picked, which never goes on line: no panel shows
    // slot 1's events.
    void expectNoHarmonicEventsOfTheOneLeft(Picked picked);
    // The FFT window showing a record of slot 1; slot 2 picked, which never goes on line: neither
    // its table nor its panel shows slot 1's record, nor its title slot 1's name.
    void expectNoSpectrumOfTheOneLeft(Picked picked);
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

void EventWindowsReviewProbe::expectNoSpectrumOfTheOneLeft(Picked picked) {
    ASSERT_NO_FATAL_FAILURE(onLine());
    PendingRequests.HarEvents = true;
    PassServingRequests();
    ASSERT_NE(HarEve(), nullptr);
    Q_EMIT HarEve()->panel(0).grpFFT->clicked();
    PassServingRequests();
    QPointer<frmFFT> window = Fft();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    ASSERT_NE(window->OvrlDate()->text(), QStringLiteral("---"));
    ASSERT_NE(window->GriFFT()->item(1, 1), nullptr);
    ASSERT_NE(window->GriFFT()->item(1, 1)->text(), QStringLiteral("---"));
    const QString titleOfTheFirst = window->windowTitle();

    makeSecondUnreachable(picked);
    PickInstrument(2);
    for (int i = 0; i < 5; ++i) {
        PassServingRequests();
    }
    ASSERT_EQ(CurrentInstrument.Slot, 2);
    ASSERT_FALSE(CurrentInstrument.Online);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(window->windowTitle(), titleOfTheFirst);
    for (QLabel* label : {window->OvrlDate(), window->OvrlTime()}) {
        EXPECT_EQ(label->text(), QStringLiteral("---")) << window->windowTitle().toStdString();
    }
    QTableWidget* grid = window->GriFFT();
    for (int row = 1; row < grid->rowCount(); ++row) {
        for (int column = 1; column < grid->columnCount(); ++column) {
            const QTableWidgetItem* item = grid->item(row, column);
            EXPECT_TRUE(item == nullptr || item->text() == QStringLiteral("---"))
                << "row " << row << ", column " << column << ": " << item->text().toStdString();
        }
    }
    delete window;
}

// Whatever the pick ends in, the windows are set up afresh for the controller picked as it begins
// (before it is found silent, refused or switched off), and one not on line is asked no read.
TEST_F(EventWindowsReviewProbe, TheEventLogOfTheControllerLeftIsNotListedForASilentOne) {
    expectNoEventLogOfTheOneLeft(Picked::Silent);
}

TEST_F(EventWindowsReviewProbe,
       TheEventLogOfTheControllerLeftIsNotListedForASilentOneIdentifiedElsewhere) {
    expectNoEventLogOfTheOneLeft(Picked::SilentIdentifiedElsewhere);
}

// A slot switched off: the live event window no longer lists slot 1's 40 events under slot 1's
// title (its export and print would take them so too).
TEST_F(EventWindowsReviewProbe, TheEventLogOfTheControllerLeftIsNotListedForASlotSwitchedOff) {
    expectNoEventLogOfTheOneLeft(Picked::SwitchedOff);
}

// A slot switched off, or a Pelm that has stopped answering: no panel of the harmonic-events
// window shows slot 1's events (date, time, amplitude, duration), and the silent one is not asked
// for its events once found silent (a failed read would fill the panels with "read failed").
TEST_F(EventWindowsReviewProbe, TheHarmonicEventsOfThePelmLeftAreNotShownForASlotSwitchedOff) {
    expectNoHarmonicEventsOfTheOneLeft(Picked::SwitchedOff);
}

TEST_F(EventWindowsReviewProbe, TheHarmonicEventsOfThePelmLeftAreNotShownForASilentOne) {
    expectNoHarmonicEventsOfTheOneLeft(Picked::Silent);
}

TEST_F(EventWindowsReviewProbe,
       TheHarmonicEventsOfThePelmLeftAreNotShownForASilentOneIdentifiedElsewhere) {
    expectNoHarmonicEventsOfTheOneLeft(Picked::SilentIdentifiedElsewhere);
}

// The FFT window shows one record of the controller in use: after a pick of one never on line,
// whatever the road, it shows none of the one before.
TEST_F(EventWindowsReviewProbe, TheSpectrumOfThePelmLeftIsNotShownForASlotSwitchedOff) {
    expectNoSpectrumOfTheOneLeft(Picked::SwitchedOff);
}

TEST_F(EventWindowsReviewProbe, TheSpectrumOfThePelmLeftIsNotShownForASilentOne) {
    expectNoSpectrumOfTheOneLeft(Picked::Silent);
}

TEST_F(EventWindowsReviewProbe,
       TheSpectrumOfThePelmLeftIsNotShownForASilentOneIdentifiedElsewhere) {
    expectNoSpectrumOfTheOneLeft(Picked::SilentIdentifiedElsewhere);
}

}  // namespace
}  // namespace pelm::test
