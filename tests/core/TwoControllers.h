#pragma once
// Two controllers in the list, at slots 1 and 2, on the simulators: the fixture of the tests of
// one controller's figures across a pick.

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>

#include "base/OpenWindows.h"
#include "core/MainLoop.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/LoopTimes.h"
#include "support/JobHarness.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {

// Two controllers at slots 1 and 2; Start scans them as the first pass does and goes on line to
// slot 1.
class TwoControllers {
  public:
    TwoControllers(sim::Family firstFamily, int firstModel, sim::Family secondFamily,
                   int secondModel)
        : first(InstrumentAt(sims, 1, firstFamily, firstModel)),
          second(InstrumentAt(sims, 2, secondFamily, secondModel)) {}

    TwoControllers(const TwoControllers&) = delete;
    TwoControllers& operator=(const TwoControllers&) = delete;

    ~TwoControllers() {
        for (const char* name : {"frmLogin", "frmHarEve", "frmSetup", "frmTest"}) {
            while (QWidget* window = FindForm(QLatin1String(name))) {
                delete window;
            }
        }
        UserLogin = false;
        AdvancedLogin = false;
        InitialConnectionDone = false;
        DeviceAccessCodes = {};
    }

    void Start() {
        SlotOneCurrentAndOnLine();
        CurrentInstrument.Online = false;
        InitialConnectionDone = false;
        LoopTimes = {};
        if (MainWindowLoaded()) {
            MainWindow().Timer1()->stop();
        }
        EXPECT_TRUE(MainLoopPass());
        tickMainWindow(0);
        EXPECT_EQ(CurrentInstrument.Slot, 1);
        EXPECT_TRUE(CurrentInstrument.Online);
    }

    // Passes of the main loop every 100 ms of virtual time. The main window's one-second timer
    // (the refresh of the step powers, peaks and set-point every sixth tick) ticks by the same
    // virtual time: left to the real clock, how many refreshes a run gets would depend on how
    // busy the machine is.
    void RunFor(int ms) {
        for (int t = 0; t < ms; t += 100) {
            sims.clock.advance(100);
            EXPECT_TRUE(MainLoopPass());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            tickMainWindow(100);
        }
    }

    // The operator picks the slot in the list; the next pass switches to it.
    void Pick(int slot) {
        MainEvents(MainWindow())->InstList_Click(slot - 1);
        RunFor(100);
        EXPECT_EQ(CurrentInstrument.Slot, slot);
    }

    // A toolbar or menu word, served by the next pass.
    void Word(const char* word) {
        PendingRequests.ToolbarCommand = QLatin1String(word);
        RunFor(100);
    }

    // From now on Writes and the prompts count.
    void Mark() {
        mark_ = sims.engine.requests().size();
        sims.prompts.shown.clear();
    }

    // The register writes that reached the controller at the address since the mark.
    [[nodiscard]] QStringList Writes(int address) const {
        QStringList out;
        const auto& requests = sims.engine.requests();
        for (qsizetype i = mark_; i < requests.size(); ++i) {
            const sim::SimRequest& r = requests[i];
            if (r.address == address && (r.function == 6 || r.function == 16)) {
                out << QStringLiteral("%1=%2").arg(r.reg, 0, 16).arg(r.count);
            }
        }
        return out;
    }

    [[nodiscard]] QStringList Shown(RecordingPrompts::Kind kind) const {
        QStringList out;
        for (const RecordingPrompts::Shown& s : sims.prompts.shown) {
            if (s.kind == kind) {
                out << s.text;
            }
        }
        return out;
    }

    SimInstallation sims;
    sim::SimController* first;
    sim::SimController* second;

  private:
    void tickMainWindow(int ms) {
        if (!MainWindowLoaded()) {
            return;
        }
        frmMain& w = MainWindow();
        w.Timer1()->stop();
        sinceTick_ += ms;
        if (sinceTick_ < w.Timer1()->interval()) {
            return;
        }
        sinceTick_ = 0;
        MainEvents(w)->Timer1_Timer();
    }

    qsizetype mark_ = 0;
    int sinceTick_ = 0;
};

}  // namespace pelm::test
