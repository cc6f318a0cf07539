// The event views hold to "one job at a time": the reads the main loop runs for them are their
// windows' jobs, nothing of another job runs inside them, and a close, Esc or a click during
// them waits for their end.
//   frmHarEve      the ring and the "HI" event read, and the Reset's write; the window is
//                  disabled meanwhile (so no Refresh, Reset, chart or Exit click starts
//                  anything) and a close waits
//   frmFFT         a live capture and a stored event's detail, the same
//   frmLiveEvents  the event log's reload, the same; its close also drops the poll
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "base/DeviceJob.h"
#include "base/OpenWindows.h"
#include "core/MainLoop.h"
#include "datalog/EventLog.h"
#include "datalog/HarmonicEvents.h"
#include "datalog/frmFFT.h"
#include "datalog/frmHarEve.h"
#include "datalog/frmLiveEvents.h"
#include "sim/SimFamily.h"
#include "sim/SimPelmEvents.h"
#include "sim/SimTarvEvents.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/CurrentInstrument.h"
#include "state/DeviceStatus.h"
#include "state/EventViews.h"
#include "state/InstrumentTable.h"
#include "state/LoopTimes.h"
#include "state/PendingRequests.h"
#include "support/ControllerSpecs.h"
#include "support/JobHarness.h"
#include "ui/main/frmMain.h"

namespace pelm::test {
namespace {

using sim::Family;
using sim::SimPelmEvents;

// The controller of the family at slot 1, identified, current and on line, the user logged in.
void onLine(SimInstallation& installation, Family family, int model) {
    const auto normal = sim::normalizedSpec(spec(family, model));
    ASSERT_TRUE(normal.has_value());
    sim::SimController* c = installation.add(1, *normal);
    InstrumentRecord& r = InstrumentTable[1];
    r.DeviceType = family == Family::Pelm ? (model >= 3 ? 2 : 1) : 3;
    r.ModelCode = static_cast<uint8_t>(normal->model);
    r.ModelSteps = static_cast<uint8_t>(normal->steps);
    r.StepsInUse = r.ModelSteps;
    r.Present = 1;
    SlotOneCurrentAndOnLine();
    QComboBox* list = MainWindow().InstList();
    list->clear();
    list->addItem(QStringLiteral("Bank 1"));
    if (family != Family::Pelm) {
        return;
    }
    // A three-phase Pelm of 128 samples per period with an event in every slot.
    WaveSamples = static_cast<int16_t>(sim::pelmWaveSamples(model));
    WavePoints = static_cast<int16_t>(2 * WaveSamples);
    DeviceStatus.ThreePhase = true;
    DeviceStatus.Read = true;  // as its status read told
    InstrumentTable[1].ConnectionType = 1;
    for (int slot = 0; slot <= 8; ++slot) {
        SimPelmEvents::writeHarmonicEvent(*c, slot, SimPelmEvents::sampleEvent(slot, WaveSamples));
    }
    for (int slot = 0; slot < SimPelmEvents::kLogSlots; ++slot) {
        SimPelmEvents::writeLogSlot(
            *c, slot,
            {static_cast<quint8>(slot % 24), 30, 15, 5, 3, 15, static_cast<quint16>(100 + slot)});
    }
    c->setRegister(SimPelmEvents::kLogHead, 7);
    c->setRegister(SimPelmEvents::kLogCount, SimPelmEvents::kLogSlots);
}

QWidget* shown(const char* name, FormShow how) {
    ShowForm(QLatin1String(name), how);
    return FindForm(QLatin1String(name));
}

class EventViewJobs : public ::testing::Test {
  protected:
    ~EventViewJobs() override {
        UserLogin = false;
        InitialConnectionDone = false;
        PendingRequests = {};
        EventLogHead = -1;
        DeviceStatus.ThreePhase = false;
        DeviceStatus.Read = true;  // as its status read told
        LoopTimes = {};
    }
};

TEST_F(EventViewJobs, HarmonicEventsRead) {
    JobScenario scenario;
    scenario.setUp = [](SimInstallation& installation) { onLine(installation, Family::Pelm, 2); };
    scenario.open = [](SimInstallation&) {
        PendingRequests.HarEvents = true;
        QWidget* window = shown("frmHarEve", FormShow::Owned);
        PendingRequests.HarEvents = false;
        return window;
    };
    scenario.start = [](SimInstallation&, QWidget*) {
        PendingRequests.HarEvents = true;
        PassServingRequests();
    };
    scenario.check = [](SimInstallation&) {
        EXPECT_FALSE(PendingRequests.HarEvents);
        EXPECT_FALSE(DeviceJob::Running());
    };
    // The close ends the read with the request under way.
    scenario.endsOnClose = true;
    ExpectJobUndisturbed(scenario);
}

// The window's Reset (logged in): the reset word it posts is its job, served by the next pass.
// The window's close (or Esc) inside the write's wait comes as the write ends.
TEST_F(EventViewJobs, HarmonicEventsReset) {
    JobScenario scenario;
    scenario.setUp = [](SimInstallation& installation) {
        onLine(installation, Family::Pelm, 2);
        UserLogin = true;
        // The operator agrees to the reset's question.
        installation.prompts.defaultAnswer = PromptAnswer::Yes;
    };
    scenario.open = [](SimInstallation&) {
        PendingRequests.HarEvents = true;
        QWidget* window = shown("frmHarEve", FormShow::Owned);
        PendingRequests.HarEvents = false;
        return window;
    };
    scenario.start = [](SimInstallation&, QWidget* window) {
        auto* reset = window->findChild<QPushButton*>(QStringLiteral("btnReset"));
        ASSERT_NE(reset, nullptr);
        ASSERT_TRUE(reset->isEnabled());
        reset->click();
        PassServingRequests();
    };
    scenario.check = [](SimInstallation&) {
        EXPECT_TRUE(PendingRequests.ResetCommand.isEmpty());
        EXPECT_FALSE(DeviceJob::Running());
    };
    ExpectJobUndisturbed(scenario);
}

TEST_F(EventViewJobs, HarmonicEventsReadThatOpensTheWindow) {
    // The first read opens the window itself: from then on the read is the window's job.
    SimInstallation installation;
    onLine(installation, Family::Pelm, 2);
    bool frozen = false;
    bool closedUnderTheRead = false;
    QObject::connect(&installation.engine, &sim::SimEngine::requestHandled, [&] {
        auto* window = qobject_cast<frmHarEve*>(FindForm(QStringLiteral("frmHarEve")));
        if (window == nullptr || frozen) {
            return;
        }
        frozen = !window->isEnabled() && DeviceJob::RunningFor(window);
        window->close();
        closedUnderTheRead = !window->isVisible();
    });
    PendingRequests.HarEvents = true;
    PassServingRequests();
    EXPECT_TRUE(frozen);
    EXPECT_FALSE(closedUnderTheRead);
    // Every record was read; the close came once the read had ended.
    QCoreApplication::processEvents();
    EXPECT_FALSE(IsFormShown(QStringLiteral("frmHarEve")));
    delete FindForm(QStringLiteral("frmHarEve"));
}

TEST_F(EventViewJobs, FftLiveCapture) {
    JobScenario scenario;
    scenario.setUp = [](SimInstallation& installation) { onLine(installation, Family::Pelm, 2); };
    scenario.open = [](SimInstallation&) {
        PendingRequests.LiveFft = true;
        return shown("frmFFT", FormShow::Owned);
    };
    scenario.start = [](SimInstallation&, QWidget*) {
        PendingRequests.LiveFft = true;
        PassServingRequests();
    };
    scenario.check = [](SimInstallation&) {
        // A capture asked for before the close does not open the window again.
        for (int i = 0; i < 3; ++i) {
            PassServingRequests();
        }
    };
    // The close ends the capture's read with the request under way.
    scenario.endsOnClose = true;
    scenario.checkAfterClose = scenario.check;
    ExpectJobUndisturbed(scenario);
}

TEST_F(EventViewJobs, FftStoredEventDetail) {
    JobScenario scenario;
    scenario.setUp = [](SimInstallation& installation) { onLine(installation, Family::Pelm, 2); };
    scenario.open = [](SimInstallation&) {
        PendingRequests.EventDetail = 3;
        QWidget* window = shown("frmFFT", FormShow::Free);
        PendingRequests.EventDetail = 0;
        return window;
    };
    scenario.start = [](SimInstallation&, QWidget*) {
        PendingRequests.EventDetail = 5 + 128;  // the waveforms of slot 4
        PassServingRequests();
    };
    // The close ends the record's read with the request under way.
    scenario.endsOnClose = true;
    ExpectJobUndisturbed(scenario);
}

TEST_F(EventViewJobs, PelmEventLogReload) {
    JobScenario scenario;
    scenario.setUp = [](SimInstallation& installation) { onLine(installation, Family::Pelm, 2); };
    scenario.open = [](SimInstallation&) { return shown("frmLiveEvents", FormShow::Owned); };
    scenario.start = [](SimInstallation&, QWidget*) {
        PassServingRequests();
    };  // the poll of the window's load
    // The close ends the reading of the event slots before the next one.
    scenario.endsOnClose = true;
    ExpectJobUndisturbed(scenario);
}

TEST_F(EventViewJobs, TarvEventLogReload) {
    JobScenario scenario;
    scenario.setUp = [](SimInstallation& installation) { onLine(installation, Family::Tarv, 0); };
    scenario.open = [](SimInstallation&) { return shown("frmLiveEvents", FormShow::Owned); };
    scenario.start = [](SimInstallation&, QWidget*) { PassServingRequests(); };
    ExpectJobUndisturbed(scenario);
}

TEST_F(EventViewJobs, EscClosesTheLiveEventsWindowAsItsCloseButtonDoes) {
    SimInstallation installation;
    onLine(installation, Family::Pelm, 2);
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Esc" : "Close");
        QPointer<QWidget> window = shown("frmLiveEvents", FormShow::Owned);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(PendingRequests.EventLogPoll);
        if (escape) {
            QTest::keyClick(window, Qt::Key_Escape);
        } else {
            qobject_cast<frmLiveEvents*>(window.data())->btnClose()->click();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Gone, and no poll left to read a log that nobody sees.
        EXPECT_EQ(window, nullptr);
        EXPECT_FALSE(PendingRequests.EventLogPoll);
    }
}

}  // namespace
}  // namespace pelm::test
