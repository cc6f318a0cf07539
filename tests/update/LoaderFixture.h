#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QWidget>

#include "link/UsbDevice.h"
#include "link/UsbProtocol.h"
#include "sim/adapter/SimBootloader.h"
#include "sim/adapter/SimVu41.h"
#include "sim/adapter/SimVu41Hid.h"
#include "support/FakeClock.h"
#include "support/RecordingPrompts.h"
#include "support/TempDir.h"
#include "texts/Texts.h"
#include "update/FirmwareImage.h"
#include "update/HexFiles.h"
#include "update/LoaderDisplay.h"

namespace pelm::test {

// A Tarv controller running its firmware behind the simulated adapter, the loader's bars and
// trace, and virtual time.
class LoaderBench {
  public:
    LoaderBench() {
        resetUsbModule();
        for (LoaderBar* bar :
             {&display.Adapter, &display.Connection, &display.Erase, &display.Download}) {
            bar->Bar = new QProgressBar(&window);
            bar->Percent = new QLabel(&window);
        }
        display.Window = &window;
        display.Time = new QLabel(&window);
        display.Trace = new QPlainTextEdit(&window);
        display.Banner = new QLabel(&window);
    }
    ~LoaderBench() {
        CloseUSB();
        resetUsbModule();
    }

    static void resetUsbModule() {
        UsbSeq = 0;
        UsbExpectedSeq = 0;
        UsbDeviceFound = false;
        UsbAdapterStatus = {};
        UsbReplyBuf.fill(0);
        UsbInReport.fill(0);
    }

    // A raw image file of n bytes, as the preparation leaves it.
    FirmwareImage imageOf(int n, const QString& name = QStringLiteral("fw.bin")) {
        imageBytes = FirmwareBytes(n);
        const QString path = dir.file(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(imageBytes);
        return {path, name, n, QString::number(n)};
    }

    [[nodiscard]] QStringList trace() const {
        return display.Trace->toPlainText().split(QLatin1Char('\n'));
    }

    // Blocks the adapter passed on whose bytes equal text.
    [[nodiscard]] int blocksEqual(const QByteArray& text) const {
        return static_cast<int>(std::count(adapter.blocks.begin(), adapter.blocks.end(), text));
    }

    FakeClock clock;
    RecordingPrompts prompts;
    TempDir dir;
    sim::SimVu41 adapter;
    sim::SimVu41Hid hid{adapter};
    sim::SimBootloader device{adapter};
    QWidget window;
    LoaderDisplay display;
    QByteArray imageBytes;
};

class LoaderFixture : public ::testing::Test, public LoaderBench {};

// The shipped texts, in English, for the life of the object.
class TextsOpen {
  public:
    TextsOpen() {
        SetLanguage(QStringLiteral("ENG"));
        EXPECT_TRUE(OpenTextDatabaseIn(QStringLiteral(PELM_DATA_BUILD_DIR)));
    }
    ~TextsOpen() { CloseTextDatabase(); }
    TextsOpen(const TextsOpen&) = delete;
    TextsOpen& operator=(const TextsOpen&) = delete;
};

}  // namespace pelm::test
