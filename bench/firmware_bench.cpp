// The firmware loader's own work: the CRC-32 of a published file, our Intel HEX reader on the
// largest firmware, and a whole bootloader download (59 pages) through the simulated adapter
// in virtual time, so that what is measured is the program's and the simulators' CPU time,
// not the protocol's fixed pauses.

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include "BenchApp.h"
#include "base/Clock.h"
#include "link/UsbDevice.h"
#include "link/UsbProtocol.h"
#include "sim/adapter/SimBootloader.h"
#include "sim/adapter/SimVu41.h"
#include "sim/adapter/SimVu41Hid.h"
#include "update/BootloaderDownload.h"
#include "update/Crc32.h"
#include "update/IntelHex.h"

namespace {

// bytes() makes pseudo-random data from a linear congruential generator with a fixed seed, so
// every run sees the same input. hexOf() turns that data into Intel HEX text, and InstantClock
// replaces the program's clock, so pauses advance a counter instead of sleeping. The CRC and
// HEX-reader benchmarks report bytes processed. The download benchmark builds a new simulated
// adapter, HID layer and bootloader in each pass and requires 59 pages to arrive.
QByteArray bytes(int n) {
    QByteArray a(n, '\0');
    uint32_t x = 7;
    for (int i = 0; i < n; ++i) {
        // Each step keeps 32 bits, and the char cast keeps bits 16 to 23 of the state.
        x = x * 1103515245U + 12345U;
        a[i] = static_cast<char>(x >> 16);
    }
    return a;
}

QByteArray hexOf(const QByteArray& image, uint32_t start) {
    QByteArray text;
    for (qsizetype i = 0; i < image.size(); i += 16) {
        const uint32_t address = start + static_cast<uint32_t>(i);
        // An extended linear address record comes first and again whenever the address reaches a
        // 64 KiB boundary; starting at 0x1800, offset 0xE800 reaches 0x10000 and emits upper
        // address 0x0001.
        if (i == 0 || (address & 0xFFFF) == 0) {
            // In Intel HEX terms this is the record header: byte count 2, address 0000, type 04.
            QByteArray ext("\x02\x00\x00\x04", 4);
            ext.append(static_cast<char>(address >> 24));
            ext.append(static_cast<char>(address >> 16));
            uint8_t sum = 0;
            for (char c : ext)
                sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(c));
            // The checksum is the two's complement of the byte sum, so all the bytes of a record,
            // checksum included, add to zero modulo 256.
            ext.append(static_cast<char>(-sum));
            text += ':' + ext.toHex().toUpper() + "\r\n";
        }
        QByteArray rec;
        const QByteArray data = image.mid(i, 16);
        // Only the last record can be shorter than 16 bytes: 519000 = 32437 × 16 + 8, so it
        // carries 8.
        rec.append(static_cast<char>(data.size()));
        rec.append(static_cast<char>(address >> 8));
        rec.append(static_cast<char>(address));
        // Record type 00 marks a data record.
        rec.append('\0');
        rec.append(data);
        uint8_t sum = 0;
        for (char c : rec)
            sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(c));
        rec.append(static_cast<char>(-sum));
        text += ':' + rec.toHex().toUpper() + "\r\n";
    }
    // This is the standard end-of-file record.
    return text + ":00000001FF\r\n";
}

// Virtual time: a pause returns at once.
class InstantClock final : public pelm::Clock {
  public:
    // Construction installs the object as the program's clock and destruction removes it. Copying
    // is deleted so that only one object ever unregisters.
    InstantClock() { pelm::setClock(this); }
    ~InstantClock() override { pelm::setClock(nullptr); }
    InstantClock(const InstantClock&) = delete;
    InstantClock& operator=(const InstantClock&) = delete;
    qint64 monotonicMs() const override { return now_; }
    QDateTime now() const override { return QDateTime::fromMSecsSinceEpoch(now_); }
    void sleepMs(qint64 ms) override { now_ += ms; }

  private:
    // Time starts at 1000 ms and moves forward only through sleepMs.
    qint64 now_ = 1000;
};

void Crc32OfTheLargestFirmwareFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fw.hex"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(hexOf(bytes(519000), 0x1800));
    f.close();
    for (auto _ : state) {
        // The file is read from disk in every pass, so reading time is part of the measurement.
        benchmark::DoNotOptimize(pelm::CRC32_File(path));
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(Crc32OfTheLargestFirmwareFile)->Unit(benchmark::kMillisecond);

void ReadHexOfTheLargestFirmware(benchmark::State& state) {
    QByteArray text = hexOf(bytes(519000), 0x1800);
    for (auto _ : state) {
        // A new buffer in each pass makes every read start at the beginning of the text.
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        const pelm::HexImage image = pelm::ReadIntelHex(buffer, pelm::kTarvChecksumAddress);
        benchmark::DoNotOptimize(image.Image.size());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(ReadHexOfTheLargestFirmware)->Unit(benchmark::kMillisecond);

void WholeDownloadThroughTheSimulatedAdapter(benchmark::State& state) {
    pelm::bench::App();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fw.bin"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes(59392));
    f.close();
    const pelm::FirmwareImage image{path, QStringLiteral("fw.bin"), 59392, QStringLiteral("59392")};
    InstantClock clock;
    for (auto _ : state) {
        // All three simulators are rebuilt in each pass. The HID layer and the bootloader take the
        // adapter and are declared after it, so they are destroyed first.
        pelm::sim::SimVu41 adapter;
        pelm::sim::SimVu41Hid hid(adapter);
        pelm::sim::SimBootloader device(adapter);
        // This global is set back before every download, and CloseUSB closes the link at the end
        // of each pass.
        pelm::UsbDeviceFound = false;
        pelm::BootloaderDownload download(pelm::LoaderDisplay{}, image);
        // A failed or short download stops the benchmark with an error rather than timing a
        // partial transfer.
        if (!download.Run() || device.pageBlocks.size() != 59) {
            state.SkipWithError("download failed");
            break;
        }
        pelm::CloseUSB();
    }
}
BENCHMARK(WholeDownloadThroughTheSimulatedAdapter)->Unit(benchmark::kMillisecond);

}  // namespace
