// One device job at a time: work asked inside another job's wait waits its turn, a window is
// frozen under its own job, and Esc, the close box and Exit share one closing path that waits
// for the job.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QHideEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <vector>

#include "base/DeviceJob.h"
#include "base/NestedWait.h"
#include "base/WindowClose.h"

namespace pelm::test {
namespace {

void drain() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
}

// A window with two buttons, one kept live, and a record of how it was closed.
class JobWindow final : public QDialog {
  public:
    JobWindow() {
        auto* layout = new QVBoxLayout(this);
        work = new QPushButton(QStringLiteral("Work"), this);
        cancel = new QPushButton(QStringLiteral("Cancel"), this);
        layout->addWidget(work);
        layout->addWidget(cancel);
        InstallClosePath(this);
    }

    int closings = 0;
    QPushButton* work = nullptr;
    QPushButton* cancel = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override {
        ++closings;
        QDialog::closeEvent(event);
    }
};

TEST(DeviceJob, WorkAskedInsideAJobsWaitWaitsItsTurn) {
    QStringList order;
    {
        const DeviceJob job;
        const NestedWait wait(WaitKind::Work);  // the job waits for a reply
        RunDeviceJob(nullptr, [&order]() { order << QStringLiteral("clicked"); });
        order << QStringLiteral("job");
    }
    // It ran as the job ended, not later from the event loop.
    EXPECT_EQ(order, (QStringList{QStringLiteral("job"), QStringLiteral("clicked")}));
}

// A pass shows a window modally; the window's job waits for a reply, and a click asks for more
// work of the window there (a Break's hang-up): it runs as the window's job ends, inside the
// pass, while the window is still there.
TEST(DeviceJob, QueuedWorkRunsWhenTheJobItWaitedForEndsNotWhenEveryJobHas) {
    JobWindow window;
    window.show();
    QStringList order;
    {
        const DeviceJob pass;
        const NestedWait modal(WaitKind::User);
        RunDeviceJob(&window, [&]() {
            const NestedWait reply(WaitKind::Work);
            RunDeviceJob(window.cancel, [&]() {
                EXPECT_TRUE(DeviceJob::RunningFor(&window));
                order << QStringLiteral("hang-up");
            });
            order << QStringLiteral("dial");
        });
        order << QStringLiteral("window's job over");
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("dial"), QStringLiteral("hang-up"),
                                  QStringLiteral("window's job over")}));
}

// Clicks while another job waits: every work asked runs as that job ends, in the order asked,
// also a second one of a window whose work waits already (Transmit, then Transmit all), and a
// named command asked again after another one.
TEST(DeviceJob, EveryWorkAskedDuringAWaitRunsInTheOrderAsked) {
    JobWindow window;
    window.show();
    JobWindow other;
    other.show();
    QStringList ran;
    {
        const DeviceJob pass;
        const NestedWait wait(WaitKind::Work);
        RunDeviceJob(window.work, [&ran]() { ran << QStringLiteral("work"); });
        EXPECT_TRUE(DeviceJob::QueuedFor(&window));
        EXPECT_FALSE(DeviceJob::RunningFor(&window));
        RunDeviceJob(window.cancel, [&ran]() { ran << QStringLiteral("other button"); });
        RunDeviceJob(other.work, [&ran]() { ran << QStringLiteral("other window"); });
        RunDeviceJob(QStringLiteral("command 12"), [&ran]() { ran << QStringLiteral("12"); });
        RunDeviceJob(QStringLiteral("command 13"), [&ran]() { ran << QStringLiteral("13"); });
        RunDeviceJob(QStringLiteral("command 12"), [&ran]() { ran << QStringLiteral("12 again"); });
    }
    EXPECT_EQ(ran, (QStringList{QStringLiteral("work"), QStringLiteral("other button"),
                                QStringLiteral("other window"), QStringLiteral("12"),
                                QStringLiteral("13"), QStringLiteral("12 again")}));
    EXPECT_FALSE(DeviceJob::QueuedFor(&window));
}

// The same action of a window, or the same named command, asked again right after itself while
// it waits is one (a double click); asked again after other work, it runs again.
TEST(DeviceJob, TheSameActionAskedAgainRightAfterItselfIsOne) {
    JobWindow window;
    window.show();
    QStringList ran;
    const auto record = [&ran](const char* what) {
        return [&ran, what]() { ran << QLatin1String(what); };
    };
    {
        const DeviceJob pass;
        const NestedWait wait(WaitKind::Work);
        RunDeviceJob(&window, QStringLiteral("Transmit"), record("transmit"));
        RunDeviceJob(window.work, QStringLiteral("Transmit"), record("transmit twice"));
        RunDeviceJob(QStringLiteral("command 12"), record("12"));
        RunDeviceJob(QStringLiteral("command 12"), record("12 twice"));
        RunDeviceJob(&window, QStringLiteral("Transmit all"), record("transmit all"));
        RunDeviceJob(&window, QStringLiteral("Transmit"), record("transmit after"));
    }
    EXPECT_EQ(ran, (QStringList{QStringLiteral("transmit"), QStringLiteral("12"),
                                QStringLiteral("transmit all"), QStringLiteral("transmit after")}));
}

// Execute, then Cancel (which only hides the window) or the window deleted, before the work's
// turn: the work does not run. A window closed under work that ran before its own loses it too.
TEST(DeviceJob, ClosingAWindowDropsItsWaitingWork) {
    for (const int way : {0, 1, 2}) {
        SCOPED_TRACE(way);
        auto window = std::make_unique<JobWindow>();
        window->show();
        auto earlier = std::make_unique<JobWindow>();
        earlier->show();
        int runs = 0;
        {
            const DeviceJob job;
            const NestedWait wait(WaitKind::Work);
            if (way == 2) {
                RunDeviceJob(earlier.get(), [&window]() { window->close(); });
            }
            RunDeviceJob(window.get(), [&runs]() { ++runs; });
            if (way == 0) {
                window->close();  // hidden, not deleted
                EXPECT_FALSE(DeviceJob::QueuedFor(window.get()));
            } else if (way == 1) {
                window.reset();
            }
        }
        EXPECT_EQ(runs, 0);
    }
}

// Minimised is not closed: the work waits on.
TEST(DeviceJob, AMinimisedWindowKeepsItsWaitingWork) {
    JobWindow window;
    window.show();
    int runs = 0;
    {
        const DeviceJob job;
        const NestedWait wait(WaitKind::Work);
        RunDeviceJob(&window, [&runs]() { ++runs; });
        QHideEvent minimised;  // the window system's: the window stays visible to Qt
        QCoreApplication::sendEvent(&window, &minimised);
        ASSERT_TRUE(window.isVisible());
    }
    EXPECT_EQ(runs, 1);
}

// The job waits for the operator (a window it shows modally), and that window's own handler
// waits for work that is no device job (a download from the Internet, its log line): what the
// operator asks there runs at once, as it would with no job at all.
TEST(DeviceJob, WorkAskedInsideTheOperatorsWaitsRunsAtOnce) {
    int runs = 0;
    {
        const DeviceJob pass;
        const NestedWait modal(WaitKind::User);
        const NestedWait download(WaitKind::Work);
        RunDeviceJob(nullptr, [&runs]() { ++runs; });
        EXPECT_EQ(runs, 1);
    }
    EXPECT_EQ(runs, 1);
}

TEST(DeviceJob, WorkRunsAtOnceWhenIdleFromTheJobItselfOrFromItsPrompt) {
    int runs = 0;
    const auto count = [&runs]() {
        ++runs;
        EXPECT_TRUE(DeviceJob::Running());
    };
    RunDeviceJob(nullptr, count);
    EXPECT_EQ(runs, 1);
    {
        const DeviceJob job;
        RunDeviceJob(nullptr, count);  // called by the job, not from inside a wait
        EXPECT_EQ(runs, 2);
        const NestedWait question(WaitKind::User);  // the job asks the operator
        RunDeviceJob(nullptr, count);
        EXPECT_EQ(runs, 3);
    }
    EXPECT_FALSE(DeviceJob::Running());
}

// A watch of the program's own (a timer's) fires while a job asks the operator, and again inside
// work the operator asked there: it runs once, as the outermost job ends, never inside it.
TEST(DeviceJob, TheProgramsOwnWorkRunsAfterTheOutermostJob) {
    QStringList order;
    const auto watch = [&order]() { order << QStringLiteral("watch"); };
    {
        const DeviceJob job;
        const NestedWait question(WaitKind::User);
        RunAfterJobs(QStringLiteral("watch"), watch);
        RunDeviceJob(nullptr, [&]() {
            const NestedWait reply(WaitKind::Work);
            RunAfterJobs(QStringLiteral("watch"), watch);
            order << QStringLiteral("operator's work");
        });
        order << QStringLiteral("job over");
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("operator's work"), QStringLiteral("job over"),
                                  QStringLiteral("watch")}));
    RunAfterJobs(QStringLiteral("watch"), watch);  // no job under way: at once
    EXPECT_EQ(order.size(), 4);
}

// The program's own work (a pick's switch) waits for the outermost job; work the operator asks
// after it waits behind it, wherever it was asked: inside a job the pass runs of its own (a
// request it serves), or inside work that ran after the pass and before the pick.
TEST(DeviceJob, WorkAskedAfterTheProgramsOwnWorkWaitsBehindIt) {
    QStringList order;
    const auto note = [&order](const char* what) {
        return [&order, what]() { order << QString::fromLatin1(what); };
    };
    {
        const DeviceJob pass;
        {
            const DeviceJob request;
            const NestedWait reply(WaitKind::Work);
            RunAfterJobs(QStringLiteral("pick"), note("pick"));
            RunDeviceJob(QStringLiteral("command"), note("command"));
        }
        order << QStringLiteral("pass over");
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("pass over"), QStringLiteral("pick"),
                                  QStringLiteral("command")}));
    order.clear();
    {
        const DeviceJob pass;
        const NestedWait reply(WaitKind::Work);
        RunDeviceJob(QStringLiteral("transfer"), [&]() {
            const NestedWait transferReply(WaitKind::Work);
            RunDeviceJob(QStringLiteral("command"), note("command"));
            order << QStringLiteral("transfer");
        });
        RunAfterJobs(QStringLiteral("pick"), note("pick"));
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("transfer"), QStringLiteral("pick"),
                                  QStringLiteral("command")}));
}

// Work asked during the pass's wait runs after the pass, in the order asked. A pick asked inside
// the wait of the first of them comes after the rest, which were asked before it: it does not
// overtake them because they wait in the list that drains around the job it was asked in.
TEST(DeviceJob, TheProgramsOwnWorkAskedWhileEarlierWorkDrainsComesAfterThatWork) {
    QStringList order;
    const auto note = [&order](const char* what) {
        return [&order, what]() { order << QString::fromLatin1(what); };
    };
    {
        const DeviceJob pass;
        const NestedWait reply(WaitKind::Work);
        RunDeviceJob(QStringLiteral("first command"), [&]() {
            const NestedWait commandReply(WaitKind::Work);
            RunAfterJobs(QStringLiteral("pick"), note("pick"));
            order << QStringLiteral("first command");
        });
        RunDeviceJob(QStringLiteral("second command"), note("second command"));
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("first command"), QStringLiteral("second command"),
                                  QStringLiteral("pick")}));
}

// A pick waits for the pass while a window's job runs inside it; the window's live Break clicked
// after the pick belongs to that job: it runs as the window's job ends, not after the switch.
TEST(DeviceJob, AWindowsLiveControlAskedAfterTheProgramsOwnWorkStaysWithItsJob) {
    JobWindow window;
    window.show();
    QStringList order;
    {
        const DeviceJob pass;
        const NestedWait modal(WaitKind::User);
        RunDeviceJob(&window, [&]() {
            const NestedWait reply(WaitKind::Work);
            RunAfterJobs(QStringLiteral("pick"), [&order]() { order << QStringLiteral("pick"); });
            RunDeviceJob(window.cancel, [&order]() { order << QStringLiteral("hang-up"); });
            order << QStringLiteral("dial");
        });
        order << QStringLiteral("window's job over");
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("dial"), QStringLiteral("hang-up"),
                                  QStringLiteral("window's job over"), QStringLiteral("pick")}));
}

// The program's end asked while the program's own work waits for the jobs: that work starts
// already ended, also when it is asked after the end.
TEST(DeviceJob, TheProgramsOwnWorkWaitingAtTheEndStartsEnded) {
    std::vector<bool> endedAtStart;
    const auto watch = [&endedAtStart]() { endedAtStart.push_back(DeviceJob::ProgramEndAsked()); };
    {
        const DeviceJob pass;
        const NestedWait reply(WaitKind::Work);
        RunAfterJobs(QStringLiteral("pick"), watch);
        AskEndOfJobs();
        RunAfterJobs(QStringLiteral("modem carrier"), watch);
    }
    EXPECT_EQ(endedAtStart, (std::vector<bool>{true, true}));
    RunAfterJobs(QStringLiteral("pick"), watch);  // the next run of the program's own work
    EXPECT_EQ(endedAtStart, (std::vector<bool>{true, true, false}));
}

// Exit chosen inside the wait of a job the pass runs of its own (a request it serves) ends the
// program as that job ends, whether or not a pick waits for the pass: the pick starts ended
// anyway, and the end does not wait behind it for the rest of the pass and for a window's work
// asked before, which would start only after Exit and run whole.
TEST(DeviceJob, ExitAskedWhileAPickWaitsComesAsTheJobItWasAskedInEnds) {
    for (const bool pick : {false, true}) {
        SCOPED_TRACE(pick ? "a pick waits" : "no pick");
        JobWindow window;
        window.show();
        QStringList order;
        const auto note = [&order](const char* what) {
            return [&order, what]() {
                order << QString::fromLatin1(what) +
                             (DeviceJob::EndAsked() ? QStringLiteral(" ended") : QString());
            };
        };
        {
            const DeviceJob pass;
            {
                const NestedWait reply(WaitKind::Work);
                RunDeviceJob(&window, QStringLiteral("transmit all"), note("transmit all"));
                if (pick) {
                    RunAfterJobs(QStringLiteral("pick"), note("pick"));
                }
            }
            {
                const DeviceJob request;
                const NestedWait reply(WaitKind::Work);
                AskEndOfJobs();
                RunDeviceJob(QStringLiteral("quit"), note("quit"));
            }
            order << QStringLiteral("rest of the pass");
        }
        EXPECT_TRUE(order.value(0).startsWith(QStringLiteral("quit")))
            << order.join(QStringLiteral(", ")).toStdString();
    }
}

// Work of a window that waits for its turn keeps the window frozen from the moment it is asked,
// so that what the work reads stays as it was at the click and a second click cannot come
// meanwhile. Its way out (Cancel) stays usable until the work runs, and every road the work
// takes gives the window back.
TEST(DeviceJob, AWindowWithWorkWaitingIsFrozenUntilItsWorkRunsOrIsDropped) {
    enum class Road { Runs, Cancelled, Closed, Minimised, ProgramEnd, Deleted };
    struct Case {
        const char* name;
        Road road;
        int runs;
    };
    const Case cases[] = {
        {"the work runs at the job's end", Road::Runs, 1},
        {"Cancel clicked before its turn", Road::Cancelled, 0},
        {"the window is closed before its turn", Road::Closed, 0},
        {"the window is minimised meanwhile", Road::Minimised, 1},
        {"the program's end is asked meanwhile", Road::ProgramEnd, 1},
        {"the window is deleted before its turn", Road::Deleted, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = std::make_unique<JobWindow>();
        KeepWayOutWhileWorkWaits(window->cancel);
        QObject::connect(window->cancel, &QPushButton::clicked, window.get(), &QWidget::close);
        window->show();
        JobWindow* shown = window.get();
        int runs = 0;
        int clicks = 0;
        QObject::connect(window->work, &QPushButton::clicked, [&clicks] { ++clicks; });
        bool frozenAsItRan = false;
        {
            const DeviceJob job;
            const NestedWait wait(WaitKind::Work);
            RunDeviceJob(shown, QStringLiteral("work"), [&] {
                ++runs;
                frozenAsItRan = !shown->work->isEnabled() && !shown->cancel->isEnabled() &&
                                DeviceJob::RunningFor(shown);
            });
            EXPECT_FALSE(window->work->isEnabled());
            EXPECT_TRUE(window->cancel->isEnabled());
            QTest::mouseClick(window->work, Qt::LeftButton);
            EXPECT_EQ(clicks, 0) << "a click on the frozen window";
            switch (c.road) {
                case Road::Runs:
                    break;
                case Road::Cancelled:
                    QTest::mouseClick(window->cancel, Qt::LeftButton);
                    EXPECT_FALSE(window->isVisible());
                    break;
                case Road::Closed:
                    window->close();
                    break;
                case Road::Minimised: {
                    QHideEvent minimised;
                    QCoreApplication::sendEvent(window.get(), &minimised);
                    EXPECT_FALSE(window->work->isEnabled());
                    break;
                }
                case Road::ProgramEnd:
                    AskEndOfJobs();
                    break;
                case Road::Deleted:
                    window.reset();
                    break;
            }
        }
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(frozenAsItRan, c.runs == 1);
        if (window == nullptr) {
            continue;
        }
        EXPECT_TRUE(window->isEnabled());
        EXPECT_TRUE(window->work->isEnabled());
        EXPECT_TRUE(window->cancel->isEnabled());
        window->show();
        QTest::mouseClick(window->work, Qt::LeftButton);
        EXPECT_EQ(clicks, 1) << "the window given back";
    }
}

TEST(DeviceJob, OwnerIsFrozenUnderItsJobAndARefreshCannotWakeIt) {
    JobWindow window;
    window.show();
    {
        const DeviceJob job(window.work);
        EXPECT_TRUE(DeviceJob::RunningFor(&window));
        EXPECT_FALSE(window.isEnabled());
        window.work->setEnabled(true);  // the window's own refresh during the job
        EXPECT_FALSE(window.work->isEnabled());
    }
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(window.work->isEnabled());
    EXPECT_FALSE(DeviceJob::RunningFor(&window));
}

// The call window disables its Hang up for good once a dial has begun: the end of the dial's
// job, which gives the window back, leaves it so. Break, live, is not frozen.
TEST(DeviceJob, WhatTheJobDisablesStaysDisabledAfterIt) {
    for (const bool live : {false, true}) {
        SCOPED_TRACE(live ? "window with a live control" : "window frozen whole");
        JobWindow window;
        auto* hang = new QPushButton(QStringLiteral("Hang up"), &window);
        if (live) {
            KeepLiveDuringJob(window.cancel);
        }
        window.show();
        {
            const DeviceJob job(&window);
            hang->setEnabled(false);
            window.work->setEnabled(true);  // the dial's end gives Dial back
        }
        EXPECT_FALSE(hang->isEnabled());
        EXPECT_TRUE(window.work->isEnabled());
        EXPECT_TRUE(window.isEnabled());
    }
}

TEST(DeviceJob, LiveControlsStayUsableAndTheRestKeepsItsOwnState) {
    JobWindow window;
    KeepLiveDuringJob(window.cancel);
    auto* idle = new QPushButton(QStringLiteral("Idle"), &window);
    idle->setEnabled(false);
    window.show();
    {
        const DeviceJob job(&window);
        EXPECT_TRUE(window.cancel->isEnabled());
        EXPECT_FALSE(window.work->isEnabled());
        EXPECT_FALSE(idle->isEnabled());
    }
    EXPECT_TRUE(window.work->isEnabled());
    EXPECT_FALSE(idle->isEnabled());
}

TEST(WindowClose, EscCloseBoxAndExitRunOneClosingPath) {
    JobWindow window;
    window.show();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(window.closings, 1);
    EXPECT_FALSE(window.isVisible());

    window.show();
    window.close();  // the close box and an Exit button
    EXPECT_EQ(window.closings, 2);
    EXPECT_FALSE(window.isVisible());
}

TEST(WindowClose, ACloseDuringTheWindowsJobWaitsForIt) {
    JobWindow window;
    window.show();
    {
        const DeviceJob job(&window);
        const NestedWait wait(WaitKind::Work);
        window.close();
        QTest::keyClick(&window, Qt::Key_Escape);
        drain();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.closings, 0);
    }
    drain();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.closings, 1);
}

// The window is shown modally by a pass: a close or Esc asked during the window's own job
// closes it once that job has ended, while the pass still runs.
TEST(WindowClose, ACloseDuringTheJobOfAWindowAPassShowsComesAtThatJobsEnd) {
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Esc" : "close box");
        JobWindow window;
        window.show();
        const DeviceJob pass;
        const NestedWait modal(WaitKind::User);
        RunDeviceJob(window.work, [&]() {
            const NestedWait reply(WaitKind::Work);
            if (escape) {
                QTest::keyClick(&window, Qt::Key_Escape);
            } else {
                window.close();
            }
            EXPECT_TRUE(window.isVisible());
        });
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.closings, 1);
    }
}

// A close and work asked inside a window's job, the close first, the work by another window
// after it: the close comes first, and work asked before the close runs before it, the closing
// window staying disabled meanwhile. The operator's actions are events inside the job's wait.
TEST(WindowClose, ClosesAndWorkAskedDuringAJobComeInTheOrderAsked) {
    for (const bool closeFirst : {true, false}) {
        SCOPED_TRACE(closeFirst ? "close, then the other window's work"
                                : "the other window's work, then the close");
        JobWindow window;
        window.show();
        JobWindow other;
        other.show();
        QStringList order;
        bool usableDuringTheWork = true;
        const auto close = [&] { window.close(); };
        const auto work = [&] {
            RunDeviceJob(other.work, [&] {
                order << (window.isVisible() ? QStringLiteral("work, window open")
                                             : QStringLiteral("work, window closed"));
                usableDuringTheWork = window.isVisible() && window.isEnabled();
            });
        };
        {
            const DeviceJob job(&window);
            QTimer::singleShot(0, closeFirst ? std::function<void()>(close) : work);
            QTimer::singleShot(0, closeFirst ? std::function<void()>(work) : close);
            const NestedWait reply(WaitKind::Work);
            drain();
            order << QStringLiteral("job");
        }
        EXPECT_EQ(window.closings, 1);
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(usableDuringTheWork);
        EXPECT_EQ(order, (QStringList{QStringLiteral("job"),
                                      closeFirst ? QStringLiteral("work, window closed")
                                                 : QStringLiteral("work, window open")}));
    }
}

TEST(WindowClose, AWindowThatWaitsForAnyJobIgnoresEsc) {
    QWidget main;
    InstallClosePath(&main, CloseWaits::AnyJob, EscapeKey::Ignored);
    main.show();
    QTest::keyClick(&main, Qt::Key_Escape);
    EXPECT_TRUE(main.isVisible());
    {
        const DeviceJob pass;  // a job of no window
        main.close();
        drain();
        EXPECT_TRUE(main.isVisible());
    }
    drain();
    EXPECT_FALSE(main.isVisible());
}

}  // namespace
}  // namespace pelm::test
