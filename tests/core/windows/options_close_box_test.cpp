// The options window opened as the operator opens it (the menu posts "Options", the pass shows
// the window modally) and left by each of its ways out, while a Tarv was on line: the window
// goes back on line as it closes. A numbered menu command chosen inside a wait of that
// reconnection waits for it and then reaches the controller: it is never run inside the
// reconnection, where the link would refuse it as busy and the command would be lost.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

#include "base/OpenWindows.h"
#include "core/MainLoop.h"
#include "core/ProgramDatabase.h"
#include "core/windows/frmOptions.h"
#include "state/AccessFlags.h"
#include "state/AppFolders.h"
#include "state/CoreFlags.h"
#include "state/LoopTimes.h"
#include "support/JobHarness.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

constexpr int kTarvCommandTwelveItem = 11;
constexpr int kMenuCommandRegister = 0x2FF0;

struct WayOut {
    const char* name;
    std::function<void(QWidget&)> leave;
};

class OptionsWayOutDuringReconnection : public ::testing::Test {
  protected:
    ~OptionsWayOutDuringReconnection() override {
        UserLogin = false;
        InitialConnectionDone = false;
        OnlineBeforeOptions = false;
        CloseProgramDatabase();
        AppFolders = {};
    }
};

TEST_F(OptionsWayOutDuringReconnection, AMenuCommandChosenMeanwhileReachesTheController) {
    const std::vector<WayOut> ways{
        {"Cancel",
         [](QWidget& w) { w.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click(); }},
        {"Esc", [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"close box", [](QWidget& w) { w.close(); }},
    };
    for (const WayOut& way : ways) {
        SCOPED_TRACE(way.name);
        TempDir dir;
        SimInstallation installation;
        AppFolders.UserDataDir = dir.path() + QLatin1Char('/');
        AppFolders.LogDir = AppFolders.UserDataDir + QStringLiteral("Log/");
        ASSERT_TRUE(OpenProgramDatabase(ProgramDatabasePath(dir.path())));
        TarvOnLineAtSlotOne(installation, 4);
        ASSERT_TRUE(SalvaOpzioni());
        MainWindow().InstList()->addItem(QStringLiteral("BANK 1"));
        frmMainEvents* events = MainEvents(MainWindow());
        ASSERT_NE(events, nullptr);
        installation.prompts.defaultAnswer = PromptAnswer::Yes;
        const LogCapture log;

        // The operator leaves the window once the pass shows it; the first request after that
        // is the reconnection's, and inside its wait the operator chooses the command.
        bool left = false;
        bool chosen = false;
        QTimer operatorHand;
        operatorHand.setInterval(1);
        QObject::connect(&operatorHand, &QTimer::timeout, [&] {
            QWidget* w = FindForm(QStringLiteral("frmOptions"));
            if (!left && w != nullptr && w->isVisible() && QApplication::activeModalWidget() == w) {
                left = true;
                operatorHand.stop();
                installation.engine.clearRequests();
                way.leave(*w);
            }
        });
        const QMetaObject::Connection hook = QObject::connect(
            &installation.engine, &sim::SimEngine::requestHandled, &installation.engine,
            [&](const sim::SimRequest&) {
                if (!left || chosen) {
                    return;
                }
                chosen = true;
                QTimer::singleShot(0,
                                   [&] { events->mnuComandiList_Click(kTarvCommandTwelveItem); });
            });
        operatorHand.start();
        PendingRequests.ToolbarCommand = QStringLiteral("Options");
        PassServingRequests();
        QObject::disconnect(hook);
        operatorHand.stop();
        for (int pass = 0; pass < 2; ++pass) {
            PassServingRequests();
        }

        ASSERT_TRUE(left) << "the pass showed no options window";
        ASSERT_TRUE(chosen) << "no reconnection after the window was left";
        EXPECT_TRUE(CurrentInstrument.Online);
        int commands = 0;
        for (const sim::SimRequest& r : installation.engine.requests()) {
            commands += r.address == 1 && r.function == 6 && r.reg == kMenuCommandRegister ? 1 : 0;
        }
        EXPECT_EQ(commands, 1) << "the command chosen during the reconnection was lost";
        int busy = 0;
        for (const QString& line : log.all()) {
            busy += line.contains(QLatin1String("] Err -7 (")) ? 1 : 0;
        }
        EXPECT_EQ(busy, 0) << "a request was started inside another one's wait";
        delete FindForm(QStringLiteral("frmOptions"));
    }
}

}  // namespace
}  // namespace pelm::test
