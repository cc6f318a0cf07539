// Reviewer's probe: Online chosen for a controller that answers the scan's identification, then
// nothing else: silence ends going on line as it ends a pick's.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTimer>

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

// FAULT. For each family, Online's scan identifies the controller (it answers the
// identification), then its reads and writes meet silence. Going on line itself stops after
// three silent requests, is shown off line and told once, but the scan before it does not: its
// nominal reads after the identification (identify -> CalcolaNominali: the Pelm's CT, connection,
// voltage and set-point flags, the Tarv's and Nesk's parameter-window writes) go on through the
// silence under no silence rule. Seen: 7 silent requests for a Pelm (4 in the scan, 3 going on
// line), 7 for a Nesk, 5 for a Tarv, each waiting out its time-out.
TEST_F(OnlineWordSilent, DISABLED_StopsAtTheSilentLimitAndShowsItOffLine) {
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
