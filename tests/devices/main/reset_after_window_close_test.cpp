// A reset the operator chooses in the main window's menu belongs to no other window: a window
// that posted a reset into the same request before (the harmonic-events window's Reset) and is
// closed afterwards takes only its own request with it. The actions come inside a pass's wait,
// as the main window and the event windows stay usable there.

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTimer>

#include "base/OpenWindows.h"
#include "core/MainLoop.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/LoopTimes.h"
#include "support/JobHarness.h"

namespace pelm::test {
namespace {

constexpr int kResetRegister = 0x300A;
constexpr int kVoltagePeaksMask = 1;

class ResetAfterWindowClose : public ::testing::Test {
  protected:
    ~ResetAfterWindowClose() override {
        delete FindForm(QStringLiteral("frmHarEve"));
        UserLogin = false;
        InitialConnectionDone = false;
    }
};

TEST_F(ResetAfterWindowClose, TheMainMenusResetReachesTheControllerAfterTheEventWindowCloses) {
    SimInstallation installation;
    ASSERT_NE(InstrumentAt(installation, 1, sim::Family::Pelm, 2), nullptr);
    SlotOneCurrentAndOnLine();
    static_cast<void>(MainWindow());
    installation.prompts.defaultAnswer = PromptAnswer::Yes;
    // Opened as its menu item opens it: the word, and the read that shows the window.
    MainWindow().menuItem(QStringLiteral("mnuViewHarEvents"))->trigger();
    for (int pass = 0; pass < 2; ++pass) {
        PassServingRequests();
    }
    QWidget* events = FindForm(QStringLiteral("frmHarEve"));
    ASSERT_NE(events, nullptr);
    ASSERT_TRUE(events->isVisible());
    auto* reset = events->findChild<QPushButton*>(QStringLiteral("btnReset"));
    auto* exit = events->findChild<QPushButton*>(QStringLiteral("cmdExit"));
    ASSERT_NE(reset, nullptr);
    ASSERT_NE(exit, nullptr);
    installation.engine.clearRequests();

    // Inside the wait for the first reply of a pass: the event window's Reset, then the main
    // menu's voltage-peaks reset, then the event window's Exit.
    bool acted = false;
    const QMetaObject::Connection hook = QObject::connect(
        &installation.engine, &sim::SimEngine::requestHandled, &installation.engine,
        [&](const sim::SimRequest&) {
            if (acted) {
                return;
            }
            acted = true;
            QTimer::singleShot(0, [reset, exit] {
                reset->click();
                MainWindow().menuItem(QStringLiteral("mnuResetVoltPeak"))->trigger();
                exit->click();
            });
        });
    LoopTimes = {};
    EXPECT_TRUE(MainLoopPass());
    QObject::disconnect(hook);
    ASSERT_TRUE(acted);
    EXPECT_FALSE(IsFormShown(QStringLiteral("frmHarEve")));
    for (int pass = 0; pass < 3; ++pass) {
        PassServingRequests();
    }

    QList<int> resets;
    for (const sim::SimRequest& r : installation.engine.requests()) {
        if (r.function == 6 && r.reg == kResetRegister) {
            resets << r.count;
        }
    }
    EXPECT_EQ(resets, QList<int>{kVoltagePeaksMask});
}

}  // namespace
}  // namespace pelm::test
