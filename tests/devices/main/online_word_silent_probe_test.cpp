// Online, and the other roads that identify a controller, to one that answers its identification
// and then nothing else: silence ends the scan's reads and going on line as it ends any job.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTimer>

#include <functional>
#include <vector>

#include "base/PostedCommands.h"
#include "core/EndProcess.h"
#include "core/MainLoop.h"
#include "link/JobSilence.h"
#include "sim/SimFault.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "support/JobHarness.h"
#include "texts/Texts.h"
#include "ui/main/Label.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

class OnlineWordSilent : public ::testing::Test {
  protected:
    ~OnlineWordSilent() override {
        UserLogin = false;
        InitialConnectionDone = false;
    }
};

// For each family, Online's scan identifies the controller (it answers the identification), then
// its reads and writes meet silence. The scan's nominal reads after the identification and going
// on line are one job under one silence rule: no more silent requests go out, scan and going on
// line together, than the rule allows; the controller is shown off line and that is told once.
TEST_F(OnlineWordSilent, StopsAtTheSilentLimitAndShowsItOffLine) {
    struct Case {
        const char* name;
        sim::Family family;
    };
    const std::vector<Case> cases{
        {"a Pelm", sim::Family::Pelm},
        {"a Nesk", sim::Family::Nesk},
        {"a Tarv", sim::Family::Tarv},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimInstallation installation;
        sim::SimController* silent = InstrumentAt(installation, 1, c.family);
        ASSERT_NE(silent, nullptr);
        SlotOneCurrentAndOnLine();
        CurrentInstrument.Online = false;
        MainWindow().InstList()->addItems({QStringLiteral("BANK 1")});
        for (const int function : {3, 4, 6, 16}) {
            silent->addFault(sim::Fault::silence().onFunction(function));
        }
        installation.engine.clearRequests();

        PostCommandWord(QStringLiteral("Online"));
        PassServingRequests();

        QStringList silentOnes;
        QStringList all;
        for (const sim::SimRequest& r : installation.engine.requests()) {
            all << r.trace();
            if (r.function == 3 || r.function == 4 || r.function == 6 || r.function == 16) {
                silentOnes << r.trace();
            }
        }
        EXPECT_LE(silentOnes.size(), kSilentRequestsInARow)
            << all.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(CurrentInstrument.Online);
        int told = 0;
        for (const auto& prompt : installation.prompts.shown) {
            told += prompt.text == GetText(kControllerSilentText) ? 1 : 0;
        }
        EXPECT_EQ(told, 1);
    }
}

// The other roads that identify a controller read its nominal figures under the same rule: the
// start-up scan (with its going on line) and the hourly rescan of a controller on line, for a
// controller that answers its identification and then falls silent, send it no more silent
// requests than any job does.
TEST_F(OnlineWordSilent, EveryScanStopsAtTheSilentLimit) {
    struct Road {
        const char* name;
        bool online;
        std::function<void()> run;
    };
    const std::vector<Road> roads{
        {"the start-up scan", false,
         [] {
             InitialConnectionDone = false;
             ConnessioneIniziale();
         }},
        {"the hourly rescan", true, [] { TaskOrario(); }},
    };
    for (const Road& road : roads) {
        for (const sim::Family family : {sim::Family::Pelm, sim::Family::Nesk}) {
            SCOPED_TRACE(road.name);
            SCOPED_TRACE(static_cast<int>(family));
            SimInstallation installation;
            sim::SimController* silent = InstrumentAt(installation, 1, family);
            ASSERT_NE(silent, nullptr);
            SlotOneCurrentAndOnLine();
            CurrentInstrument.Online = road.online;
            MainWindow().InstList()->addItems({QStringLiteral("BANK 1")});
            for (const int function : {3, 4, 6, 16}) {
                silent->addFault(sim::Fault::silence().onFunction(function));
            }
            installation.engine.clearRequests();

            road.run();

            QStringList silentOnes;
            for (const sim::SimRequest& r : installation.engine.requests()) {
                if (r.function == 3 || r.function == 4 || r.function == 6 || r.function == 16) {
                    silentOnes << r.trace();
                }
            }
            EXPECT_LE(silentOnes.size(), kSilentRequestsInARow)
                << silentOnes.join(QLatin1Char(' ')).toStdString();
        }
    }
}

// Held. Online chosen for a Pelm that answers its identification and then nothing; inside the
// wait for the scan's first nominal read the operator chooses Exit: at most the read under way
// goes out after Exit, and the program ends.
TEST_F(OnlineWordSilent, ExitDuringTheScansNominalReadsSendsNoMore) {
    SimInstallation installation;
    sim::SimController* silent = InstrumentAt(installation, 1, sim::Family::Pelm);
    ASSERT_NE(silent, nullptr);
    SlotOneCurrentAndOnLine();
    CurrentInstrument.Online = false;
    MainWindow().InstList()->addItems({QStringLiteral("BANK 1")});
    int ended = 0;
    setProcessEnd([&ended](int) { ++ended; });
    for (const int function : {3, 4, 6, 16}) {
        silent->addFault(sim::Fault::silence().onFunction(function));
    }
    installation.engine.clearRequests();
    qsizetype atExit = -1;
    const QMetaObject::Connection hook = QObject::connect(
        &installation.engine, &sim::SimEngine::requestHandled, &installation.engine,
        [&](const sim::SimRequest& r) {
            if (atExit >= 0 || r.function != 4) {
                return;
            }
            atExit = installation.engine.requests().size();
            QTimer::singleShot(0, [] { MainEvents(MainWindow())->mnuExit_Click(); });
        });
    PostCommandWord(QStringLiteral("Online"));
    PassServingRequests();
    QObject::disconnect(hook);
    setProcessEnd({});
    ASSERT_GE(atExit, 0) << "no nominal read was sent";
    QStringList after;
    const auto& requests = installation.engine.requests();
    for (qsizetype i = atExit; i < requests.size(); ++i) {
        after << requests[i].trace();
    }
    EXPECT_LE(after.size(), 1) << after.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace pelm::test
