/*
 * Drives program windows' device jobs against a simulated installation and checks that operator
 * actions arriving inside a job's wait for a reply leave the job unchanged. RunJob opens the
 * scenario's window, directly or through a command word served by a main-loop pass, and injects
 * one disturbance from the engine's requestHandled signal or from a zero-interval timer, then
 * collects the requests, peer requests and busy refusals of the run. ExpectJobUndisturbed and
 * ExpectJobGoesOnWhenTheCloseKeepsTheEdits compare such runs with an undisturbed reference.
 * RunQueued checks a click made inside another job's wait; EndTheProgramInsideTheWrite ends the
 * program inside a write. Program state is shared through globals such as CurrentInstrument,
 * InstrumentTable, LoopTimes and PendingRequests, which the helpers set directly.
 */
#include "support/JobHarness.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "base/Clock.h"
#include "base/DeviceJob.h"
#include "base/OpenWindows.h"
#include "base/SessionEndState.h"
#include "core/EndProcess.h"
#include "core/MainLoop.h"
#include "core/Startup.h"
#include "link/ModBusQuery.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/LoopTimes.h"
#include "state/PendingRequests.h"
#include "support/LogCapture.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

// The requests of a run, one trace each, for a failure's message.
QString Traces(const QList<sim::SimRequest>& requests) {
    QStringList out;
    for (const auto& r : requests) {
        out << r.trace();
    }
    return out.join(QLatin1Char(' '));
}

// Rounds of event processing in drainEvents, enough for posted events that post further ones to
// settle.
constexpr int kDrainRounds = 20;

// Answers any modal window that a click opened, so that no run waits for an operator; the window
// under test, shown modally by a pass, is left to the run.
class ModalCloser {
  public:
    explicit ModalCloser(const QString& spared = {}) {
        // Polled every millisecond, so a modal window never holds a run waiting for an operator.
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [spared]() {
            QWidget* modal = QApplication::activeModalWidget();
            // An empty name spares nothing.
            if (modal != nullptr && !spared.isEmpty() && modal->objectName() == spared) {
                return;
            }
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                // Dialogs are rejected so their callers see a refusal; other modal widgets are
                // only closed.
                dialog->reject();
            } else if (modal != nullptr) {
                modal->close();
            }
        });
        timer_.start();
    }

  private:
    QTimer timer_;
};

void clickEveryControl(QWidget* window) {
    const QList<QAbstractButton*> buttons = window->findChildren<QAbstractButton*>();
    // Guarded pointers: a click may delete later buttons, whose pointers then read null and are
    // skipped.
    for (const QPointer<QAbstractButton> button : buttons) {
        if (button != nullptr && button->isVisible() && button->isEnabled() &&
            !button->property("pelmLiveDuringJob").toBool()) {
            button->click();
        }
    }
}

int busyRefusals(const LogCapture& log) {
    // Counts the captured log lines carrying that error mark; the checks want none.
    int count = 0;
    for (const QString& line : log.all()) {
        if (line.contains(QLatin1String("] Err -7 ("))) {
            ++count;
        }
    }
    return count;
}

void drainEvents() {
    for (int round = 0; round < kDrainRounds; ++round) {
        QCoreApplication::processEvents();
        // processEvents alone does not run deferred deletions; this runs objects given to
        // deleteLater in each round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace

// Makes slot 1 the current, online instrument after login, setting the globals directly without a
// scan.
void SlotOneCurrentAndOnLine() {
    CurrentInstrument.Slot = 1;
    CurrentInstrument.RequestedSlot = 1;
    CurrentInstrument.Online = true;
    InitialConnectionDone = true;
    UserLogin = true;
}

sim::SimController* InstrumentAt(SimInstallation& installation, int slot, sim::Family family,
                                 int model) {
    // normalizedSpec fills the model's defaults; an unknown model gives no spec and a failure.
    const auto normal = sim::normalizedSpec(spec(family, model));
    if (!normal.has_value()) {
        ADD_FAILURE() << "no controller of that model";
        return nullptr;
    }
    sim::SimController* controller = installation.add(slot, *normal);
    InstrumentRecord& r = InstrumentTable[static_cast<size_t>(slot)];
    // Device types as the program's table holds them: a Pelm of model 3 or above is 2, a lower one
    // 1; Tarv is 3 and Nesk 4.
    switch (family) {
        case sim::Family::Pelm:
            r.DeviceType = model >= 3 ? 2 : 1;
            break;
        case sim::Family::Tarv:
            r.DeviceType = 3;
            break;
        case sim::Family::Nesk:
            r.DeviceType = 4;
            break;
    }
    r.ModelCode = static_cast<uint8_t>(normal->model);
    r.ModelSteps = static_cast<uint8_t>(normal->steps);
    // All the model's steps count as in use.
    r.StepsInUse = r.ModelSteps;
    // As its identification tells them: a rescan that finds other revisions begins it afresh.
    r.SwRevision = static_cast<uint8_t>(normal->swRevision);
    // The revisions are taken from the normalized spec, the same ones the controller reports.
    r.ParRevision = static_cast<uint8_t>(normal->parRevision);
    r.Present = 1;
    r.IdAnswered = true;
    return controller;
}

void PickInstrument(int slot) {
    frmMainEvents* events = MainEvents(MainWindow());
    ASSERT_NE(events, nullptr);
    // The list is zero-based, slot 1 being row 0; the pass that follows serves the pick's
    // requests.
    events->InstList_Click(slot - 1);
    PassServingRequests();
    EXPECT_EQ(CurrentInstrument.Slot, slot);
}

void TarvOnLineAtSlotOne(SimInstallation& installation, int swRevision) {
    ASSERT_NE(InstrumentAt(installation, 1, sim::Family::Tarv), nullptr);
    SlotOneCurrentAndOnLine();
    CurrentInstrument.SwRevision = static_cast<uint8_t>(swRevision);
    // Called only so the main window exists before the test drives it.
    static_cast<void>(MainWindow());
}

QWidget* ShownForm(const char* name) {
    ShowForm(QLatin1String(name), FormShow::Free);
    return FindForm(QLatin1String(name));
}

void PassServingRequests() {
    const int64_t now = clock().monotonicMs();
    // Every periodic timestamp is set to now, so no timed duty is due and the pass serves only
    // pending requests.
    for (int64_t* last : {&LoopTimes.Last250ms, &LoopTimes.Last500ms, &LoopTimes.Last1s,
                          &LoopTimes.Last5s, &LoopTimes.Last10s, &LoopTimes.Last60s}) {
        *last = now;
    }
    LoopTimes.TicksStarted = true;
    EXPECT_TRUE(MainLoopPass());
}

bool WithTheOperatorInsideAJob(SimInstallation& installation, const std::function<void()>& host,
                               const std::function<void()>& act) {
    // asked is set by the first handled request; inside records whether a device job was running
    // when act ran.
    bool asked = false;
    bool inside = false;
    const QMetaObject::Connection hook =
        QObject::connect(&installation.engine, &sim::SimEngine::requestHandled,
                         &installation.engine, [&](const sim::SimRequest&) {
                             if (asked) {
                                 return;
                             }
                             asked = true;
                             // Queued from the first reply's wait, so act runs inside the host's
                             // wait, with its event loop turning.
                             QTimer::singleShot(0, [&] {
                                 inside = DeviceJob::Running();
                                 act();
                             });
                         });
    host();
    QObject::disconnect(hook);
    // False when the host sent nothing or act ran outside any job.
    return asked && inside;
}

bool PassWithTheOperator(SimInstallation& installation, const std::function<void()>& act) {
    return WithTheOperatorInsideAJob(
        installation,
        [] {
            // Zeroed timestamps make every periodic duty due on this pass.
            LoopTimes = {};
            EXPECT_TRUE(MainLoopPass());
        },
        act);
}

void AnotherJobReads(SimInstallation&) {
    // Holds a DeviceJob for the span of one query to the current slot; the answer is discarded.
    const DeviceJob job;
    static_cast<void>(ModBusQuery(CurrentInstrument.Slot, 3, 1, 1));
}

QString DisturbanceName(Disturbance disturbance) {
    switch (disturbance) {
        case Disturbance::None:
            return QStringLiteral("none");
        case Disturbance::LoopTick:
            return QStringLiteral("main-loop tick");
        case Disturbance::Close:
            return QStringLiteral("close");
        case Disturbance::Escape:
            return QStringLiteral("Esc");
        case Disturbance::ClickEveryControl:
            return QStringLiteral("click on every control");
        case Disturbance::CommandWord:
            return QStringLiteral("command word");
    }
    return {};
}

namespace {

// The job of an open window, disturbed inside one of its waits; returns once the job has ended
// (for a window shown by a pass: still inside that pass).
void runOpened(const JobScenario& scenario, Disturbance disturbance, SimInstallation& installation,
               const QPointer<QWidget>& window, const LogCapture& log, JobRun& run) {
    // Drained first so the window's own opening events are over before requests are counted.
    drainEvents();
    sim::SimEngine& engine = installation.engine;
    const qsizetype before = engine.requests().size();
    // A scenario without a peer counts none.
    const auto peerTaken = [&scenario]() {
        return scenario.peerRequests ? scenario.peerRequests() : QStringList();
    };
    const qsizetype peerBefore = peerTaken().size();
    int seen = 0;
    const int at = scenario.disturbAt;
    const auto disturb = [&]() {
        // Marked first, so the hooks inject one disturbance per run whatever its kind.
        run.disturbed = true;
        switch (disturbance) {
            case Disturbance::None:
                return;
            case Disturbance::LoopTick:
                // A pass refused inside the job is recorded as passRefused.
                run.passRefused = !MainLoopPass();
                return;
            case Disturbance::Close:
                if (scenario.answerAtClose) {
                    // Put at the front so the question the close asks gets this answer before any
                    // scripted one.
                    installation.prompts.script.push_front(*scenario.answerAtClose);
                }
                window->close();
                // Read at once: whether the window stayed up while its job runs.
                run.openDuringJob = window != nullptr && window->isVisible();
                return;
            case Disturbance::Escape:
                if (scenario.answerAtClose) {
                    installation.prompts.script.push_front(*scenario.answerAtClose);
                }
                QTest::keyClick(window, Qt::Key_Escape);
                run.openDuringJob = window != nullptr && window->isVisible();
                return;
            case Disturbance::ClickEveryControl:
                clickEveryControl(window);
                return;
            case Disturbance::CommandWord:
                // Posted only; after the job the word must still be waiting.
                PendingRequests.ToolbarCommand = scenario.commandWord;
                return;
        }
    };
    // A peer count or a moment predicate means the timer decides when to disturb; otherwise the
    // count of handled requests does.
    const bool watched = scenario.peerRequests || scenario.disturbWhen;
    // A window closed while its job still runs went away under it.
    const auto lookAtTheWindow = [&]() {
        // Checked on every hook and timer tick after the disturbance.
        if (run.disturbed && window != nullptr && DeviceJob::RunningFor(window) &&
            !window->isVisible()) {
            run.openDuringJob = false;
        }
    };
    QMetaObject::Connection hook;
    if (!watched) {
        hook = QObject::connect(&engine, &sim::SimEngine::requestHandled, [&]() {
            lookAtTheWindow();
            ++seen;
            // An at of 0 or below counts as 1: with at 3, the disturbance is queued after the
            // third handled request.
            if (disturbance == Disturbance::None || run.disturbed || seen < std::max(at, 1)) {
                return;
            }
            // Inside the wait for this request's reply, before the reply comes.
            QTimer::singleShot(0, [&]() {
                // The window may have gone, or another tick disturbed already.
                if (window != nullptr && !run.disturbed) {
                    disturb();
                }
            });
        });
    }
    // A peer, or a moment, is looked at on every round of window events inside the job's waits.
    QTimer watch;
    // Interval 0 fires on every round of events, including those run inside the job's waits.
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&]() {
        lookAtTheWindow();
        if (disturbance == Disturbance::None || run.disturbed || window == nullptr) {
            return;
        }
        // With no predicate, due once the peer took at least max(at, 1) requests since the run
        // began.
        const bool due = scenario.disturbWhen ? scenario.disturbWhen()
                                              : peerTaken().size() - peerBefore >= std::max(at, 1);
        if (due) {
            disturb();
        }
    });
    if (watched) {
        watch.start();
    }
    // start returns only once the job ended; every disturbance happened inside it.
    scenario.start(installation, window);
    watch.stop();
    QObject::disconnect(hook);

    run.requests = engine.requests().mid(before);
    run.peerRequests = peerTaken().mid(peerBefore);
    run.busyRefusals = busyRefusals(log);
    if (disturbance == Disturbance::Close || disturbance == Disturbance::Escape) {
        // A close asked during the job comes as the job ends, not later.
        run.closedAfterJob = window == nullptr || !window->isVisible();
    }
    if (disturbance == Disturbance::CommandWord) {
        // Cleared after reading so a later run starts with no word posted.
        run.wordKept = PendingRequests.ToolbarCommand == scenario.commandWord;
        PendingRequests.ToolbarCommand.clear();
    }
}

// Posts the scenario's command word and runs passes until one shows the window modally; the
// run happens inside that pass, which ends when the harness closes the window.
QPointer<QWidget> runInsideThePass(const JobScenario& scenario, Disturbance disturbance,
                                   SimInstallation& installation, const LogCapture& log,
                                   JobRun& run) {
    QPointer<QWidget> window;
    bool ran = false;
    QTimer inside;
    inside.setInterval(0);
    // The pass shows the form modally and stays inside it, so only this timer, firing in the modal
    // loop, can run the job.
    QObject::connect(&inside, &QTimer::timeout, [&]() {
        QWidget* shown = FindForm(scenario.formName);
        if (ran || shown == nullptr || !shown->isVisible()) {
            return;
        }
        ran = true;
        inside.stop();
        // open must give back the form the pass showed.
        window = scenario.open(installation);
        if (window == nullptr) {
            ADD_FAILURE() << "the window opened by " << scenario.openingWord.toStdString()
                          << " is not the scenario's";
            // Closing the unexpected window lets the pass return.
            shown->close();
            return;
        }
        runOpened(scenario, disturbance, installation, window, log, run);
        if (window != nullptr && window->isVisible()) {
            // Closing the window ends the modal pass so the loop below can stop.
            window->close();
        }
    });
    inside.start();
    PendingRequests.ToolbarCommand = scenario.openingWord;
    // At most three passes; the timer sets ran when the form shows.
    for (int pass = 0; pass < 3 && !ran; ++pass) {
        EXPECT_TRUE(MainLoopPass());
    }
    run.opened = ran;
    if (!ran) {
        ADD_FAILURE() << "no pass showed " << scenario.formName.toStdString();
    }
    return window;
}

}  // namespace

JobRun RunJob(const JobScenario& scenario, Disturbance disturbance) {
    JobRun run;
    // A fresh installation per run, so no run sees another's requests or faults.
    auto installation = std::make_unique<SimInstallation>();
    const LogCapture log;
    // The scenario's own form is spared; any other modal window is answered.
    const ModalCloser modals(scenario.formName);
    if (scenario.setUp) {
        scenario.setUp(*installation);
    }
    QPointer<QWidget> window;
    if (!scenario.openingWord.isEmpty()) {
        window = runInsideThePass(scenario, disturbance, *installation, log, run);
    } else {
        window = scenario.open(*installation);
        if (window == nullptr) {
            ADD_FAILURE() << "the window did not open";
            return run;
        }
        runOpened(scenario, disturbance, *installation, window, log, run);
    }
    drainEvents();
    const bool endedByClose = scenario.endsOnClose && (disturbance == Disturbance::Close ||
                                                       disturbance == Disturbance::Escape);
    // A scenario whose job ends with its window, closed by Close or Esc, is checked with
    // checkAfterClose.
    const auto& check = endedByClose ? scenario.checkAfterClose : scenario.check;
    if (check) {
        check(*installation);
    }
    // Deleted here; a window already gone leaves a null pointer, and deleting null does nothing.
    delete window.data();
    drainEvents();
    return run;
}

void ExpectJobUndisturbed(const JobScenario& scenario) {
    JobScenario clean = scenario;
    const JobRun reference = RunJob(clean, Disturbance::None);
    // A job that sent nothing has no wait to disturb.
    ASSERT_FALSE(reference.requests.isEmpty() && reference.peerRequests.isEmpty())
        << "the job sent nothing to the simulator";
    EXPECT_EQ(reference.busyRefusals, 0);
    const qsizetype counted =
        scenario.peerRequests ? reference.peerRequests.size() : reference.requests.size();
    // Without a set point, the middle of the reference: 6 requests give (6 + 1) / 2 = 3, one
    // request gives 1.
    clean.disturbAt =
        scenario.disturbAt > 0 ? scenario.disturbAt : static_cast<int>(counted + 1) / 2;

    for (const Disturbance disturbance :
         {Disturbance::LoopTick, Disturbance::Close, Disturbance::Escape,
          Disturbance::ClickEveryControl, Disturbance::CommandWord}) {
        SCOPED_TRACE(DisturbanceName(disturbance).toStdString());
        const JobRun run = RunJob(clean, disturbance);
        EXPECT_TRUE(run.disturbed) << "the job ended before the disturbance came";
        const bool ends = scenario.endsOnClose &&
                          (disturbance == Disturbance::Close || disturbance == Disturbance::Escape);
        qsizetype compared = run.requests.size();
        // A job that ends with its window may send at most the request in flight after disturbAt;
        // only the requests before the disturbance are compared.
        if (ends) {
            ASSERT_LE(run.requests.size(), clean.disturbAt + 1)
                << "the job went on after its window's close";
            compared = std::min<qsizetype>(compared, clean.disturbAt);
        } else {
            // Otherwise the run must send exactly the reference's requests, byte for byte.
            ASSERT_EQ(run.requests.size(), reference.requests.size())
                << "the job's requests changed: " << Traces(run.requests).toStdString()
                << "\n in place of: " << Traces(reference.requests).toStdString();
        }
        for (qsizetype i = 0; i < compared; ++i) {
            EXPECT_EQ(run.requests[i].raw.toHex(' ').toStdString(),
                      reference.requests[i].raw.toHex(' ').toStdString())
                << "request " << i + 1 << " (" << run.requests[i].trace().toStdString()
                << " in place of " << reference.requests[i].trace().toStdString() << ")";
        }
        if (!ends) {
            EXPECT_EQ(run.peerRequests, reference.peerRequests) << "the peer's requests changed";
        }
        EXPECT_EQ(run.busyRefusals, 0) << "work started inside the job's wait";
        EXPECT_TRUE(run.passRefused) << "a main-loop pass ran inside the job";
        EXPECT_TRUE(run.wordKept) << "the command word was served inside the job";
        EXPECT_TRUE(run.openDuringJob || scenario.windowEndsWithStart)
            << "the window went away under its job";
        EXPECT_TRUE(run.closedAfterJob)
            << "the close asked during the job did not come as it ended";
        EXPECT_TRUE(run.opened);
    }
}

void ExpectJobGoesOnWhenTheCloseKeepsTheEdits(const JobScenario& scenario) {
    int questions = 0;
    JobScenario undisturbed = scenario;
    // Wraps the check to count the questions asked by the time the run ends, then runs the
    // scenario's own check.
    undisturbed.check = [&questions, check = scenario.check](SimInstallation& installation) {
        questions = installation.prompts.count(RecordingPrompts::Kind::Question);
        if (check) {
            check(installation);
        }
    };
    const JobRun reference = RunJob(undisturbed, Disturbance::None);
    // Taken from the reference before the disturbed runs overwrite questions.
    const int questionsOfTheJob = questions;
    for (const Disturbance disturbance : {Disturbance::Close, Disturbance::Escape}) {
        SCOPED_TRACE(DisturbanceName(disturbance).toStdString() + ", the edits kept");
        JobScenario kept = undisturbed;
        const qsizetype counted =
            scenario.peerRequests ? reference.peerRequests.size() : reference.requests.size();
        kept.disturbAt =
            scenario.disturbAt > 0 ? scenario.disturbAt : static_cast<int>(counted + 1) / 2;
        // The close is answered No and the window stays, so the job must run to its end.
        kept.endsOnClose = false;
        kept.answerAtClose = PromptAnswer::No;
        const JobRun run = RunJob(kept, disturbance);
        EXPECT_TRUE(run.disturbed);
        EXPECT_EQ(run.busyRefusals, 0);
        // Exactly one more question than the undisturbed run: the one the close asked.
        EXPECT_EQ(questions, questionsOfTheJob + 1);
        EXPECT_TRUE(run.openDuringJob);
        EXPECT_FALSE(run.closedAfterJob) << "the window kept went away";
        ASSERT_EQ(run.requests.size(), reference.requests.size())
            << "the job was cut before the operator's answer";
        for (qsizetype i = 0; i < run.requests.size(); ++i) {
            EXPECT_EQ(run.requests[i].raw, reference.requests[i].raw) << i;
        }
        EXPECT_EQ(run.peerRequests, reference.peerRequests);
    }
}

QString BeforeTurnName(BeforeTurn what) {
    switch (what) {
        case BeforeTurn::Once:
            return QStringLiteral("one click");
        case BeforeTurn::Twice:
            return QStringLiteral("two clicks");
        case BeforeTurn::Close:
            return QStringLiteral("a click, then the window closed");
        case BeforeTurn::Cancel:
            return QStringLiteral("a click, then Cancel");
    }
    return {};
}

QueuedRun RunQueued(const JobScenario& scenario, BeforeTurn what) {
    QueuedRun run;
    auto installation = std::make_unique<SimInstallation>();
    const LogCapture log;
    // Spares no window: the scenario's window is not modal here.
    const ModalCloser modals;
    if (scenario.setUp) {
        scenario.setUp(*installation);
    }
    const QPointer<QWidget> window = scenario.open(*installation);
    if (window == nullptr) {
        ADD_FAILURE() << "the window did not open";
        return run;
    }
    drainEvents();
    // Zeroed timestamps make every periodic duty due in the host pass.
    LoopTimes = {};

    sim::SimEngine& engine = installation->engine;
    const auto peerTaken = [&scenario]() {
        return scenario.peerRequests ? scenario.peerRequests() : QStringList();
    };
    const qsizetype peerBefore = peerTaken().size();
    const int64_t passesBefore = mainLoopCounters().passes;
    // Work of no window runs once the host pass is over (it has been counted).
    const auto jobRuns = [&]() {
        // Work of no window is told from the host by the pass counter having moved.
        if (scenario.workOfNoWindow) {
            return mainLoopCounters().passes != passesBefore;
        }
        return window != nullptr && DeviceJob::RunningFor(window);
    };
    const auto operatorActs = [&]() {
        // The operator acts once per run, at the host's first wait.
        if (run.clicked || window == nullptr) {
            return;
        }
        run.clicked = true;
        scenario.click(window);
        switch (what) {
            case BeforeTurn::Once:
                return;
            case BeforeTurn::Twice:
                scenario.click(window);
                return;
            case BeforeTurn::Close:
                window->close();
                break;
            case BeforeTurn::Cancel:
                // cancel gives the scenario's Cancel button, which is clicked.
                scenario.cancel(window)->click();
                break;
        }
        run.windowClosed = window == nullptr || !window->isVisible();
    };
    bool hostReturned = false;
    const QMetaObject::Connection hook = QObject::connect(
        &engine, &sim::SimEngine::requestHandled, [&](const sim::SimRequest& request) {
            // Requests after the host returned would be work run later than it should.
            if (hostReturned) {
                run.late << request;
                return;
            }
            // Requests outside the window's job belong to the host, and the operator acts inside
            // its wait.
            if (!jobRuns()) {
                ++run.hostRequests;
                // Inside the wait for the host's reply.
                QTimer::singleShot(0, operatorActs);
                return;
            }
            run.jobRequests << request;
        });
    // The scenario's own host, or a plain main-loop pass.
    if (scenario.host) {
        scenario.host(*installation);
    } else {
        EXPECT_TRUE(MainLoopPass());
    }
    hostReturned = true;
    // Taken before the drain: peer requests after it are late.
    run.peerRequests = peerTaken().mid(peerBefore);
    drainEvents();
    QObject::disconnect(hook);
    run.peerLate = peerTaken().mid(peerBefore + run.peerRequests.size());
    run.busyRefusals = busyRefusals(log);
    // A window that carries work of no window is left alive.
    if (!scenario.workOfNoWindow) {
        delete window.data();
    }
    drainEvents();
    return run;
}

namespace {

std::string traces(const QList<sim::SimRequest>& requests) {
    QStringList out;
    for (const sim::SimRequest& request : requests) {
        out << request.trace();
    }
    return out.join(QLatin1Char(' ')).toStdString();
}

}  // namespace

void ExpectQueuedClickRunsOnce(const JobScenario& scenario) {
    const QueuedRun once = RunQueued(scenario, BeforeTurn::Once);
    {
        SCOPED_TRACE(BeforeTurnName(BeforeTurn::Once).toStdString());
        ASSERT_GT(once.hostRequests, 0) << "the host job sent nothing: it had no wait";
        // The click must have come inside the host's wait, and its job must run as the host ends,
        // not after.
        ASSERT_TRUE(once.clicked) << "the host job ended before the click came";
        EXPECT_FALSE(once.jobRequests.isEmpty() && once.peerRequests.isEmpty())
            << "the job did not run as the host ended";
        EXPECT_EQ(traces(once.late), "") << "the job ran only after the host had returned";
        EXPECT_TRUE(once.peerLate.isEmpty()) << once.peerLate.join(' ').toStdString();
        EXPECT_EQ(once.busyRefusals, 0);
    }
    std::vector<BeforeTurn> others{BeforeTurn::Twice};
    // Work of no window has no window to close.
    if (!scenario.workOfNoWindow) {
        others.push_back(BeforeTurn::Close);
    }
    if (scenario.cancel) {
        others.push_back(BeforeTurn::Cancel);
    }
    for (const BeforeTurn what : others) {
        SCOPED_TRACE(BeforeTurnName(what).toStdString());
        const QueuedRun run = RunQueued(scenario, what);
        ASSERT_TRUE(run.clicked) << "the host job ended before the click came";
        // Two clicks must run the job once, with the same requests as one click; a close or Cancel
        // runs nothing and leaves the window shut.
        const bool runs = what == BeforeTurn::Twice;
        EXPECT_EQ(traces(run.jobRequests), runs ? traces(once.jobRequests) : "");
        EXPECT_EQ(run.peerRequests, runs ? once.peerRequests : QStringList());
        EXPECT_EQ(traces(run.late), "");
        EXPECT_TRUE(run.peerLate.isEmpty()) << run.peerLate.join(' ').toStdString();
        EXPECT_EQ(run.busyRefusals, 0);
        EXPECT_TRUE(runs || run.windowClosed);
    }
}

QString ProgramEndName(ProgramEnd end) {
    return end == ProgramEnd::Exit ? QStringLiteral("Exit") : QStringLiteral("the session's end");
}

namespace {

QList<sim::SimRequest> writesOf(const QList<sim::SimRequest>& requests) {
    QList<sim::SimRequest> writes;
    for (const sim::SimRequest& r : requests) {
        // Functions 6 and 16, the register writes.
        if (r.function == 6 || r.function == 16) {
            writes << r;
        }
    }
    return writes;
}

}  // namespace

EndInsideAWrite EndTheProgramInsideTheWrite(
    const JobScenario& scenario, ProgramEnd end,
    const std::function<void(SimInstallation&, bool whole)>& after) {
    EndInsideAWrite run;
    // The settings' own saves at an end are tried elsewhere: none is written here.
    const std::function<bool(SaveFailure)> previousSave = SaveSettingsOnClose;
    // Every save reports success, and the previous hook is restored at the end.
    SaveSettingsOnClose = [](SaveFailure) { return true; };
    // Each end asked is counted instead of ending the process.
    setProcessEnd([&run](int) { ++run.ended; });
    SetProgramStage(ProgramStage::Running);
    // The undisturbed round comes first: the disturbed round's default point depends on its count
    // of writes.
    for (const bool disturbed : {false, true}) {
        SimInstallation installation;
        const ModalCloser modals;
        if (scenario.setUp) {
            scenario.setUp(installation);
        }
        static_cast<void>(MainWindow());
        const QPointer<QWidget> window = scenario.open(installation);
        if (window == nullptr) {
            ADD_FAILURE() << "the window did not open";
            break;
        }
        drainEvents();
        const qsizetype before = installation.engine.requests().size();
        // Without a set point, half the reference's writes rounded up, at least 1: 5 writes give
        // 3.
        const qsizetype at = scenario.disturbAt > 0
                                 ? scenario.disturbAt
                                 : std::max<qsizetype>(1, (run.reference.size() + 1) / 2);
        qsizetype seen = 0;
        const QMetaObject::Connection hook =
            QObject::connect(&installation.engine, &sim::SimEngine::requestHandled,
                             &installation.engine, [&](const sim::SimRequest& r) {
                                 // Only writes are counted, and only in the disturbed round: the
                                 // increment is skipped while an earlier condition returns.
                                 if (!disturbed || run.asked ||
                                     (r.function != 6 && r.function != 16) || ++seen < at) {
                                     return;
                                 }
                                 run.asked = true;
                                 // Inside the wait for this write's reply.
                                 QTimer::singleShot(0, [end] {
                                     if (end == ProgramEnd::Exit) {
                                         frmMainEvents::mnuExit_Click();
                                     } else {
                                         TakeSessionEnd();
                                     }
                                 });
                             });
        scenario.start(installation, window);
        QObject::disconnect(hook);
        // Writes only, from the requests of this round.
        drainEvents();
        (disturbed ? run.writes : run.reference) =
            writesOf(installation.engine.requests().mid(before));
        if (after) {
            // whole tells the disturbed round wrote as many times as the reference.
            after(installation, !disturbed || run.writes.size() == run.reference.size());
        }
        delete window.data();
        drainEvents();
    }
    // Restores the stage, session end and process end set for the rounds.
    SetProgramStage(ProgramStage::Starting);
    SessionEndStopped();
    setProcessEnd({});
    SaveSettingsOnClose = previousSave;
    return run;
}

}  // namespace pelm::test
