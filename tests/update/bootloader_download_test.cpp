#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <functional>

#include "texts/Texts.h"
#include "update/BootloaderDownload.h"
#include "update/BootloaderMessages.h"
#include "update/LoaderFixture.h"

namespace pelm {
namespace {

using Kind = test::RecordingPrompts::Kind;

class BootloaderDownloadTest : public test::LoaderFixture {};

TEST_F(BootloaderDownloadTest, EntryWriteMatchesTheControllersFirmware) {
    EXPECT_EQ(BootloaderEntry.Register, sim::SimBootloader::kEntryRegister);
    EXPECT_EQ(BootloaderEntry.Key, sim::SimBootloader::kEntryKey);
}

TEST_F(BootloaderDownloadTest, WholeImageArrivesInAcknowledgedPages) {
    const FirmwareImage image = imageOf(59392);
    BootloaderDownload download(display, image);
    const qint64 start = clock.monotonicMs();
    QElapsedTimer real;
    real.start();

    ASSERT_TRUE(download.Run());

    EXPECT_EQ(device.entryRequests, 1);
    EXPECT_EQ(device.fileName, QStringLiteral("fw.bin"));
    EXPECT_EQ(device.lengthText, QStringLiteral("59392"));
    EXPECT_EQ(device.image(), imageBytes);
    ASSERT_EQ(device.pageBlocks.size(), 59U);
    EXPECT_EQ(device.pageBlocks.front(), 1);
    EXPECT_EQ(device.pageBlocks.back(), 59);
    EXPECT_EQ(device.received.mid(59392), QByteArray(1024, '\0'));  // the page past the end
    EXPECT_EQ(device.earlyPages, 0);
    EXPECT_EQ(device.badPages, 0);
    EXPECT_EQ(download.blockCounter(), 60);

    // The adapter was reset, put in mode 6 with 5000 ms and 20, lowered to 100 ms for the
    // READY rounds and raised again for the start.
    const std::vector<std::array<uint8_t, 5>> expected{
        {1, 0, 0, 0, 0},  {2, 6, 0, 0, 0},   {3, 0, 0, 0x13, 0x88},
        {4, 0, 0, 0, 20}, {3, 0, 0, 0, 100}, {3, 0, 0, 0x13, 0x88}};
    std::vector<std::array<uint8_t, 5>> settings;
    for (const auto& c : adapter.commands) {
        if (c[0] != 6 && c[0] != 7) {
            settings.push_back(c);
        }
    }
    EXPECT_EQ(settings, expected);
    EXPECT_EQ(adapter.resets, 1);
    EXPECT_EQ(blocksEqual("READY"), 20);
    EXPECT_EQ(blocksEqual("DOWNLOAD_FW"), 1);

    for (const LoaderBar* bar :
         {&display.Adapter, &display.Connection, &display.Erase, &display.Download}) {
        EXPECT_EQ(bar->Bar->value(), 100);
        EXPECT_EQ(BarColor(*bar), kBarGreen);
        EXPECT_EQ(bar->Percent->text(), QStringLiteral("100 %"));
    }
    const QStringList lines = trace();
    EXPECT_TRUE(lines.contains(QStringLiteral("Il boot loader è stato attivato")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Invio pagina Nr =  1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Invio comando READY Nr =  20")));
    EXPECT_EQ(lines.count(QStringLiteral("Ricevuto Ack")), 59);
    // Four seconds after the reset, two before the entry write, the handshake and ten for the
    // erase: all of it in virtual time.
    EXPECT_GT(clock.monotonicMs() - start, 4000 + 2000 + 2000 + 10000);
    EXPECT_LT(real.elapsed(), 20000);
    EXPECT_TRUE(prompts.shown.empty());
}

// A failure once the controller has left its firmware (it echoed the entry write, or its
// bootloader took the start command) leaves it without a program: the operator is told so, and
// what to do, besides the red bar.
TEST(BootloaderFailuresTest, FailuresEndTheDownloadWhereTheyHappen) {
    struct Case {
        const char* name;
        std::function<void(test::LoaderBench&)> arrange;
        bool result;
        const char* redBar;  // "" none
        const char* traceLine;
        int startCommands = -1;  // "DOWNLOAD_FW" blocks sent, -1 not checked
        bool leftInBootloader = false;
    };
    const Case cases[] = {
        {"controller switched off: no entry write, straight to the handshake",
         [](auto& f) { f.device.setRunning(false); }, true, "",
         "dispositivo potrebbe essere spento o non programmato"},
        {"echo of the entry write with another function: goes on",
         [](auto& f) { f.device.echoFunction = 0x86; }, true, "",
         "ERRORE: Messaggio modbus non ricevuto"},
        {"16 READY acknowledged are enough", [](auto& f) { f.device.readyAcks = 16; }, true, "",
         "ERRORE Comando Ready non ricevuto"},
        {"15 READY acknowledged are not", [](auto& f) { f.device.readyAcks = 15; }, false,
         "connection", "ERRORE Comando Ready non ricevuto", 0, true},
        {"start command not acknowledged", [](auto& f) { f.device.ackStart = false; }, false,
         "connection", "Comando Ready ricevuto correttamente", 1, true},
        {"name message refused", [](auto& f) { f.device.nameReply = QByteArray(1, '\x15'); }, false,
         "erase", "ERRORE: nome file non accettato", -1, true},
        {"name message unanswered", [](auto& f) { f.device.nameReply.reset(); }, false, "erase",
         "Lettura USB", -1, true},
        {"a page refused", [](auto& f) { f.device.nakPage = 3; }, false, "download",
         "Invio pagina Nr =  4", -1, true},
        {"a page answered 06 06",
         [](auto& f) {
             f.device.nakPage = 0;
             f.device.pageReply = QByteArray(2, '\x06');
         },
         false, "download", "Invio pagina Nr =  1", -1, true},
        {"the adapter's status unreadable once the controller left its firmware",
         [](auto& f) { f.device.statusLengthAfterEntry = 4; }, false, "connection",
         "ERRORE: Il dispositivo non è pronto per il bootloader", 0, true},
        {"start command not acknowledged by a controller without firmware",
         [](auto& f) {
             f.device.setRunning(false);
             f.device.ackStart = false;
         },
         false, "connection", "Comando Ready ricevuto correttamente", 1},
    };
    const test::TextsOpen texts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::LoaderBench scene;  // a fresh controller, adapter and window for each case
        test::LoaderBench* f = &scene;
        c.arrange(*f);
        BootloaderDownload download(f->display, f->imageOf(59000));
        EXPECT_EQ(download.Run(), c.result);
        const std::pair<const char*, const LoaderBar*> bars[] = {
            {"connection", &f->display.Connection},
            {"erase", &f->display.Erase},
            {"download", &f->display.Download}};
        for (const auto& [name, bar] : bars) {
            EXPECT_EQ(BarColor(*bar) == kBarRed, QByteArray(name) == c.redBar) << name;
        }
        EXPECT_TRUE(f->trace().contains(QString::fromUtf8(c.traceLine)));
        // Loaded, or left in its bootloader: no longer the firmware it ran.
        EXPECT_EQ(download.leftFirmware(), c.result || c.leftInBootloader);
        if (c.leftInBootloader) {
            ASSERT_EQ(f->prompts.shown.size(), 1U);
            EXPECT_EQ(f->prompts.shown[0].text, GetText(9621));
            EXPECT_FALSE(f->prompts.shown[0].text.isEmpty());
            EXPECT_EQ(f->prompts.shown[0].icon, PromptIcon::Critical);
        } else {
            EXPECT_TRUE(f->prompts.shown.empty());
        }
        if (c.startCommands >= 0) {
            EXPECT_EQ(f->blocksEqual("DOWNLOAD_FW"), c.startCommands);
        }
    }
}

TEST_F(BootloaderDownloadTest, NoAdapterShowsErrorBoxOne) {
    hid.interfaces.clear();
    BootloaderDownload download(display, imageOf(59392));
    EXPECT_FALSE(download.Run());
    ASSERT_EQ(prompts.shown.size(), 1U);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("E1 - It wasn't found usb device"));
    EXPECT_EQ(prompts.shown[0].title, QStringLiteral("ERROR"));
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Critical);
    EXPECT_TRUE(trace().contains(QStringLiteral("ERRORE: Non trovato dispositivo usb")));
    EXPECT_TRUE(adapter.blocks.empty());
}

TEST_F(BootloaderDownloadTest, ImageThatCannotBeReadEndsWithTheErrorBox) {
    const FirmwareImage image = imageOf(59392);
    QFile::remove(image.Path);
    BootloaderDownload download(display, image);
    const test::TextsOpen texts;
    EXPECT_FALSE(download.Run());
    // The erased controller is left in its bootloader: that is told after the error box.
    ASSERT_EQ(prompts.shown.size(), 2U);
    // The box names the image file and why it was not read.
    const QString named = QStringLiteral("Error\n") + image.Path + QLatin1Char('\n');
    EXPECT_TRUE(prompts.shown[0].text.startsWith(named)) << prompts.shown[0].text.toStdString();
    EXPECT_GT(prompts.shown[0].text.size(), named.size());
    EXPECT_EQ(prompts.shown[1].text, GetText(9621));
    EXPECT_EQ(BarColor(display.Download), kBarRed);
    EXPECT_TRUE(device.pageBlocks.empty());
}

// An image file that became shorter than the length it was prepared with (cut by a full disk,
// or by another program in the temporary folder) is never made up with zeros in the flash: the
// upload stops at the first page the file cannot fill.
TEST_F(BootloaderDownloadTest, AnImageFileShorterThanItsLengthIsNeverPaddedIntoTheFlash) {
    const FirmwareImage image = imageOf(59392);
    ASSERT_TRUE(QFile::resize(image.Path, 40000));
    BootloaderDownload download(display, image);
    const test::TextsOpen texts;
    EXPECT_FALSE(download.Run()) << "a truncated image was uploaded as a success";
    EXPECT_EQ(device.pageBlocks.size(), 39U) << "only the pages the file fills are sent";
    EXPECT_EQ(BarColor(display.Download), kBarRed);
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().text, GetText(9621));
}

TEST_F(BootloaderDownloadTest, LastPageBeyondOneHundredPercentShowsOneHundred) {
    BootloaderDownload download(display, imageOf(59000));
    ASSERT_TRUE(download.Run());
    EXPECT_EQ(device.pageBlocks.size(), 59U);
    EXPECT_EQ(device.image(), imageBytes);
    EXPECT_EQ(display.Download.Bar->value(), 100);
}

TEST(LoaderDisplayTest, TimeTraceNumbersAndErrorBoxes) {
    LoaderDisplay display;
    QLabel time;
    display.Time = &time;
    Mostra_Tempo(display, 75);
    EXPECT_EQ(time.text(), QStringLiteral("01:15"));
    Mostra_Tempo(display, 3599);
    EXPECT_EQ(time.text(), QStringLiteral("59:59"));
    EXPECT_EQ(TraceNumber(1), QStringLiteral(" 1"));
    EXPECT_EQ(TraceNumber(-12), QStringLiteral("-12"));
    EXPECT_EQ(ErrorBoxText(9), QStringLiteral("E9 - File length invalid"));
    EXPECT_EQ(ErrorBoxText(3), QStringLiteral("E3 - You did not create the file .bin"));
    EXPECT_EQ(ErrorBoxText(42), QStringLiteral("E42 - General alarm"));

    QWidget window;
    LoaderBar bar{new QProgressBar(&window), new QLabel(&window)};
    display.Window = &window;
    window.setEnabled(false);
    Update_bar(display, 40, bar);
    EXPECT_NE(bar.Bar->value(), 40);  // a disabled window's bars stand still
    window.setEnabled(true);
    Update_bar(display, 140, bar);
    EXPECT_EQ(bar.Percent->text(), QStringLiteral("100 %"));
}

}  // namespace
}  // namespace pelm
