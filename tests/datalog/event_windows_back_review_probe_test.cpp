// The event windows left open across a pick of a controller that never goes on line, and the road
// back: slot 1 picked again, or the one picked answering again and Online asked. The windows are
// read again for the controller that went on line, and list its own events.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QTableWidget>

#include "base/OpenWindows.h"
#include "base/PostedCommands.h"
#include "core/MainLoop.h"
#include "datalog/EventChart.h"
#include "datalog/EventViewHelpers.h"
#include "datalog/frmFFT.h"
#include "datalog/frmHarEve.h"
#include "datalog/frmLiveEvents.h"
#include "sim/SimFault.h"
#include "sim/SimPelmEvents.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/CurrentInstrument.h"
#include "state/EventViews.h"
#include "state/InstrumentTable.h"
#include "state/LoopTimes.h"
#include "state/PendingRequests.h"
#include "support/JobHarness.h"

namespace pelm::test {
namespace {

using sim::Family;
using sim::SimPelmEvents;

constexpr int kSecondsLogCount = 5;

class EventWindowsBackReviewProbe : public ::testing::Test {
  protected:
    ~EventWindowsBackReviewProbe() override {
        for (const char* name : {"frmLiveEvents", "frmHarEve", "frmFFT"}) {
            delete FindForm(QLatin1String(name));
        }
        InstrumentTable[2].SlotEnable = 1;
        EventLogHead = -1;
        UserLogin = false;
        InitialConnectionDone = false;
    }

    // Two Pelms: slot 1 with a full event log and a harmonic event in every slot, slot 2 with a
    // log of five events and its own harmonic events; slot 1 current and on line as after the
    // start's scan.
    void onLine() {
        first = InstrumentAt(installation, 1, Family::Pelm, 2);
        ASSERT_NE(first, nullptr);
        second = InstrumentAt(installation, 2, Family::Pelm, 2);
        ASSERT_NE(second, nullptr);
        const int samples = sim::pelmWaveSamples(2);
        for (int slot = 0; slot <= 8; ++slot) {
            SimPelmEvents::writeHarmonicEvent(*first, slot,
                                              SimPelmEvents::sampleEvent(slot, samples));
        }
        for (int slot = 0; slot < SimPelmEvents::kLogSlots; ++slot) {
            SimPelmEvents::writeLogSlot(*first, slot, {10, 30, 15, 5, 3, 15, 100});
        }
        first->setRegister(SimPelmEvents::kLogHead, 7);
        first->setRegister(SimPelmEvents::kLogCount, SimPelmEvents::kLogSlots);
        // Slot 2's harmonic events are slot 1's a year on.
        for (int slot = 0; slot <= 8; ++slot) {
            SimPelmEvents::HarmonicEvent event = SimPelmEvents::sampleEvent(slot, samples);
            event.year = static_cast<quint8>(event.year + 1);
            SimPelmEvents::writeHarmonicEvent(*second, slot, event);
        }
        for (int slot = 0; slot < kSecondsLogCount; ++slot) {
            SimPelmEvents::writeLogSlot(*second, slot, {11, 31, 16, 6, 4, 16, 101});
        }
        second->setRegister(SimPelmEvents::kLogHead, kSecondsLogCount);
        second->setRegister(SimPelmEvents::kLogCount, kSecondsLogCount);
        SlotOneCurrentAndOnLine();
        CurrentInstrument.Online = false;
        InitialConnectionDone = false;
        LoopTimes = {};
        EXPECT_TRUE(MainLoopPass());
        ASSERT_EQ(CurrentInstrument.Slot, 1);
        ASSERT_TRUE(CurrentInstrument.Online);
    }

    // Both event windows open on slot 1's events.
    void windowsOpen() {
        ShowForm(QStringLiteral("frmLiveEvents"), FormShow::Owned);
        live = qobject_cast<frmLiveEvents*>(FindForm(QStringLiteral("frmLiveEvents")));
        ASSERT_NE(live, nullptr);
        PendingRequests.HarEvents = true;
        PassServingRequests();
        PassServingRequests();
        harEve = qobject_cast<frmHarEve*>(FindForm(QStringLiteral("frmHarEve")));
        ASSERT_NE(harEve, nullptr);
        ASSERT_EQ(live->FGrid1()->rowCount(), SimPelmEvents::kLogSlots);
        ASSERT_NE(harEve->panel(0).OvrlDate->text(), QStringLiteral("---"));
    }

    void silencePickedOne() {
        for (const int function : {1, 2, 3, 4, 5, 6, 7, 15, 16, 17, 20, 21, 23}) {
            second->addFault(sim::Fault::silence().onFunction(function));
        }
    }

    void passes(int n) {
        for (int i = 0; i < n; ++i) {
            PassServingRequests();
        }
    }

    SimInstallation installation;
    sim::SimController* first = nullptr;
    sim::SimController* second = nullptr;
    QPointer<frmLiveEvents> live;
    QPointer<frmHarEve> harEve;
    bool opened = false;

    void openDuringASilentPick(const char* word, const char* form);
    void fftKeptForTheSameControllerBack(bool offlineFirst);
};

// Slot 2 picked silent (the windows empty), then slot 1 picked back: the windows are read again
// and list slot 1's events as before.
TEST_F(EventWindowsBackReviewProbe, TheControllerPickedBackHasItsEventsListedAgain) {
    ASSERT_NO_FATAL_FAILURE(onLine());
    ASSERT_NO_FATAL_FAILURE(windowsOpen());
    silencePickedOne();
    PickInstrument(2);
    passes(5);
    ASSERT_FALSE(CurrentInstrument.Online);
    ASSERT_NE(live, nullptr);
    ASSERT_EQ(live->FGrid1()->rowCount(), 0);

    PickInstrument(1);
    passes(5);
    ASSERT_TRUE(CurrentInstrument.Online);
    ASSERT_NE(live, nullptr);
    ASSERT_NE(harEve, nullptr);
    EXPECT_EQ(live->FGrid1()->rowCount(), SimPelmEvents::kLogSlots);
    EXPECT_NE(harEve->panel(0).OvrlDate->text(), QStringLiteral("---"));
}

// Slot 2 picked silent, then answering again and Online asked: the windows are read of it and
// list its own five events and its own harmonic events, nothing of slot 1's.
TEST_F(EventWindowsBackReviewProbe, ThePickedOneBackOnLineHasItsOwnEventsListed) {
    ASSERT_NO_FATAL_FAILURE(onLine());
    ASSERT_NO_FATAL_FAILURE(windowsOpen());
    QStringList firstsEvents;
    for (int i = 0; i < frmHarEve::kPanels; ++i) {
        firstsEvents << harEve->panel(i).OvrlDate->text() + harEve->panel(i).OvrlTime->text();
    }
    silencePickedOne();
    PickInstrument(2);
    passes(5);
    ASSERT_FALSE(CurrentInstrument.Online);
    ASSERT_NE(live, nullptr);
    ASSERT_EQ(live->FGrid1()->rowCount(), 0);
    ASSERT_NE(harEve, nullptr);
    ASSERT_EQ(harEve->panel(0).OvrlDate->text(), QStringLiteral("---"));

    second->clearFaults();
    PendingRequests.ToolbarCommand = QStringLiteral("Online");
    passes(6);
    ASSERT_EQ(CurrentInstrument.Slot, 2);
    ASSERT_TRUE(CurrentInstrument.Online);
    ASSERT_NE(live, nullptr);
    ASSERT_NE(harEve, nullptr);
    EXPECT_EQ(live->FGrid1()->rowCount(), kSecondsLogCount);
    for (int i = 0; i < frmHarEve::kPanels; ++i) {
        const EventPanelControls p = harEve->panel(i);
        EXPECT_NE(p.OvrlDate->text() + p.OvrlTime->text(), firstsEvents[i]) << "panel " << i;
    }
}

// The operator opens an event window (its menu word) while the pick of a silent slot 2 waits for
// its answers: the window, opened once the pick is served, shows none of slot 1's events, and
// slot 1 is asked nothing for it.
void EventWindowsBackReviewProbe::openDuringASilentPick(const char* word, const char* form) {
    ASSERT_NO_FATAL_FAILURE(onLine());
    silencePickedOne();
    EXPECT_TRUE(WithTheOperatorInsideAJob(
        installation, [] { PickInstrument(2); }, [word] { PostCommandWord(QLatin1String(word)); }));
    const qsizetype markAfterPick = installation.engine.requests().size();
    passes(6);
    ASSERT_EQ(CurrentInstrument.Slot, 2);
    ASSERT_FALSE(CurrentInstrument.Online);
    QStringList slotOneAsked;
    for (qsizetype i = markAfterPick; i < installation.engine.requests().size(); ++i) {
        const sim::SimRequest& r = installation.engine.requests()[i];
        if (r.address == 1) {
            slotOneAsked << QStringLiteral("%1:%2").arg(r.function).arg(r.reg, 0, 16);
        }
    }
    EXPECT_TRUE(slotOneAsked.isEmpty()) << slotOneAsked.join(u' ').toStdString();
    if (auto* w = qobject_cast<frmLiveEvents*>(FindForm(QStringLiteral("frmLiveEvents")))) {
        EXPECT_EQ(w->FGrid1()->rowCount(), 0);
    }
    if (auto* w = qobject_cast<frmHarEve*>(FindForm(QStringLiteral("frmHarEve")))) {
        for (int i = 0; i < frmHarEve::kPanels; ++i) {
            const QString date = w->panel(i).OvrlDate->text();
            EXPECT_FALSE(date.contains(QLatin1Char('-')) && date != QStringLiteral("---"))
                << "panel " << i << ": " << date.toStdString();
        }
    }
    opened = FindForm(QLatin1String(form)) != nullptr;
}

TEST_F(EventWindowsBackReviewProbe, TheLiveEventsOpenedDuringThePickOfASilentOneListNothing) {
    openDuringASilentPick("EventLog", "frmLiveEvents");
    EXPECT_TRUE(opened);
}

// Off line, the harmonic events are not read: the window waits for going on line, and does not
// open with slot 1's.
TEST_F(EventWindowsBackReviewProbe, TheHarmonicEventsAskedDuringThePickOfASilentOneShowNothing) {
    openDuringASilentPick("Wave", "frmHarEve");
}

// The FFT window showing the third harmonic event of slot 1; slot 1 back on line by Online
// (asked while on line) or Offline then Online: it is the same controller, and the window still
// shows the record the operator chose, read again.
void EventWindowsBackReviewProbe::fftKeptForTheSameControllerBack(bool offlineFirst) {
    ASSERT_NO_FATAL_FAILURE(onLine());
    ASSERT_NO_FATAL_FAILURE(windowsOpen());
    Q_EMIT harEve->panel(2).grpFFT->clicked();
    passes(2);
    QPointer<frmFFT> fft = qobject_cast<frmFFT*>(FindForm(QStringLiteral("frmFFT")));
    ASSERT_NE(fft, nullptr);
    const QString date = fft->OvrlDate()->text();
    const QString title = fft->windowTitle();
    ASSERT_NE(date, QStringLiteral("---"));
    if (offlineFirst) {
        PostCommandWord(QStringLiteral("Offline"));
        passes(2);
        ASSERT_FALSE(CurrentInstrument.Online);
    }
    PostCommandWord(QStringLiteral("Online"));
    passes(6);
    ASSERT_TRUE(CurrentInstrument.Online);
    ASSERT_NE(fft, nullptr);
    EXPECT_EQ(fft->OvrlDate()->text(), date);
    EXPECT_EQ(fft->windowTitle(), title);
    ASSERT_NE(harEve, nullptr);
    EXPECT_EQ(harEve->panel(2).OvrlDate->text(), date);
}

TEST_F(EventWindowsBackReviewProbe, OnlineWhileOnLineKeepsTheRecordChosenInTheFftWindow) {
    fftKeptForTheSameControllerBack(false);
}

TEST_F(EventWindowsBackReviewProbe, OfflineThenOnlineKeepsTheRecordChosenInTheFftWindow) {
    fftKeptForTheSameControllerBack(true);
}

}  // namespace
}  // namespace pelm::test
