#pragma once

#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>

#include "update/FirmwareCatalogue.h"

namespace pelm {

enum class DownloadOutcome { Ok, Failed, WrongSize, WrongChecksum, TimedOut, Cancelled };

// The text id that reports an outcome on the Internet tab.
[[nodiscard]] int DownloadOutcomeText(DownloadOutcome outcome);

// Downloads a firmware file of the catalogue into target. The bytes go to a temporary file
// beside the target, which replaces the target only when the server answered 200, the length
// is the entry's size, the CRC-32 is the entry's (compared as numbers) and the firmware
// checksum inside the HEX file is the entry's; otherwise the target stays as it was. Window
// events keep running; the wait ends when no byte came for the time-out, or at cancel(). An
// entry whose size is beyond the largest HEX file the loader reads is refused as a wrong size
// without a fetch.
class FirmwareDownload {
  public:
    static constexpr int kDefaultTimeoutMs = 30000;

    // percent (0 to 100), bytes received, bytes expected.
    using Progress = std::function<void(int percent, qint64 received, qint64 total)>;

    FirmwareDownload() = default;
    FirmwareDownload(const FirmwareDownload&) = delete;
    FirmwareDownload& operator=(const FirmwareDownload&) = delete;

    void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    void setProgress(Progress progress) { progress_ = std::move(progress); }

    [[nodiscard]] DownloadOutcome run(const QUrl& url, const QString& target,
                                      const FirmwareEntry& entry, uint8_t familyCode);

    // Ends a running download (the window's Cancel); nothing once it ended.
    void cancel();
    [[nodiscard]] bool running() const { return running_; }

  private:
    int timeoutMs_ = kDefaultTimeoutMs;
    Progress progress_;
    bool running_ = false;
    bool cancelled_ = false;
    std::function<void()> abort_;
};

// The downloaded bytes against the catalogue entry: size, CRC-32 and firmware checksum.
[[nodiscard]] DownloadOutcome VerifyFirmwareBytes(const QByteArray& bytes,
                                                  const FirmwareEntry& entry, uint8_t familyCode);

}  // namespace pelm
