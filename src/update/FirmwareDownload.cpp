/*
 * Fetches one catalogue firmware file over HTTP and keeps it only when it matches the catalogue
 * entry. run() opens a QSaveFile on the target, starts a GET and waits in a local event loop. Each
 * readyRead goes to the take lambda, which restarts the idle timer, checks the status, appends
 * chunks both to an in-memory copy and to the save file, and reports progress. The loop ends when
 * the reply finishes or is aborted by the idle timer, an oversized body, a non-200 status or
 * cancel(), which reaches the reply through abort_ only while running_ is set. The flags then pick
 * an outcome, VerifyFirmwareBytes checks the bytes, and only an Ok outcome commits the file.
 */
#include "update/FirmwareDownload.h"

#include <QBuffer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

#include "base/DebugLog.h"
#include "base/LongFileWrite.h"
#include "base/NestedWait.h"
#include "base/NumberText.h"
#include "base/RegularFile.h"
#include "base/TextFile.h"
#include "update/Crc32.h"
#include "update/IntelHex.h"
#include "update/UpdateHttp.h"

namespace pelm {
namespace {

// Read size for each pass of the take loop. The size cap is tested after each chunk, so memory
// holds at most one chunk beyond entry.Size before the abort.
constexpr qint64 kChunk = 1024;
// The largest file the HEX reader takes (and far above any controller's firmware): a larger
// size in the catalogue is no firmware, and the download would hold it all in memory.
constexpr qint64 kLargestFirmwareFile = kMaxTextFileBytes;

// Compares the parsed values rather than the texts. If either text fails to parse, the result is
// false, so an unreadable catalogue value never matches.
bool sameChecksum(const QString& published, const QString& found) {
    const auto a = WholeNumber(published);
    const auto b = WholeNumber(found);
    return a && b && *a == *b;
}

}  // namespace

// Maps each outcome to the text id shown for it. Failed, and any value outside the enum, falls
// through to the last id.
int DownloadOutcomeText(DownloadOutcome outcome) {
    switch (outcome) {
        case DownloadOutcome::Ok:
            return 2556;
        case DownloadOutcome::WrongSize:
            return 2554;
        case DownloadOutcome::WrongChecksum:
            return 2555;
        case DownloadOutcome::TimedOut:
            return 2560;
        case DownloadOutcome::Cancelled:
            return 2561;
        case DownloadOutcome::Failed:
            break;
    }
    return 2562;
}

// The checks run cheapest first: the exact byte count, then the CRC-32 of the whole file against
// the entry's Crc text, then the firmware checksum that ReadIntelHex finds at the family's
// checksum address. A Crc text that ParseCrcText rejects counts as a wrong checksum, not as a
// failure.
DownloadOutcome VerifyFirmwareBytes(const QByteArray& bytes, const FirmwareEntry& entry,
                                    uint8_t familyCode) {
    if (bytes.size() != entry.Size) {
        return DownloadOutcome::WrongSize;
    }
    uint32_t published = 0;
    if (!ParseCrcText(entry.Crc, published) ||
        CRC32_Update(bytes, 0xFFFFFFFFU, true) != published) {
        return DownloadOutcome::WrongChecksum;
    }
    // The HEX reader takes a QIODevice, so the bytes already in memory are wrapped in a read-only
    // QBuffer instead of reading the file being written.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const HexImage hex = ReadIntelHex(buffer, ChecksumAddressOf(familyCode));
    // A file without a checksum record is refused here outright. The digits pass through
    // Inverti_Hex before they are compared with FwChecksum as numbers.
    if (!hex.Ok || hex.ChecksumDigits.isEmpty() ||
        !sameChecksum(entry.FwChecksum, Inverti_Hex(hex.ChecksumDigits, true))) {
        return DownloadOutcome::WrongChecksum;
    }
    return DownloadOutcome::Ok;
}

// Acts only while run() waits in its loop. cancelled_ is read after the loop, and aborting the
// reply makes it finish, so loop.exec() returns.
void FirmwareDownload::cancel() {
    if (!running_) {
        return;
    }
    cancelled_ = true;
    if (abort_) {
        abort_();
    }
}

DownloadOutcome FirmwareDownload::run(const QUrl& url, const QString& target,
                                      const FirmwareEntry& entry, uint8_t familyCode) {
    // A second run while one is active, a non-web URL or a size of zero or less is refused before
    // anything is opened, so the target is not touched.
    if (running_ || !IsWebAddress(url) || entry.Size <= 0) {
        return DownloadOutcome::Failed;
    }
    if (entry.Size > kLargestFirmwareFile) {
        WriteLog(QStringLiteral("[Scarica_File] ") + url.toString() +
                 QStringLiteral(": published size ") + QString::number(entry.Size) +
                 QStringLiteral(" beyond any firmware file, not fetched"));
        return DownloadOutcome::WrongSize;
    }
    // QSaveFile writes to a temporary file beside target and replaces target only on commit, so
    // every return without a commit leaves target as it was.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        WriteLog(QStringLiteral("[Scarica_File] cannot write ") + target);
        return DownloadOutcome::Failed;
    }
    // running_ is set only after the file opens, so a cancel() during the refusals above does
    // nothing.
    running_ = true;
    cancelled_ = false;
    // The window stays open while the file comes (its Cancel ends it): the program's end asked
    // meanwhile waits for the file, written whole or not at all, and then closes it.
    const LongFileWrite whole(target);
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // NoLessSafeRedirectPolicy follows redirects except from HTTPS to HTTP. AlwaysNetwork keeps a
    // cached copy from standing in for the server's file.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = manager.get(request);

    QByteArray bytes;
    bool timedOut = false;
    bool tooLong = false;
    bool badStatus = false;
    qint64 declared = -1;  // the length the server announced
    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(timeoutMs_);
    // Set before the wait so cancel() can abort the reply. It is cleared again before the reply is
    // deleted.
    abort_ = [reply] { reply->abort(); };

    // Runs on every readyRead and once more after the loop to drain what is left. Because the
    // timer restarts on each call, the time-out measures silence, not the length of the whole
    // transfer.
    const auto take = [&] {
        idle.start();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Any status other than 200 marks badStatus and aborts. A missing status attribute reads
        // as 0 and is refused the same way.
        if (status != 200) {
            badStatus = true;
            reply->abort();
            return;
        }
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        declared = length.isValid() ? length.toLongLong() : -1;
        // Progress is measured against the server's Content-Length when it sends one, otherwise
        // against the catalogue size. For example, 30720 of 61440 bytes gives 50.
        const qint64 total = declared > 0 ? declared : entry.Size;
        while (reply->bytesAvailable() > 0) {
            const QByteArray chunk = reply->read(kChunk);
            bytes += chunk;
            file.write(chunk);
            if (bytes.size() > entry.Size) {
                tooLong = true;
                reply->abort();
                return;
            }
            if (progress_) {
                // The percent is rounded half-even and capped at 100, because a Content-Length
                // smaller than the bytes received would otherwise give more than 100.
                progress_(static_cast<int>(
                              std::min<qint64>(RoundHalfEven(static_cast<double>(bytes.size()) *
                                                             100.0 / static_cast<double>(total)),
                                               100)),
                          bytes.size(), total);
            }
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, take);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    // Started before the wait, so a server that never answers ends as TimedOut.
    idle.start();
    // A reply that has already finished will not emit finished again, so the loop is entered only
    // when the reply has not finished.
    if (!reply->isFinished()) {
        const NestedWait wait(WaitKind::Work);
        loop.exec();
    }
    // Data still buffered when the reply finished is read by one last take(), but only after a
    // clean end.
    if (!badStatus && !tooLong && !timedOut && !cancelled_ &&
        reply->error() == QNetworkReply::NoError) {
        take();
    }
    // Nothing may touch the reply once it is gone, not even a late idle shot.
    idle.stop();
    QObject::disconnect(&idle, nullptr, nullptr, nullptr);
    abort_ = nullptr;
    running_ = false;
    // The error is copied before the reply is deleted. Nothing reads the reply after the delete.
    const QNetworkReply::NetworkError error = reply->error();
    delete reply;

    DownloadOutcome outcome = DownloadOutcome::Ok;
    // Cancel is checked first because cancelling aborts the reply, which would otherwise read as a
    // network failure. A time-out and an oversized body come next for the same reason.
    if (cancelled_) {
        outcome = DownloadOutcome::Cancelled;
    } else if (timedOut) {
        outcome = DownloadOutcome::TimedOut;
    } else if (tooLong) {
        outcome = DownloadOutcome::WrongSize;
    } else if (badStatus || error != QNetworkReply::NoError ||
               (declared >= 0 && bytes.size() < declared)) {
        // An error page, a network failure or a transfer broken off.
        outcome = DownloadOutcome::Failed;
    } else {
        // Only a complete, error-free 200 body reaches verification.
        outcome = VerifyFirmwareBytes(bytes, entry, familyCode);
    }
    // A verified file whose commit fails is reported as Failed. The log line carries the outcome's
    // text id, not its text.
    if (outcome != DownloadOutcome::Ok || !commitWhole(file)) {
        file.cancelWriting();
        WriteLog(QStringLiteral("[Scarica_File] ") + url.toString() + QStringLiteral(": text ") +
                 QString::number(DownloadOutcomeText(outcome)));
        return outcome == DownloadOutcome::Ok ? DownloadOutcome::Failed : outcome;
    }
    return DownloadOutcome::Ok;
}

}  // namespace pelm
