// The firmware loader holds to "one job at a time": an upload to the device runs with nothing
// of another job inside it, and the window does not go away under it.
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>

#include <memory>

#include "base/OpenWindows.h"
#include "link/UsbDevice.h"
#include "sim/adapter/SimBootloader.h"
#include "sim/adapter/SimVu41.h"
#include "sim/adapter/SimVu41Hid.h"
#include "state/CoreFlags.h"
#include "support/JobHarness.h"
#include "support/ScriptedFileDialogs.h"
#include "support/TempDir.h"
#include "update/HexFiles.h"
#include "update/IAP_Download.h"
#include "update/IntelHex.h"
#include "update/LoaderFixture.h"

namespace pelm::test {
namespace {

// A Tarv running its firmware behind the simulated adapter, and the HEX file the operator
// chooses, for each run of the scenario.
class LoaderPeer {
  public:
    LoaderPeer() {
        LoaderBench::resetUsbModule();
        QFile file(hexPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(FirmwareHex(59392, kTarvChecksumAddress, QByteArrayLiteral("\x78\x56\x34\x12")));
    }
    ~LoaderPeer() {
        CloseUSB();
        LoaderBench::resetUsbModule();
    }
    LoaderPeer(const LoaderPeer&) = delete;
    LoaderPeer& operator=(const LoaderPeer&) = delete;

    [[nodiscard]] QStringList blocks() const {
        QStringList out;
        for (const QByteArray& block : adapter.blocks) {
            out << QString::fromLatin1(block.toHex(' '));
        }
        return out;
    }

    TempDir dir;
    QString hexPath = dir.file(QStringLiteral("TARV8.hex"));
    ScriptedFileDialogs dialogs;
    sim::SimVu41 adapter;
    sim::SimVu41Hid hid{adapter};
    sim::SimBootloader device{adapter};
};

// A Tarv at slot 1 behind the simulated adapter, the peer made anew for each run.
JobScenario uploadScenario(const std::shared_ptr<std::unique_ptr<LoaderPeer>>& peer) {
    JobScenario scenario;
    scenario.setUp = [peer](SimInstallation& installation) {
        installation.add(1, sim::Family::Tarv, 0);
        InstrumentTable[1].DeviceType = 3;
        InstrumentTable[1].ModelCode = 10;
        CurrentInstrument.Slot = 1;
        CustomSettings.UpdateServer.clear();  // no update server: the Internet tab stays shut
        peer->reset();
        *peer = std::make_unique<LoaderPeer>();
    };
    scenario.open = [peer](SimInstallation&) {
        auto* window = new IAP_Download;
        window->show();
        (*peer)->dialogs.choose((*peer)->hexPath);
        window->Load_file_Click();
        EXPECT_EQ(window->image().Length, 59392);
        return window;
    };
    scenario.start = [](SimInstallation&, QWidget* window) {
        window->findChild<QPushButton*>(QStringLiteral("Start_Download"))->click();
    };
    scenario.peerRequests = [peer] { return *peer != nullptr ? (*peer)->blocks() : QStringList(); };
    scenario.check = [peer](SimInstallation&) {
        LoaderPeer& p = **peer;
        QFile file(p.hexPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(p.device.image(), ReadIntelHex(file, kTarvChecksumAddress).Image);
        EXPECT_FALSE(UsbDeviceFound);  // released after the upload
        peer->reset();
    };
    return scenario;
}

TEST(LoaderWindowJobs, UploadToDevice) {
    ExpectJobUndisturbed(uploadScenario(std::make_shared<std::unique_ptr<LoaderPeer>>()));
}

// The loader as "UpdateFw" opens it: modally, inside the pass that serves the word. A close or
// Esc asked during the upload closes it as the upload ends, while the pass still runs.
TEST(LoaderWindowJobs, UploadFromTheUpdateFwWord) {
    auto peer = std::make_shared<std::unique_ptr<LoaderPeer>>();
    JobScenario scenario = uploadScenario(peer);
    scenario.openingWord = QStringLiteral("UpdateFw");
    scenario.formName = QStringLiteral("IAP_Download");
    scenario.open = [peer](SimInstallation&) -> QWidget* {
        auto* window = dynamic_cast<IAP_Download*>(FindForm(QStringLiteral("IAP_Download")));
        if (window != nullptr) {
            (*peer)->dialogs.choose((*peer)->hexPath);
            window->Load_file_Click();
        }
        return window;
    };
    ExpectJobUndisturbed(scenario);
}

// Upload pressed while a pass waits for the poll's reply: one upload, as the pass ends, even if
// pressed twice; none once the window has closed.
TEST(LoaderWindowJobs, UploadAskedWhileAPassWaits) {
    auto peer = std::make_shared<std::unique_ptr<LoaderPeer>>();
    JobScenario scenario = uploadScenario(peer);
    const auto setUp = scenario.setUp;
    scenario.setUp = [setUp](SimInstallation& installation) {
        setUp(installation);
        CurrentInstrument.RequestedSlot = 1;
        CurrentInstrument.Online = true;
        InitialConnectionDone = true;
    };
    scenario.click = [](QWidget* window) {
        window->findChild<QPushButton*>(QStringLiteral("Start_Download"))->click();
    };
    ExpectQueuedClickRunsOnce(scenario);
    InitialConnectionDone = false;
}

}  // namespace
}  // namespace pelm::test
