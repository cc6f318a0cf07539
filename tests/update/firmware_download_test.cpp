/*
 * Tests FirmwareDownload::run, which fetches a firmware file from a simulated server, checks its
 * length, CRC and embedded firmware checksum against a catalogue entry, and writes the target file
 * only when every check passes. The fixture seeds the target with "earlier" so each failure can be
 * shown to leave it untouched, and it records every progress report as percent, received and
 * total.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimer>

#include "support/TempDir.h"
#include "support/UpdateSeams.h"
#include "update/FirmwareDownload.h"
#include "update/FirmwarePublishing.h"

namespace pelm {
namespace {

class FirmwareDownloadTest : public test::UpdateServerFixture {
  protected:
    void SetUp() override {
        test::UpdateServerFixture::SetUp();
        release_.publishOn(server_);
        download_.setTimeoutMs(10000);  // ample on a loaded machine
        // Each report is stored so the tests can check how often it was called and with what
        // values.
        download_.setProgress([this](int percent, qint64 received, qint64 total) {
            progress_.push_back({percent, received, total});
        });
        // An earlier download of the same name, which a failed one must leave alone.
        QFile old(target());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier");
    }

    [[nodiscard]] QString target() const { return dir_.file(QStringLiteral("FW.hex")); }
    [[nodiscard]] QByteArray targetBytes() const {
        QFile f(target());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    DownloadOutcome fetch() {
        // The final 3 decides how the firmware checksum is checked: with 4, the same bytes fail
        // (see CrcComparedAsANumber).
        return download_.run(UpdateServerUrl(release_.path()), target(), release_.catalogueEntry(),
                             3);
    }

    struct Step {
        int percent;
        qint64 received;
        qint64 total;
    };
    test::PublishedFirmware release_;
    FirmwareDownload download_;
    test::TempDir dir_;
    std::vector<Step> progress_;
};

TEST_F(FirmwareDownloadTest, GoodFileReplacesTheTarget) {
    EXPECT_EQ(fetch(), DownloadOutcome::Ok);
    EXPECT_EQ(targetBytes(), release_.hex);
    ASSERT_FALSE(progress_.empty());
    EXPECT_EQ(progress_.back().percent, 100);
    // The last report covers the full file at 100%.
    EXPECT_EQ(progress_.back().received, release_.hex.size());
    // Only FW.hex remains in the folder, so a successful run leaves no other file behind.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"FW.hex"});
}

TEST_F(FirmwareDownloadTest, BadDownloadsLeaveTheTargetAsItWas) {
    QByteArray corrupt = release_.hex;
    // Swapping one digit character keeps the length but changes the CRC.
    corrupt[100] = corrupt[100] == '0' ? '1' : '0';
    // Same length and a CRC that matches, but another firmware checksum inside.
    test::PublishedFirmware other;
    // Same length, 59392, but different bytes at the checksum address; the entry's CRC is then set
    // to this file's CRC, so only the firmware checksum fails.
    other.hex = test::FirmwareHex(59392, kTarvChecksumAddress, QByteArray("\x01\x02\x03\x04", 4));
    const struct {
        const char* name;
        std::function<void(sim::UpdateServer&, FirmwareEntry&)> arrange;
        DownloadOutcome outcome;
        // Only the hanging-server case shortens the timeout, so that it ends in half a second.
        int timeoutMs = 10000;
    } cases[] = {
        {"short", [&](auto& s, auto&) { s.setDocument(release_.path(), release_.hex.left(5000)); },
         DownloadOutcome::WrongSize},
        {"longer than published",
         [&](auto& s, auto&) { s.setDocument(release_.path(), release_.hex + "\r\n"); },
         DownloadOutcome::WrongSize},
        {"one byte changed", [&](auto& s, auto&) { s.setDocument(release_.path(), corrupt); },
         DownloadOutcome::WrongChecksum},
        {"firmware checksum differs",
         [&](auto& s, auto& e) {
             s.setDocument(release_.path(), other.hex);
             e.Crc = other.catalogueEntry().Crc;
         },
         DownloadOutcome::WrongChecksum},
        {"error page", [&](auto& s, auto&) { s.setDocument(release_.path(), release_.hex, 404); },
         DownloadOutcome::Failed},
        {"broken off", [&](auto& s, auto&) { s.setCutAfter(release_.path(), 30000); },
         DownloadOutcome::Failed},
        {"server hangs", [&](auto& s, auto&) { s.setSilent(true); }, DownloadOutcome::TimedOut,
         500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::UpdateServer server;
        // A fresh server for each case, made the update server for this run, keeps one case's
        // documents and request log from affecting the next.
        ASSERT_TRUE(server.listen());
        CustomSettings.UpdateServer = server.baseAddress();
        release_.publishOn(server);
        FirmwareEntry entry = release_.catalogueEntry();
        c.arrange(server, entry);
        download_.setTimeoutMs(c.timeoutMs);
        EXPECT_EQ(download_.run(UpdateServerUrl(release_.path()), target(), entry, 3), c.outcome);
        EXPECT_EQ(targetBytes(), QByteArray("earlier"));
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"FW.hex"});
        // After any outcome the target still holds "earlier", no stray file is left, and the
        // download no longer reports that it is running.
        EXPECT_FALSE(download_.running());
    }
}

// The published size sets how much the download holds in memory: a size beyond the largest
// HEX file the loader reads (up to 2 GB in a catalogue) is no firmware and is never fetched.
TEST_F(FirmwareDownloadTest, ASizeBeyondAnyFirmwareFileIsRefusedWithoutAFetch) {
    const struct {
        qint32 size;
        DownloadOutcome outcome;
    } cases[] = {
        {2'000'000'000, DownloadOutcome::WrongSize},
        {16 * 1024 * 1024 + 1, DownloadOutcome::WrongSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        FirmwareEntry entry = release_.catalogueEntry();
        entry.Size = c.size;
        server_.clearRequests();
        EXPECT_EQ(download_.run(UpdateServerUrl(release_.path()), target(), entry, 3), c.outcome);
        // The refusal happens before any request is sent.
        EXPECT_FALSE(server_.requests().contains(release_.path()));
        EXPECT_EQ(targetBytes(), QByteArray("earlier"));
    }
}

TEST_F(FirmwareDownloadTest, CrcComparedAsANumber) {
    FirmwareEntry entry = release_.catalogueEntry();
    // A leading zero and lower-case letters, cut back to eight digits, still match, because the
    // CRC is compared as a number and not as text.
    entry.Crc = QStringLiteral("0") + entry.Crc.toLower();
    entry.Crc = entry.Crc.right(8);
    EXPECT_EQ(VerifyFirmwareBytes(release_.hex, entry, 3), DownloadOutcome::Ok);
    // Spaces around the decimal firmware checksum are ignored.
    entry.FwChecksum = QStringLiteral(" 305419896 ");
    EXPECT_EQ(VerifyFirmwareBytes(release_.hex, entry, 3), DownloadOutcome::Ok);
    EXPECT_EQ(VerifyFirmwareBytes(release_.hex, entry, 4), DownloadOutcome::WrongChecksum);
}

TEST_F(FirmwareDownloadTest, CancelEndsTheDownload) {
    server_.setSilent(true);
    download_.setTimeoutMs(60000);
    // run does not return until it finishes, yet the timer still fires during it, so the event
    // loop must keep running inside run for the cancel to get through.
    QTimer::singleShot(50, [this] { download_.cancel(); });
    EXPECT_EQ(fetch(), DownloadOutcome::Cancelled);
    EXPECT_EQ(targetBytes(), QByteArray("earlier"));
}

TEST_F(FirmwareDownloadTest, ProgressInChunksOfAKilobyte) {
    // A small file: one chunk of 1024 bytes and the rest.
    const QByteArray small(1500, 'x');
    server_.setDocument(QStringLiteral("/update/tarv/fw/small.hex"), small);
    FirmwareEntry entry = release_.catalogueEntry();
    entry.Size = 1500;
    EXPECT_EQ(download_.run(UpdateServerUrl(QStringLiteral("/update/tarv/fw/small.hex")), target(),
                            entry, 3),
              DownloadOutcome::WrongChecksum);
    ASSERT_EQ(progress_.size(), 2U);
    EXPECT_EQ(progress_[0].received, 1024);
    // 1024 · 100 / 1500 = 68.27, which is reported as 68.
    EXPECT_EQ(progress_[0].percent, 68);
    EXPECT_EQ(progress_[1].received, 1500);
    EXPECT_EQ(progress_[1].percent, 100);
    EXPECT_EQ(progress_[1].total, 1500);
}

}  // namespace
}  // namespace pelm
