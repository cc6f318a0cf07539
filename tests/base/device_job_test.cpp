// One device job at a time: work asked inside another job's wait waits its turn, a window is
// frozen under its own job, and Esc, the close box and Exit share one closing path that waits
// for the job.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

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
    EXPECT_EQ(order, QStringList{QStringLiteral("job")});
    drain();
    EXPECT_EQ(order, (QStringList{QStringLiteral("job"), QStringLiteral("clicked")}));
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

TEST(DeviceJob, QueuedWorkOfAWindowThatWentIsDropped) {
    auto window = std::make_unique<QWidget>();
    int runs = 0;
    {
        const DeviceJob job;
        const NestedWait wait(WaitKind::Work);
        RunDeviceJob(window.get(), [&runs]() { ++runs; });
        window.reset();
    }
    drain();
    EXPECT_EQ(runs, 0);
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
