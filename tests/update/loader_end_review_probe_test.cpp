// The program's end asked while the loader sends a firmware image: Exit, a session's end, and a
// session that insists with a second signal. The controller must not be left half loaded in its
// bootloader, and the end asked must not be lost once the load is over.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <vector>

#include "base/SessionEndState.h"
#include "core/EndProcess.h"
#include "core/Startup.h"
#include "link/UsbDevice.h"
#include "sim/adapter/SimBootloader.h"
#include "sim/adapter/SimVu41.h"
#include "sim/adapter/SimVu41Hid.h"
#include "state/CoreFlags.h"
#include "support/JobHarness.h"
#include "support/ScriptedFileDialogs.h"
#include "support/SimInstallation.h"
#include "support/TempDir.h"
#include "ui/main/frmMainEvents.h"
#include "update/HexFiles.h"
#include "update/IAP_Download.h"
#include "update/IntelHex.h"
#include "update/LoaderFixture.h"

namespace pelm::test {
namespace {

class LoaderEndPeer {
  public:
    LoaderEndPeer() {
        LoaderBench::resetUsbModule();
        QFile file(hexPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(FirmwareHex(59392, kTarvChecksumAddress, QByteArrayLiteral("\x78\x56\x34\x12")));
    }
    ~LoaderEndPeer() {
        CloseUSB();
        LoaderBench::resetUsbModule();
    }
    LoaderEndPeer(const LoaderEndPeer&) = delete;
    LoaderEndPeer& operator=(const LoaderEndPeer&) = delete;

    TempDir dir;
    QString hexPath = dir.file(QStringLiteral("TARV8.hex"));
    ScriptedFileDialogs dialogs;
    sim::SimVu41 adapter;
    sim::SimVu41Hid hid{adapter};
    sim::SimBootloader device{adapter};
};

enum class EndKind { Exit, Session, SessionTwice };

struct LoaderEndRun {
    int ended = 0;            // process ends asked, counted once the load is over
    int endedDuringLoad = 0;  // of those, asked before the press's work was over
    size_t pagesAtEnd = 0;    // pages the controller had taken when the process end came
    size_t pages = 0;         // pages of the whole load
    bool asked = false;
    QByteArray image;     // what the controller holds
    QByteArray expected;  // the file's image
};

void drain() {
    for (int round = 0; round < 20; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

LoaderEndRun runWithEnd(EndKind kind) {
    LoaderEndRun run;
    const std::function<bool(SaveFailure)> previousSave = SaveSettingsOnClose;
    SaveSettingsOnClose = [](SaveFailure) { return true; };
    bool loading = false;
    const std::vector<uint8_t>* pages = nullptr;
    setProcessEnd([&run, &loading, &pages](int) {
        ++run.ended;
        if (loading) {
            ++run.endedDuringLoad;
            run.pagesAtEnd = pages != nullptr ? pages->size() : 0;
        }
    });
    SetProgramStage(ProgramStage::Running);
    {
        SimInstallation installation;
        installation.add(1, sim::Family::Tarv, 0);
        InstrumentTable[1].DeviceType = 3;
        InstrumentTable[1].ModelCode = 10;
        CurrentInstrument.Slot = 1;
        CustomSettings.UpdateServer.clear();
        auto peer = std::make_unique<LoaderEndPeer>();
        pages = &peer->device.pageBlocks;
        static_cast<void>(MainWindow());
        const QPointer<IAP_Download> window = new IAP_Download;
        window->show();
        peer->dialogs.choose(peer->hexPath);
        window->Load_file_Click();
        drain();
        // The end is asked once the controller has taken a fair part of the image: inside the
        // load, whatever the machine's speed.
        QTimer watch;
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (run.asked || peer->device.pageBlocks.size() < 40) {
                return;
            }
            run.asked = true;
            switch (kind) {
                case EndKind::Exit:
                    frmMainEvents::mnuExit_Click();
                    break;
                case EndKind::Session:
                    TakeSessionEnd();
                    break;
                case EndKind::SessionTwice:
                    TakeSessionEnd();
                    TakeSessionEnd();
                    break;
            }
        });
        watch.start();
        loading = true;
        window->findChild<QPushButton*>(QStringLiteral("Start_Download"))->click();
        loading = false;
        watch.stop();
        drain();
        QFile file(peer->hexPath);
        if (file.open(QIODevice::ReadOnly)) {
            run.expected = ReadIntelHex(file, kTarvChecksumAddress).Image;
        }
        run.image = peer->device.image();
        run.pages = peer->device.pageBlocks.size();
        pages = nullptr;
        delete window.data();
        drain();
    }
    SetProgramStage(ProgramStage::Starting);
    SessionEndStopped();
    setProcessEnd({});
    SaveSettingsOnClose = previousSave;
    return run;
}

const char* kindName(EndKind kind) {
    switch (kind) {
        case EndKind::Exit:
            return "Exit";
        case EndKind::Session:
            return "a session's end";
        case EndKind::SessionTwice:
            return "a session's end, insisted on";
    }
    return "";
}

// Exit or one session signal inside the load: the image goes whole, the controller runs its
// new firmware, and the program then ends once.
TEST(LoaderEndReviewProbe, AnEndAskedInsideTheLoadLeavesTheImageWholeAndThenEnds) {
    for (const EndKind kind : {EndKind::Exit, EndKind::Session}) {
        SCOPED_TRACE(kindName(kind));
        const LoaderEndRun run = runWithEnd(kind);
        ASSERT_TRUE(run.asked) << "the load ended before the end could be asked inside it";
        ASSERT_FALSE(run.expected.isEmpty());
        EXPECT_EQ(run.image, run.expected) << "the controller holds part of the image";
        EXPECT_TRUE(run.endedDuringLoad == 0 || run.pagesAtEnd == run.pages)
            << "the process ended inside the load, after page " << run.pagesAtEnd << " of "
            << run.pages << ": the controller is left in its bootloader, half loaded";
        EXPECT_EQ(run.ended, 1) << "the end asked inside the load was lost or taken twice";
    }
}

// A session that insists inside the load: the program may not wait for an operator, but the
// controller is still never left half loaded by the program's own choice.
TEST(LoaderEndReviewProbe, ASessionThatInsistsInsideTheLoadLeavesNoHalfImage) {
    const LoaderEndRun run = runWithEnd(EndKind::SessionTwice);
    ASSERT_TRUE(run.asked);
    ASSERT_FALSE(run.expected.isEmpty());
    EXPECT_EQ(run.image, run.expected) << "the controller holds part of the image";
    EXPECT_TRUE(run.endedDuringLoad == 0 || run.pagesAtEnd == run.pages)
        << "the process ended inside the load, after page " << run.pagesAtEnd << " of "
        << run.pages;
    EXPECT_EQ(run.ended, 1);
}

}  // namespace
}  // namespace pelm::test
