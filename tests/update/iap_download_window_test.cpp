/*
 * Drives the firmware update window end to end against a simulated update server and loader bench.
 * The fixture publishes one release, saves the global instrument table and current instrument,
 * clears the firmware list and sets up one device in slot 1; TearDown puts the saved globals back.
 * Each test builds the window only after the server documents and device are in place, because the
 * window reads them as it opens. The tests then check what the window shows, the download of a HEX
 * file from the server, its hand-over to the upload tab, the upload to the simulated controller,
 * and that a program end asked during a download waits for the whole file.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <memory>

#include "base/SessionEndState.h"
#include "core/EndProcess.h"
#include "core/Startup.h"
#include "link/UsbDevice.h"
#include "state/ControllerIdentity.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"
#include "support/LogCapture.h"
#include "support/ScriptedFileDialogs.h"
#include "support/UpdateSeams.h"
#include "ui/main/frmMainEvents.h"
#include "update/FirmwarePublishing.h"
#include "update/IAP_Download.h"
#include "update/LoaderFixture.h"

namespace pelm {
namespace {

// Names used unqualified in the tests, such as server_, dir, prompts, device, adapter and hid,
// come from the two bases.
class IapDownloadTest : public test::UpdateServerFixture, public test::LoaderBench {
  protected:
    // The base runs first so the server exists before the release is published. The globals are
    // copied before setDevice changes slot 1, so TearDown restores what other tests see.
    void SetUp() override {
        test::UpdateServerFixture::SetUp();
        release_.publishOn(server_);
        savedTable_ = InstrumentTable;
        savedCurrent_ = CurrentInstrument;
        FirmwareList = FirmwareListRecord{};
        setDevice(3, 10, 2, 12);
    }
    // Undoes SetUp in reverse order: the globals first, then the base's server teardown.
    void TearDown() override {
        InstrumentTable = savedTable_;
        CurrentInstrument = savedCurrent_;
        FirmwareList = FirmwareListRecord{};
        test::UpdateServerFixture::TearDown();
    }

    // Always writes slot 1 and makes it current, with ModelSteps fixed at 8. For example, family 3
    // with model 10 is listed as TARV8. hw and sw are narrowed to int16_t.
    static void setDevice(uint8_t family, uint8_t model, int hw, int sw) {
        CurrentInstrument.Slot = 1;
        InstrumentTable[1].DeviceType = family;
        InstrumentTable[1].ModelCode = model;
        InstrumentTable[1].ModelSteps = 8;
        CurrentInstrument.HwRevision = static_cast<int16_t>(hw);
        CurrentInstrument.SwRevision = static_cast<int16_t>(sw);
    }

    // A missing widget is reported as a failure that names it, and null is then returned.
    template <typename W>
    W* child(QWidget* w, const char* name) {
        W* found = w->findChild<W*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // A label of that name wins over a button, and a button wins over a plain text edit.
    QString text(QWidget* w, const char* name) {
        if (auto* label = w->findChild<QLabel*>(QLatin1String(name))) {
            return label->text();
        }
        if (auto* button = w->findChild<QPushButton*>(QLatin1String(name))) {
            return button->text();
        }
        return child<QPlainTextEdit>(w, name)->toPlainText();
    }
    // isHidden reads the widget's own flag, so this works even though most windows here are never
    // shown; isVisible would be false for every child of an unshown window.
    bool shown(QWidget* w, const char* name) { return !child<QWidget>(w, name)->isHidden(); }

    test::PublishedFirmware release_;
    test::ScriptedFileDialogs dialogs_;
    test::LogCapture log_;
    // Sized to the global table so that the assignment in SetUp copies, and TearDown restores, the
    // whole table.
    std::array<InstrumentRecord, 33> savedTable_{};
    CurrentInstrumentRecord savedCurrent_;
};

TEST_F(IapDownloadTest, FromTheServerToAFinishedUpload) {
    QPointer<IAP_Download> w = new IAP_Download();
    auto* tabs = child<QTabWidget>(w, "SSTab");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Ferrolt 1.82"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(tabs->isTabEnabled(1));
    EXPECT_FALSE(tabs->isTabEnabled(2));
    EXPECT_EQ(child<QComboBox>(w, "lstDevice")->currentText(), QStringLiteral("TARV8"));
    EXPECT_EQ(text(w, "pnlRevHw"), QStringLiteral("02"));
    EXPECT_EQ(text(w, "pnlRevSw"), QStringLiteral("15"));
    EXPECT_EQ(text(w, "pnlDimensione"),
              QString::number(release_.hex.size() / 1000) + QStringLiteral(" KB"));
    EXPECT_EQ(text(w, "pnlChecksum"), release_.entry().crc);
    EXPECT_EQ(text(w, "txtInfo"), QStringLiteral("= Release 15\nFaster steps."));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Internet upgrade"));  // published long ago

    // The checksum panel switches between the file's CRC and the firmware's checksum.
    w->pnlChecksum_Click();
    EXPECT_EQ(text(w, "Label6"), QStringLiteral("Checksum File:"));
    EXPECT_EQ(text(w, "pnlChecksum"), release_.entry().crc);
    w->pnlChecksum_Click();
    EXPECT_EQ(text(w, "Label6"), QStringLiteral("Checksum Fw:"));
    // 305419896 is 0x12345678, the checksum word that was published as the bytes 78 56 34 12 and
    // read in little-endian order.
    EXPECT_EQ(text(w, "pnlChecksum"), QStringLiteral("305419896"));

    // Saved as "FW" without an extension: stored as FW.hex.
    dialogs_.choose(dir.file(QStringLiteral("FW")));
    w->cmdIntDownload_Click();
    ASSERT_EQ(dialogs_.asked.size(), 1U);
    // The suggested name joins the device's list name with the published revision, giving TARV8
    // and 15.
    EXPECT_EQ(dialogs_.asked[0].options.fileName, QStringLiteral("TARV8_R15"));
    EXPECT_EQ(dialogs_.asked[0].options.folder, UserFilesFolder())
        << "a downloaded firmware goes where pelm can write, not into its data folder";
    const QString saved = dir.file(QStringLiteral("FW.hex"));
    ASSERT_TRUE(QFileInfo::exists(saved));
    EXPECT_EQ(text(w, "lblResult"), GetText(2556));
    ASSERT_TRUE(shown(w, "cmdRimando"));

    // This hands the saved HEX file to the first tab, where it is prepared into an image of 59392
    // bytes.
    w->cmdRimando_Click();
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(text(w, "Name_file"), saved);
    EXPECT_EQ(text(w, "txtChk"), QStringLiteral("305419896"));
    EXPECT_EQ(w->image().Length, 59392);
    const QString image = w->image().Path;
    ASSERT_TRUE(QFileInfo::exists(image));

    // A second press and a close while the upload runs are refused.
    const ControllerIdentity before = CurrentController();
    bool closedMeanwhile = true;
    // The timer fires inside the upload's own wait, so the second press and the close both come
    // while the upload is busy. closedMeanwhile starts true, so a timer that never fired also
    // fails the check.
    QTimer::singleShot(0, w, [&] {
        w->Start_Download_Click();
        closedMeanwhile = w->close();
    });
    w->Start_Download_Click();
    EXPECT_FALSE(closedMeanwhile);
    // The only prompt is the busy notice from the second press, which shows that the second press
    // did not start another upload.
    ASSERT_EQ(prompts.shown.size(), 1U);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("Attendere prego..."));
    EXPECT_TRUE(log_.contains(QStringLiteral("Avvio Download [2]- File: ") + saved));

    QBuffer hex(&release_.hex);
    hex.open(QIODevice::ReadOnly);
    // The controller must hold exactly the image decoded from the published HEX text, using the
    // same checksum address.
    EXPECT_EQ(device.image(), ReadIntelHex(hex, kTarvChecksumAddress).Image);
    EXPECT_TRUE(shown(w, "Download_ok"));
    EXPECT_FALSE(w->downloadBusy());
    // The controller loaded is another one to whatever was kept for the one before.
    EXPECT_NE(CurrentController(), before);
    EXPECT_EQ(InstrumentTable[1].FirmwareLoads, savedTable_[1].FirmwareLoads + 1);
    // The adapter is reset and released after the upload.
    EXPECT_FALSE(UsbDeviceFound);
    EXPECT_FALSE(hid.isOpen());
    EXPECT_EQ(adapter.resets, 2);

    EXPECT_TRUE(w->close());
    // The window deletes itself through a deferred delete after it closes. Flushing those events
    // lets the QPointer see that it is gone and that its prepared image was removed with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_FALSE(QFileInfo::exists(image));
    EXPECT_TRUE(QFileInfo::exists(saved));  // the operator's file stays
}

TEST_F(IapDownloadTest, WhatTheInternetTabOffers) {
    const struct {
        const char* name;
        uint8_t family;
        uint8_t model;
        int hw;
        int sw;
        QString company;
        // An empty gate means the gate document is removed rather than served; a null list name
        // means no device is offered.
        QByteArray gate;  // empty: not published
        const char* list;
        bool internet;
        const char* revSw;
    } cases[] = {
        {"Tarv", 3, 10, 2, 12, kCompany, "[]", "TARV8", true, "15"},
        {"another edition", 3, 10, 2, 12, QStringLiteral("Other Ltd"), "[]", "TARV8", false,
         "- - - -"},
        {"program too old", 3, 10, 2, 12, kCompany, "[]9999999", "TARV8", false, "- - - -"},
        {"gate closed", 3, 10, 2, 12, kCompany, "closed", "TARV8", false, "- - - -"},
        {"gate missing", 3, 10, 2, 12, kCompany, "", "TARV8", false, "- - - -"},
        {"no entry for this hardware", 3, 10, 7, 12, kCompany, "[]", "TARV8", true, "- - - -"},
        {"Nesk model 13", 4, 13, 2, 12, kCompany, "[]", "NESK5", true, "- - - -"},
        {"Pelm", 1, 2, 2, 12, kCompany, "[]", "", false, "- - - -"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setDevice(c.family, c.model, c.hw, c.sw);
        CustomSettings.ComName = c.company;
        // The gate is set the same way in both family folders, so each device family meets the
        // same case.
        for (const char* folder : {"/update/tarv/", "/update/nesk/"}) {
            const QString gate = QLatin1String(folder) + QStringLiteral("megaenable.txt");
            if (c.gate.isEmpty()) {
                server_.removeDocument(gate);
            } else {
                server_.setDocument(gate, c.gate);
            }
        }
        std::unique_ptr<IAP_Download> w(new IAP_Download());
        auto* tabs = child<QTabWidget>(w.get(), "SSTab");
        EXPECT_EQ(child<QComboBox>(w.get(), "lstDevice")->currentText(), QLatin1String(c.list));
        EXPECT_EQ(tabs->isTabEnabled(1), c.internet);
        EXPECT_FALSE(tabs->isTabEnabled(2));
        EXPECT_EQ(text(w.get(), "pnlRevSw"), QLatin1String(c.revSw));
        // The Internet tab can be enabled even when no release matches the hardware; the download
        // button must then stay disabled.
        if (c.internet && QByteArray(c.revSw) == "- - - -") {
            EXPECT_FALSE(child<QPushButton>(w.get(), "cmdIntDownload")->isEnabled());
        }
    }
}

TEST_F(IapDownloadTest, NewFirmwareIsMarked) {
    sim::CatalogueEntry fresh = release_.entry();
    // A release dated three days back counts as new. The catalogue is replaced before the window
    // is built, so the window reads the changed date.
    fresh.date = QDate::currentDate().addDays(-3).toString(QStringLiteral("yyyy-MM-dd"));
    server_.setDocument(QStringLiteral("/update/tarv/TARV8.txt"),
                        sim::FirmwareCatalogueText({fresh}));
    std::unique_ptr<IAP_Download> w(new IAP_Download());
    EXPECT_EQ(child<QTabWidget>(w.get(), "SSTab")->tabText(1),
              QStringLiteral("Internet upgrade [*]"));
    EXPECT_TRUE(shown(w.get(), "ImageNew"));
}

// Without a chosen file the operator is told so, not that a file length is invalid.
TEST_F(IapDownloadTest, StartWithoutAFileSaysThatNoFileWasChosen) {
    std::unique_ptr<IAP_Download> w(new IAP_Download());
    const ControllerIdentity before = CurrentController();
    w->Start_Download_Click();
    EXPECT_EQ(CurrentController(), before) << "nothing was loaded";
    ASSERT_EQ(prompts.shown.size(), 1U);
    EXPECT_EQ(prompts.shown[0].text, GetText(8470));
    EXPECT_FALSE(prompts.shown[0].text.isEmpty());
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Warning);
    // The refusal happens before the adapter is touched: no blocks are sent and no resets are
    // made.
    EXPECT_TRUE(adapter.blocks.empty());
    EXPECT_EQ(adapter.resets, 0);
    // A second press shows a second prompt, so the first refusal did not leave the window stuck as
    // busy.
    w->Start_Download_Click();
    EXPECT_EQ(prompts.shown.size(), 2U) << "the window stays usable";
}

TEST_F(IapDownloadTest, CancelledSaveDialogDownloadsNothing) {
    std::unique_ptr<IAP_Download> w(new IAP_Download());
    // An empty path stands for a cancelled dialog. Requests are cleared after the window is built,
    // so only requests made by the download click are counted.
    dialogs_.choose(QString());
    server_.clearRequests();
    w->cmdIntDownload_Click();
    EXPECT_TRUE(server_.requests().isEmpty());
    EXPECT_FALSE(shown(w.get(), "cmdRimando"));
    EXPECT_TRUE(text(w.get(), "lblResult").isEmpty());
}

// The program's end asked while a firmware file comes from the server (its window refuses to
// close meanwhile): Exit, the main window's close box, a session's end. Failed before the end
// waited for the file: the way out met the window's refusal and took it for an edit kept, and the
// program went on (Exit and the close box did nothing). Now the file is written whole, the window
// tells it, and the program then ends once.
TEST_F(IapDownloadTest, AnEndAskedDuringTheDownloadWaitsForTheWholeFileThenEnds) {
    enum class End { Exit, CloseBox, Session };
    // The settings save is replaced by one that always succeeds, so each way out reaches the
    // process end. The original is restored after the loop.
    const std::function<bool(SaveFailure)> previousSave = SaveSettingsOnClose;
    SaveSettingsOnClose = [](SaveFailure) { return true; };
    // The end paths run with the program in its running stage; Starting is put back after the
    // loop.
    SetProgramStage(ProgramStage::Running);
    for (const End end : {End::Exit, End::CloseBox, End::Session}) {
        SCOPED_TRACE(static_cast<int>(end));
        int ended = 0;
        bool downloading = false;
        int endedDuringDownload = 0;
        // The process end is replaced by a counter. An end that arrives while cmdIntDownload_Click
        // is still running is also counted in endedDuringDownload.
        setProcessEnd([&](int) {
            ++ended;
            endedDuringDownload += downloading ? 1 : 0;
        });
        // Each kind of end gets its own file name, so a file left by an earlier case cannot
        // satisfy a later one.
        const QString saved = dir.file(QStringLiteral("FW%1.hex").arg(static_cast<int>(end)));
        QPointer<IAP_Download> w = new IAP_Download();
        w->show();
        dialogs_.choose(saved);
        // The first turn of window events inside the download's wait.
        QTimer::singleShot(0, [end] {
            // Each branch enters the program's end by one of the three routes: the Exit menu, the
            // main window's close query, or a session end.
            switch (end) {
                case End::Exit:
                    frmMainEvents::mnuExit_Click();
                    return;
                case End::CloseBox:
                    frmMainEvents::Form_QueryUnload();
                    return;
                case End::Session:
                    TakeSessionEnd();
                    return;
            }
        });
        downloading = true;
        w->cmdIntDownload_Click();
        downloading = false;
        ASSERT_FALSE(w.isNull());
        EXPECT_EQ(text(w, "lblResult"), GetText(2556)) << "the download was not whole";
        // A session's end comes back from the event loop until no wait is under way.
        QEventLoop loop;
        QTimer look;
        QElapsedTimer waited;
        waited.start();
        // The loop polls every 10 ms and quits once an end has happened or 20 s have passed, so a
        // lost end fails the check below instead of hanging the test.
        QObject::connect(&look, &QTimer::timeout, &loop, [&] {
            if (ended > 0 || waited.elapsed() > 20000) {
                loop.quit();
            }
        });
        look.start(10);
        loop.exec();
        EXPECT_EQ(ended, 1) << "the end asked during the download was lost or taken twice";
        EXPECT_EQ(endedDuringDownload, 0);
        QFile file(saved);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the file asked for is not there";
        EXPECT_EQ(file.readAll(), release_.hex);
        // The window is deleted and SessionEndStopped is called before the next kind of end is
        // tried.
        delete w.data();
        SessionEndStopped();
    }
    // The process end hook is cleared after the loop.
    setProcessEnd({});
    SetProgramStage(ProgramStage::Starting);
    SaveSettingsOnClose = previousSave;
}

}  // namespace
}  // namespace pelm
