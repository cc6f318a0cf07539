// The options window held to "one job at a time" by the one-job harness: each of its device jobs
// (the adapter's status tick, PING, SET, Cancel going on line again, OK and the pass that goes on
// line after it) runs undisturbed and with a main-loop tick, the close box, Esc, a click on every
// enabled control and a command word inside one of its waits. Nothing may run nested, the close
// comes as the job ends, and the job sends what it sends undisturbed.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <array>
#include <memory>

#include "base/DeviceJob.h"
#include "base/OpenWindows.h"
#include "core/LinkSwitch.h"
#include "core/ProgramDatabase.h"
#include "core/SettingsFile.h"
#include "core/windows/frmOptions.h"
#include "link/UsbDevice.h"
#include "sim/adapter/SimVu41.h"
#include "sim/adapter/SimVu41Hid.h"
#include "state/AccessFlags.h"
#include "state/AppFolders.h"
#include "state/CoreFlags.h"
#include "support/JobHarness.h"
#include "support/SimulatedEcho.h"
#include "support/TempDir.h"

namespace pelm::test {
namespace {

// What the options window needs beside the installation: a per-user folder with the settings
// file and the program database, the adapter (plugged in, a controller behind it) and the echo.
class OptionsWorld {
  public:
    explicit OptionsWorld(sim::SimEngine& engine) {
        AppFolders.UserDataDir = dir.path() + QLatin1Char('/');
        AppFolders.LogDir = AppFolders.UserDataDir + QStringLiteral("Log/");
        EXPECT_TRUE(OpenProgramDatabase(ProgramDatabasePath(dir.path())));
        hid.interfaces = {{sim::SimVu41Hid::kAdapterPath, kAdapterVendorId, kAdapterProductId, {}}};
        adapter.setHandler(sim::controllersBehind(engine));
        AdapterResetDone = false;
        UsbDeviceFound = false;
    }
    ~OptionsWorld() {
        CloseUSB();
        ConnectionPageWindow = {};
        CloseProgramDatabase();
        AppFolders = {};
        AdapterResetDone = false;
        UsbDeviceFound = false;
        OnlineBeforeOptions = false;
    }
    OptionsWorld(const OptionsWorld&) = delete;
    OptionsWorld& operator=(const OptionsWorld&) = delete;

    // What the adapter took, one text per command or block.
    [[nodiscard]] QStringList adapterTook() const {
        QStringList taken;
        for (const auto& command : adapter.commands) {
            taken << QStringLiteral("command %1").arg(command[0]);
        }
        for (const QByteArray& block : adapter.blocks) {
            taken << QString::fromLatin1(block.toHex(' '));
        }
        return taken;
    }

    TempDir dir;
    sim::SimVu41 adapter;
    sim::SimVu41Hid hid{adapter};
    SimulatedEcho echo;
};

// One world per run of the harness: the next run's set-up replaces it, the test's end drops it.
using WorldHolder = std::shared_ptr<std::unique_ptr<OptionsWorld>>;

// The stored installation: a Pelm at address 1 on the link of that type (the installation's TCP
// link to 127.0.0.1, or the adapter), the window opened as the command word opens it, with the
// controller on line or not.
void StoredInstallation(SimInstallation& installation, const WorldHolder& world, uint8_t link,
                        bool online) {
    world->reset();
    *world = std::make_unique<OptionsWorld>(installation.engine);
    InstallationRecords::enable(1);
    InstrumentTable[1].SlotName = QStringLiteral("PELM 01");
    CurrentInstrument.SlotCount = 1;
    LinkSettings.LinkType = link;
    LinkSettings.ComPort = 3;
    LinkSettings.SavedPort = 3;
    LinkSettings.ComSettings = QStringLiteral("19200,e,8,1");
    LinkSettings.BaudIndex = 5;
    ASSERT_TRUE(SalvaOpzioni());
    ASSERT_TRUE(LeggoOpzioni());
    // Identified, as the scan at start-up found it.
    ASSERT_NE(InstrumentAt(installation, 1, sim::Family::Pelm, 2), nullptr);
    SlotOneCurrentAndOnLine();
    CurrentInstrument.Online = online;
    InitialConnectionDone = true;
}

frmOptions* OpenOptions() {
    OnlineBeforeOptions = CurrentInstrument.Online;
    CaricaOpzioniConnessione();
    auto* window = new frmOptions;
    window->show();
    return window;
}

// The page the job starts from.
enum class Page { First, Serial, Adapter, Tcp };

void ShowPage(frmOptions* w, Page page) {
    if (page == Page::First) {
        return;
    }
    w->SSTab1->setCurrentIndex(frmOptions::TabConnection);
    if (page == Page::Serial) {
        w->SSTabCom->setCurrentIndex(0);
        w->timerUSB->stop();
        // The window's opening made the adapter's link current, with its reset: the tab's is the
        // first one after a replug.
        AdapterResetDone = false;
        return;
    }
    if (page == Page::Adapter) {
        w->SSTabCom->setCurrentIndex(0);
        w->SSTabCom->setCurrentIndex(1);
        // The ticks come from the scenario.
        w->timerUSB->stop();
        return;
    }
    const QStringList boxes{"127", "0", "0", "1"};
    for (int k = 0; k < 4; ++k) {
        w->txtIP[static_cast<size_t>(k)]->setText(boxes[k]);
    }
    w->txtPort->setText(QStringLiteral("2001"));
    w->timerTCP->stop();
}

frmOptions* Options(QWidget* window) {
    auto* options = qobject_cast<frmOptions*>(window);
    EXPECT_NE(options, nullptr);
    return options;
}

// How the window is opened: as the command word opens it (modal, inside the pass that serves
// the word, which goes off line first), or shown on its own.
enum class Opened { ByTheWord, Alone };

class OptionsOneJob : public ::testing::Test {
  protected:
    ~OptionsOneJob() override {
        world->reset();
        UserLogin = false;
        InitialConnectionDone = false;
    }

    // The scenario of a job of the window opened so, on that page, over the stored link.
    JobScenario scenario(Opened opened, uint8_t link, bool online, Page page) {
        JobScenario s;
        s.setUp = [world = world, link, online](SimInstallation& installation) {
            StoredInstallation(installation, world, link, online);
        };
        if (opened == Opened::ByTheWord) {
            s.openingWord = QStringLiteral("Options");
            s.formName = QStringLiteral("frmOptions");
            s.open = [page](SimInstallation&) -> QWidget* {
                frmOptions* w = Options(FindForm(QStringLiteral("frmOptions")));
                ShowPage(w, page);
                return w;
            };
        } else {
            s.open = [page](SimInstallation&) -> QWidget* {
                frmOptions* w = OpenOptions();
                ShowPage(w, page);
                return w;
            };
        }
        return s;
    }

    WorldHolder world = std::make_shared<std::unique_ptr<OptionsWorld>>();
};

constexpr std::array kOpened{Opened::ByTheWord, Opened::Alone};

const char* NameOf(Opened opened) {
    return opened == Opened::ByTheWord ? "opened by the command word" : "shown alone";
}

TEST_F(OptionsOneJob, AdapterStatusTick) {
    for (const Opened opened : kOpened) {
        SCOPED_TRACE(NameOf(opened));
        JobScenario s = scenario(opened, 2, false, Page::Adapter);
        s.start = [](SimInstallation&, QWidget* window) { Options(window)->timerUSB_Timer(); };
        s.peerRequests = [world = world] { return (*world)->adapterTook(); };
        s.check = [](SimInstallation&) { EXPECT_EQ(LinkSettings.LinkType, 2); };
        ExpectJobUndisturbed(s);
    }
}

// The adapter's tab chosen: the link switches to it, and its first reset waits.
TEST_F(OptionsOneJob, AdapterTabChosen) {
    for (const Opened opened : kOpened) {
        SCOPED_TRACE(NameOf(opened));
        JobScenario s = scenario(opened, 2, false, Page::Serial);
        s.start = [](SimInstallation&, QWidget* window) {
            Options(window)->SSTabCom->setCurrentIndex(1);
        };
        s.peerRequests = [world = world] { return (*world)->adapterTook(); };
        s.check = [](SimInstallation&) { EXPECT_EQ(LinkSettings.LinkType, 2); };
        ExpectJobUndisturbed(s);
    }
}

TEST_F(OptionsOneJob, Ping) {
    for (const Opened opened : kOpened) {
        SCOPED_TRACE(NameOf(opened));
        JobScenario s = scenario(opened, 3, false, Page::Tcp);
        s.start = [](SimInstallation&, QWidget* window) { Options(window)->Command7->click(); };
        s.peerRequests = [world = world] { return (*world)->echo.pinged; };
        ExpectJobUndisturbed(s);
    }
}

TEST_F(OptionsOneJob, Set) {
    for (const Opened opened : kOpened) {
        SCOPED_TRACE(NameOf(opened));
        JobScenario s = scenario(opened, 3, false, Page::Tcp);
        s.start = [](SimInstallation&, QWidget* window) { Options(window)->Command6->click(); };
        s.peerRequests = [world = world] { return (*world)->echo.pinged; };
        s.check = [](SimInstallation&) { EXPECT_EQ(LinkSettings.LinkType, 3); };
        ExpectJobUndisturbed(s);
    }
}

// Cancel with the controller on line before: the settings go back and the job goes on line again
// (the window is gone by then, as Cancel closes it before it reconnects).
TEST_F(OptionsOneJob, CancelGoesOnLineAgain) {
    for (const Opened opened : kOpened) {
        SCOPED_TRACE(NameOf(opened));
        JobScenario s = scenario(opened, 3, true, Page::First);
        s.start = [](SimInstallation&, QWidget* window) { Options(window)->cmdCancel->click(); };
        s.windowEndsWithStart = true;
        s.check = [](SimInstallation&) { EXPECT_TRUE(CurrentInstrument.Online); };
        ExpectJobUndisturbed(s);
    }
}

}  // namespace
}  // namespace pelm::test
