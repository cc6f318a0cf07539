#include "support/JobHarness.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <memory>

#include "base/OpenWindows.h"
#include "core/MainLoop.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/PendingRequests.h"
#include "support/LogCapture.h"

namespace pelm::test {
namespace {

constexpr int kDrainRounds = 20;

// Answers any modal window that a click opened, so that no run waits for an operator.
class ModalCloser {
  public:
    ModalCloser() {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, []() {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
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
    for (const QPointer<QAbstractButton> button : buttons) {
        if (button != nullptr && button->isVisible() && button->isEnabled() &&
            !button->property("pelmLiveDuringJob").toBool()) {
            button->click();
        }
    }
}

int busyRefusals(const LogCapture& log) {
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
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace

void SlotOneCurrentAndOnLine() {
    CurrentInstrument.Slot = 1;
    CurrentInstrument.RequestedSlot = 1;
    CurrentInstrument.Online = true;
    InitialConnectionDone = true;
    UserLogin = true;
}

void TarvOnLineAtSlotOne(SimInstallation& installation, int swRevision) {
    const auto normal = sim::normalizedSpec(spec(sim::Family::Tarv, 0));
    ASSERT_TRUE(normal.has_value());
    installation.add(1, *normal);
    InstrumentRecord& r = InstrumentTable[1];
    r.DeviceType = 3;
    r.ModelCode = static_cast<uint8_t>(normal->model);
    r.ModelSteps = static_cast<uint8_t>(normal->steps);
    r.StepsInUse = r.ModelSteps;
    SlotOneCurrentAndOnLine();
    CurrentInstrument.SwRevision = static_cast<uint8_t>(swRevision);
    static_cast<void>(MainWindow());
}

QWidget* ShownForm(const char* name) {
    ShowForm(QLatin1String(name), FormShow::Free);
    return FindForm(QLatin1String(name));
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

JobRun RunJob(const JobScenario& scenario, Disturbance disturbance) {
    JobRun run;
    auto installation = std::make_unique<SimInstallation>();
    const LogCapture log;
    const ModalCloser modals;
    if (scenario.setUp) {
        scenario.setUp(*installation);
    }
    QPointer<QWidget> window = scenario.open(*installation);
    if (window == nullptr) {
        ADD_FAILURE() << "the window did not open";
        return run;
    }
    drainEvents();

    sim::SimEngine& engine = installation->engine;
    const qsizetype before = engine.requests().size();
    const auto peerTaken = [&scenario]() {
        return scenario.peerRequests ? scenario.peerRequests() : QStringList();
    };
    const qsizetype peerBefore = peerTaken().size();
    int seen = 0;
    const int at = scenario.disturbAt;
    const auto disturb = [&]() {
        run.disturbed = true;
        switch (disturbance) {
            case Disturbance::None:
                return;
            case Disturbance::LoopTick:
                run.passRefused = !MainLoopPass();
                return;
            case Disturbance::Close:
                window->close();
                return;
            case Disturbance::Escape:
                QTest::keyClick(window, Qt::Key_Escape);
                return;
            case Disturbance::ClickEveryControl:
                clickEveryControl(window);
                return;
            case Disturbance::CommandWord:
                PendingRequests.ToolbarCommand = scenario.commandWord;
                return;
        }
    };
    const bool watched = scenario.peerRequests || scenario.disturbWhen;
    QMetaObject::Connection hook;
    if (!watched) {
        hook = QObject::connect(&engine, &sim::SimEngine::requestHandled, [&]() {
            ++seen;
            if (disturbance == Disturbance::None || run.disturbed || seen < std::max(at, 1)) {
                return;
            }
            // Inside the wait for this request's reply, before the reply comes.
            QTimer::singleShot(0, [&]() {
                if (window != nullptr && !run.disturbed) {
                    disturb();
                }
            });
        });
    }
    // A peer, or a moment, is looked at on every round of window events inside the job's waits.
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&]() {
        if (disturbance == Disturbance::None || run.disturbed || window == nullptr) {
            return;
        }
        const bool due = scenario.disturbWhen ? scenario.disturbWhen()
                                              : peerTaken().size() - peerBefore >= std::max(at, 1);
        if (due) {
            disturb();
        }
    });
    if (watched) {
        watch.start();
    }
    scenario.start(*installation, window);
    watch.stop();
    QObject::disconnect(hook);

    run.requests = engine.requests().mid(before);
    run.peerRequests = peerTaken().mid(peerBefore);
    run.busyRefusals = busyRefusals(log);
    if (disturbance == Disturbance::Close || disturbance == Disturbance::Escape) {
        run.openDuringJob = window != nullptr && window->isVisible();
    }
    if (disturbance == Disturbance::CommandWord) {
        run.wordKept = PendingRequests.ToolbarCommand == scenario.commandWord;
        PendingRequests.ToolbarCommand.clear();
    }
    drainEvents();
    if (disturbance == Disturbance::Close || disturbance == Disturbance::Escape) {
        run.closedAfterJob = window == nullptr || !window->isVisible();
    }
    if (scenario.check) {
        scenario.check(*installation);
    }
    delete window.data();
    drainEvents();
    return run;
}

void ExpectJobUndisturbed(const JobScenario& scenario) {
    JobScenario clean = scenario;
    const JobRun reference = RunJob(clean, Disturbance::None);
    ASSERT_FALSE(reference.requests.isEmpty() && reference.peerRequests.isEmpty())
        << "the job sent nothing to the simulator";
    EXPECT_EQ(reference.busyRefusals, 0);
    const qsizetype counted =
        scenario.peerRequests ? reference.peerRequests.size() : reference.requests.size();
    clean.disturbAt =
        scenario.disturbAt > 0 ? scenario.disturbAt : static_cast<int>(counted + 1) / 2;

    for (const Disturbance disturbance :
         {Disturbance::LoopTick, Disturbance::Close, Disturbance::Escape,
          Disturbance::ClickEveryControl, Disturbance::CommandWord}) {
        SCOPED_TRACE(DisturbanceName(disturbance).toStdString());
        const JobRun run = RunJob(clean, disturbance);
        EXPECT_TRUE(run.disturbed) << "the job ended before the disturbance came";
        ASSERT_EQ(run.requests.size(), reference.requests.size()) << "the job's requests changed";
        for (qsizetype i = 0; i < run.requests.size(); ++i) {
            EXPECT_EQ(run.requests[i].raw.toHex(' ').toStdString(),
                      reference.requests[i].raw.toHex(' ').toStdString())
                << "request " << i + 1 << " (" << run.requests[i].trace().toStdString()
                << " in place of " << reference.requests[i].trace().toStdString() << ")";
        }
        EXPECT_EQ(run.peerRequests, reference.peerRequests) << "the peer's requests changed";
        EXPECT_EQ(run.busyRefusals, 0) << "work started inside the job's wait";
        EXPECT_TRUE(run.passRefused) << "a main-loop pass ran inside the job";
        EXPECT_TRUE(run.wordKept) << "the command word was served inside the job";
        EXPECT_TRUE(run.openDuringJob || scenario.windowEndsWithStart)
            << "the window went away under its job";
        EXPECT_TRUE(run.closedAfterJob) << "the close asked during the job was lost";
    }
}

}  // namespace pelm::test
