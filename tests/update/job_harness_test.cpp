// The firmware loader holds to "one job at a time": an upload to the device runs with nothing
// of another job inside it, and the window does not go away under it.
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>

#include <memory>

#include "link/UsbDevice.h"
#include "sim/adapter/SimBootloader.h"
#include "sim/adapter/SimVu41.h"
#include "sim/adapter/SimVu41Hid.h"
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

TEST(LoaderWindowJobs, UploadToDevice) {
    auto peer = std::make_shared<std::unique_ptr<LoaderPeer>>();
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
    ExpectJobUndisturbed(scenario);
}

}  // namespace
}  // namespace pelm::test
