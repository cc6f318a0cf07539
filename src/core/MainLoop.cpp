#include "core/MainLoop.h"

#include <QDateTime>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <vector>

#include "base/Clock.h"
#include "base/ControllerPick.h"
#include "base/DebugLog.h"
#include "base/DeviceJob.h"
#include "base/DroppedWork.h"
#include "base/EventPump.h"
#include "base/LoopOperations.h"
#include "base/NestedWait.h"
#include "base/OpenWindows.h"
#include "base/PassSteps.h"
#include "base/PostedCommands.h"
#include "base/Prompts.h"
#include "base/WindowRequests.h"
#include "core/CommandWords.h"
#include "core/DefaultPointer.h"
#include "core/EndProcess.h"
#include "core/RequestDispatch.h"
#include "link/LivePass.h"
#include "state/CoreFlags.h"
#include "state/CurrentDevice.h"
#include "state/CurrentInstrument.h"
#include "state/LinkSettings.h"
#include "state/LogSettings.h"
#include "state/LoopTimes.h"
#include "state/ModemState.h"
#include "state/PendingRequests.h"
#include "state/SetupJobs.h"
#include "state/TickFlags.h"
#include "texts/Texts.h"
#include "ui/main/PickWaits.h"

namespace pelm {
namespace {

MainLoopCounters counters;
bool passRunning = false;
int64_t lastCycleStartMs = 0;

// True when the period has passed since the tick was last set; then it is set now. Missed
// periods are not made up. A clock behind the last time (never on the monotonic clock) sets
// the tick as well, so that ticks never stop.
bool PeriodDue(int64_t& last, int64_t periodMs) {
    const int64_t now = LoopTimes.Now;
    if (LoopTimes.TicksStarted && now - last < periodMs && now >= last) {
        return false;
    }
    last = now;
    return true;
}

// Windows while whose display nothing is polled. The capacitor-bank test window is not among
// them: the test advances through the Pelm poll cycle while its window is open.
const QStringList& PausingWindows() {
    static const QStringList names{
        QStringLiteral("frmSetupX"),    QStringLiteral("frmOptions"),
        QStringLiteral("frmPageInfo"),  QStringLiteral("frmMdmParVesk"),
        QStringLiteral("frmLogo"),      QStringLiteral("frmSetup"),
        QStringLiteral("frmAlarmProp"), QStringLiteral("frmClock"),
    };
    return names;
}

// The conditions have no side effects, so the cheap ones are tested first: off line the open
// windows are not looked at.
bool PollingPaused() {
    if (!CurrentInstrument.Online) {
        return true;
    }
    if (NextCommandWord() == QLatin1String("GeneraStruttura")) {
        return true;
    }
    return AnyFormShown(PausingWindows());
}

void LogSample() {
    if (LogSettings.Active) {
        loopOps().RegistraLog();
    }
}

// The least time between two family poll cycles on the link in use: the tick periods that
// AbilitaPolling gates them by.
int64_t FastPollPeriodMs() {
    if (LinkSettings.ModemMode || LinkSettings.ServerMode) {
        return 10000;
    }
    return LinkSettings.LinkType == 2 ? 250 : 500;
}

void RunFamilyCycle() {
    lastCycleStartMs = clock().monotonicMs();
    switch (CurrentDeviceType()) {
        case 1:
        case 2:
            CicloLettura_Pelm();
            break;
        case 3:
            CicloLettura_Tarv();
            break;
        case 4:
            CicloLettura_Nesk();
            break;
        default:
            return;
    }
    ++counters.fastPolls;
}

// The steps before the poll give the windows a round of their events only when they held them
// back this long: the pass starts from the event loop, which has just served what waited, and
// every device wait of a step serves the windows while it waits.
constexpr int64_t kHeldBackMs = MainLoop::kIntervalMs;

void RunPass() {
    const int64_t began = clock().monotonicMs();
    AggiornaTick();
    AbilitaPolling();
    ConnessioneIniziale();
    CambioStrumento();
    // What the windows posted after a pick that waits for this pass's end is meant for the
    // controller picked: it is served once the pick has made that one current, also when the
    // pick was asked inside the wait of a step of this very pass.
    // Words, requests and keys go in the order asked across them: a mode word and a step switched
    // after it are written in that order, whatever queue each waits in.
    const bool setupJobsTurn = ServeAskedWork();
    // The setup jobs served after the poll are those asked before this point: one asked in the
    // waits from here on waits for the next pass, behind what was asked before it there.
    const uint64_t setupJobsAskedUpTo = window_requests::LastPostedOrder();
    RestoreDefaultPointer();
    if (TickFlags.SlowPoll) {
        // The slow tasks go on the road of the poll: the program's end asked during the rescan
        // leaves the rest of them, the Tarv's step-mode read with it.
        const std::function<void()> slowTasks[] = {
            TaskOrario,
            [] {
                loopOps().MostraMenuComandi();
                loopOps().AbilitaMenu();
            },
            [] {
                if (CurrentDeviceType() == 3) {
                    loopOps().LeggoDev_ModoInserzStep_Tarv();
                }
            },
        };
        static_cast<void>(RunPassSteps(slowTasks));
    }
    if (TickFlags.FastPoll) {
        if (clock().monotonicMs() - began >= kHeldBackMs) {
            eventPump().processEvents();
        }
        RunFamilyCycle();
    }
    // A setup job too is meant for the controller current when it was asked: it waits for the
    // pick, after which one asked for the controller left is dropped; only a Pelm serves them.
    if (!PickWaiting() && setupJobsTurn) {
        GestioneSetupFile(setupJobsAskedUpTo);
    }
}

}  // namespace

void AggiornaTick() {
    LoopTimes.Now = clock().monotonicMs();
    TickFlags.Tick250ms = PeriodDue(LoopTimes.Last250ms, 250);
    TickFlags.Tick500ms = PeriodDue(LoopTimes.Last500ms, 500);
    if (TickFlags.Tick500ms) {
        TickFlags.Blink500ms = !TickFlags.Blink500ms;
    }
    TickFlags.Tick1s = PeriodDue(LoopTimes.Last1s, 1000);
    TickFlags.Tick5s = PeriodDue(LoopTimes.Last5s, 5000);
    TickFlags.Tick10s = PeriodDue(LoopTimes.Last10s, 10000);
    TickFlags.Tick60s = PeriodDue(LoopTimes.Last60s, 60000);
    LoopTimes.TicksStarted = true;
}

void AbilitaPolling() {
    TickFlags.FastPoll = false;
    TickFlags.SlowPoll = false;
    if (PollingPaused()) {
        return;
    }
    if (LinkSettings.ModemMode || LinkSettings.ServerMode) {
        TickFlags.SlowPoll = TickFlags.Tick60s;
        TickFlags.FastPoll = TickFlags.Tick10s;
        return;
    }
    TickFlags.SlowPoll = TickFlags.Tick10s;
    if (LinkSettings.LinkType == 2) {
        TickFlags.FastPoll = TickFlags.Tick250ms || TickFlags.Tick1s || TickFlags.Tick5s;
        return;
    }
    TickFlags.FastPoll = TickFlags.Tick500ms;
}

void ConnessioneIniziale() {
    if (InitialConnectionDone) {
        return;
    }
    if (LinkSettings.ModemMode) {
        loopOps().GoOffline();
        if (ModemState.CallRequest) {
            ModemState.CallRequest = false;
            loopOps().ShowForm(QStringLiteral("frmMdmCall"), FormShow::Modal);
        }
        if (!loopOps().CDHolding()) {
            loopOps().GoOffline();
        } else if (!LinkSettings.ComOpenError) {
            loopOps().ScanDevice(true);
            loopOps().GoOnline();
        }
    } else if (!LinkSettings.ComOpenError) {
        loopOps().ScanDevice(true);
        if (InstrumentsFound != 0) {
            loopOps().GoOnline();
        } else {
            TellNoInstrumentFound();
        }
    }
    loopOps().CalcolaUnitaLog();
    if (!ModemState.CallRequest) {
        InitialConnectionDone = true;
    }
}

void CambioStrumento() {
    // A pick asked inside this pass's waits is a job of its own: it switches once the pass, and
    // the work asked before it, have ended.
    if (PickWaiting()) {
        return;
    }
    SwitchToRequestedSlot();
}

void TaskOrario() {
    if (CurrentInstrument.Online) {
        // A rescan that finds a controller of another family or model at the current slot goes
        // on line to it afresh (ScanDevice), as any pick does.
        loopOps().ScanDevice(false);
    }
    const auto hour = static_cast<int16_t>(clock().now().time().hour());
    if (hour == 0 && LastTaskHour > 0) {
        loopOps().EliminaLogVecchi(LogSettings.Days);
    }
    LastTaskHour = hour;
}

namespace {

using CycleStep = std::function<void()> LoopOperations::*;

// Runs the steps of a poll cycle in order, on the one road of every family's pass (RunPassSteps):
// the program's end ends the cycle at the next step.
bool RunCycleSteps(std::initializer_list<CycleStep> steps) {
    LoopOperations& o = loopOps();
    std::vector<std::function<void()>> calls;
    calls.reserve(steps.size());
    for (const CycleStep step : steps) {
        calls.emplace_back([&o, step] { (o.*step)(); });
    }
    return RunPassSteps(calls);
}

// The one commit of a family pass: values whose answers proved another request's are unknown
// now, and the views drawn during the pass are drawn again from what stands.
void CommitFamilyPass(LivePass& pass, std::initializer_list<CycleStep> views) {
    if (pass.commit() == 0) {
        return;
    }
    LoopOperations& o = loopOps();
    for (const CycleStep view : views) {
        (o.*view)();
    }
}

}  // namespace

void CicloLettura_Pelm() {
    using O = LoopOperations;
    // The bank test's step and the poll go on the same road: neither goes once the end is asked.
    if (TestState != 0 && !RunCycleSteps({&O::TestStep})) {
        return;
    }
    if (!CurrentInstrument.Online) {
        return;
    }
    // The poll abandons its own pass when the program ends under it: no sample of it is logged.
    if (!RunCycleSteps({&O::LeggoDev_Ciclo})) {
        return;
    }
    LogSample();
}

void CicloLettura_Tarv() {
    if (!CurrentInstrument.Online) {
        return;
    }
    using O = LoopOperations;
    LivePass pass(QStringLiteral("[CicloLettura_Tarv]"));
    const bool whole = RunCycleSteps({
        &O::MostraRefresh,
        &O::LeggoDev_ImpostazioneFasi_Tarv,
        &O::LeggoDev_StatoAllarmi_Tarv,
        &O::MostraAllarme_Tarv,
        &O::LeggoDev_StepStato_Tarv,
        &O::LeggoDev_StepInfo_Tarv,
        &O::MostraStep_Tarv,
        &O::LeggoDev_MisureBase_Tarv,
        &O::MostraMisure_Tarv,
        &O::LeggoDev_Status_Tarv,
        &O::RegistraMisureStep_Tarv,
        &O::LeggoDev_PesoStep_Tarv,
        &O::LeggoDev_Armoniche_Tarv,
        &O::AggiornaProtArmoniche,
    });
    if (!whole) {
        // The program ends under the pass: nothing is judged, drawn again or logged.
        pass.abandon();
        return;
    }
    CommitFamilyPass(pass, {&O::MostraAllarme_Tarv, &O::MostraStep_Tarv, &O::MostraMisure_Tarv});
    LogSample();
}

void CicloLettura_Nesk() {
    if (!CurrentInstrument.Online) {
        return;
    }
    using O = LoopOperations;
    LivePass pass(QStringLiteral("[CicloLettura_Nesk]"));
    const bool whole = RunCycleSteps({
        &O::MostraRefresh,
        &O::LeggoDev_ImpostazioneFasi_Nesk,
        &O::LeggoDev_StatoAllarmi_Nesk,
        &O::MostraAllarme_Nesk,
        &O::LeggoDev_StepStato_Nesk,
        &O::LeggoDev_StepInfo_Nesk,
        &O::MostraStep_Nesk,
        &O::LeggoDev_MisureBase_Nesk,
        &O::MostraMisure_Nesk,
        &O::LeggoDev_Status_Nesk,
        &O::LeggoDev_PesoStep_Nesk,
    });
    if (!whole) {
        // The program ends under the pass: nothing is judged, drawn again or logged.
        pass.abandon();
        return;
    }
    CommitFamilyPass(pass, {&O::MostraAllarme_Nesk, &O::MostraStep_Nesk, &O::MostraMisure_Nesk});
    LogSample();
}

void PollCycleWhenDue() {
    if (!passRunning || PollingPaused()) {
        return;
    }
    const bool passPollPending = TickFlags.FastPoll;
    if (!passPollPending && clock().monotonicMs() - lastCycleStartMs < FastPollPeriodMs()) {
        return;
    }
    // The pass's own poll step, still to come, has had its turn now.
    TickFlags.FastPoll = false;
    RunFamilyCycle();
}

bool MainLoopPass() {
    // Only from the outermost event loop: never inside another pass, and never inside the wait
    // of a window's device work, a pause, a prompt or a modal window.
    if (passRunning || InsideWait() || DeviceJob::Running()) {
        ++counters.refusedPasses;
        return false;
    }
    struct Running {
        Running() { passRunning = true; }
        ~Running() { passRunning = false; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
    };
    {
        // What the pass drops off line, with the work run at its end, is told in one box once
        // both are over.
        const DropsGathered gathered;
        // The work that window events asked inside the pass's waits runs as the pass's job ends,
        // once the pass itself is over.
        const DeviceJob job;
        const Running running;
        RunPass();
        ++counters.passes;
    }
    // A pick served by the pass, or by the work run at its end, is no longer told as waiting.
    ShowPickWaiting();
    return true;
}

const MainLoopCounters& mainLoopCounters() {
    return counters;
}

MainLoop::MainLoop(QObject* parent) : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, this, &MainLoop::pass);
}

void MainLoop::start(int intervalMs) {
    onlineIntervalMs_ = intervalMs;
    timer_.start(intervalMs);
}

void MainLoop::pass() {
    // A shot that comes inside a nested event loop (a dialog's, a wait's) that our own waits do
    // not count is refused as well.
    // Once the program's end is asked, the rest of the pass that asked it is the last one.
    if (ProcessEndAsked() || QThread::currentThread()->loopLevel() > 1 || !MainLoopPass()) {
        return;
    }
    const int interval = CurrentInstrument.Online ? onlineIntervalMs_
                                                  : std::max(onlineIntervalMs_, kOfflineIntervalMs);
    if (timer_.isActive() && timer_.interval() != interval) {
        timer_.setInterval(interval);
    }
}

void MainLoop::stop() {
    timer_.stop();
}

}  // namespace pelm
