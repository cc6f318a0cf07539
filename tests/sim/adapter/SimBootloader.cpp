/*
 * Acts as a controller's firmware and bootloader behind the simulated adapter, as a state machine
 * fed the blocks that the adapter passes its handler. The stages move from Running through
 * Bootloader and Started to Erasing. Each stage checks a block's shape and answers with an ack, a
 * NAK byte, an echo or nothing, as its public knobs decide, while counters record what arrived. An
 * unanswered block makes the handler sleep the caller's time-out on the clock, so the sender's
 * wait costs clock time.
 */
#include "sim/adapter/SimBootloader.h"

#include "base/Clock.h"
#include "link/Crc16.h"

namespace pelm::sim {
namespace {

const QByteArray kAck(1, '\x06');

// 8-bit sum that wraps: 0xFF + 0x02 gives 0x01.
uint8_t sum(const QByteArray& a, int n) {
    uint8_t s = 0;
    for (int i = 0; i < n; ++i) {
        s = static_cast<uint8_t>(s + static_cast<uint8_t>(a[i]));
    }
    return s;
}

uint8_t at(const QByteArray& a, int i) {
    return static_cast<uint8_t>(a[i]);
}

}  // namespace

SimBootloader::SimBootloader(SimVu41& adapter, bool running) : adapter_(adapter) {
    adapter_.setHandler([this](const QByteArray& block, int timeoutMs) {
        std::optional<QByteArray> answer = onBlock(block, timeoutMs);
        if (!answer) {
            clock().sleepMs(timeoutMs);
        }
        return answer;
    });
    setRunning(running);
}

void SimBootloader::setRunning(bool running) {
    stage_ = running ? Stage::Running : Stage::Bootloader;
    // A running controller leaves the adapter in mode 2 after a reset, one in its bootloader in
    // mode 0; the current mode is set to match at once.
    adapter_.modeAfterReset = running ? 2 : 0;
    adapter_.mode = adapter_.modeAfterReset;
}

QByteArray SimBootloader::image() const {
    // A length text that is not a number gives 0, and so an empty image.
    return received.left(lengthText.toInt());
}

std::optional<QByteArray> SimBootloader::onBlock(const QByteArray& block, int /*timeoutMs*/) {
    switch (stage_) {
        case Stage::Running:
            return onRunning(block);
        case Stage::Bootloader:
            if (block == "READY") {
                // Every READY is counted. Only the first readyAcks of them are acknowledged, and
                // later ones go unanswered.
                return ++readyCount <= readyAcks ? std::optional(kAck) : std::nullopt;
            }
            if (block == "DOWNLOAD_FW" && ackStart) {
                stage_ = Stage::Started;
                return kAck;
            }
            return std::nullopt;
        case Stage::Started:
            return onName(block);
        case Stage::Erasing:
            return onPage(block);
    }
    return std::nullopt;
}

std::optional<QByteArray> SimBootloader::onRunning(const QByteArray& block) {
    // Must be an 8-byte write frame to address 1 with function 6 and a matching CRC over all 8
    // bytes.
    if (block.size() != 8 || at(block, 0) != 0x01 || at(block, 1) != 0x06 ||
        !CrcMatches(8, reinterpret_cast<const quint8*>(block.constData()))) {
        return std::nullopt;
    }
    const uint16_t reg = static_cast<uint16_t>(at(block, 2) << 8 | at(block, 3));
    const uint16_t key = static_cast<uint16_t>(at(block, 4) << 8 | at(block, 5));
    if (reg != kEntryRegister || key != kEntryKey) {
        return std::nullopt;
    }
    ++entryRequests;
    // The stage changes even when echoEntry keeps the answer back.
    stage_ = Stage::Bootloader;
    if (statusLengthAfterEntry >= 0) {
        adapter_.statusLength = statusLengthAfterEntry;
    }
    if (!echoEntry) {
        return std::nullopt;
    }
    QByteArray echo = block;
    echo[1] = static_cast<char>(echoFunction);
    return echo;
}

std::optional<QByteArray> SimBootloader::onName(const QByteArray& block) {
    // The block must be 134 bytes: 01 00 FF, then 129 field bytes, with the sum of the first 132
    // bytes at byte 132. On a NAK the stage stays Started, so a resent name is checked again.
    if (block.size() != 134 || at(block, 0) != 0x01 || at(block, 1) != 0 || at(block, 2) != 0xFF ||
        at(block, 132) != sum(block, 132)) {
        return QByteArray(1, static_cast<char>(kNak));
    }
    nameMessage = block;
    const QByteArray fields = block.mid(3, 129);
    const qsizetype nul = fields.indexOf('\0');
    fileName = QString::fromLatin1(fields.left(nul));
    // The file name runs to the first NUL, and the length text runs from there to the next NUL.
    lengthText = QString::fromLatin1(fields.mid(nul + 1).split('\0').first());
    if (!nameReply) {
        return std::nullopt;
    }
    // Only a reply exactly equal to the ack starts the erase; any other reply keeps the stage at
    // Started.
    if (*nameReply == kAck) {
        stage_ = Stage::Erasing;
        nextBlock_ = 1;
        erasedAtMs_ = clock().monotonicMs() + kEraseMs;
    }
    return *nameReply;
}

std::optional<QByteArray> SimBootloader::onPage(const QByteArray& block) {
    // Pages sent before the erase deadline are counted and left unanswered.
    if (clock().monotonicMs() < erasedAtMs_) {
        ++earlyPages;
        return std::nullopt;
    }
    const auto page = static_cast<int>(pageBlocks.size());
    // Three header bytes, 1024 data bytes and the sum of the first 1027 bytes at byte 1027. The
    // complement of block 1 is 0xFE. nextBlock_ is a uint8_t, so after block 255 it expects 0.
    if (block.size() != 1029 || at(block, 0) != 0x02 || at(block, 1) != nextBlock_ ||
        at(block, 2) != static_cast<uint8_t>(nextBlock_ ^ 0xFF) ||
        at(block, 1027) != sum(block, 1027)) {
        ++badPages;
        return QByteArray(1, static_cast<char>(kNak));
    }
    if (page == nakPage) {
        // Neither the page count nor nextBlock_ moves here, so every resend of this page gets the
        // same reply.
        return pageReply;
    }
    pageBlocks.push_back(nextBlock_);
    received.append(block.mid(3, 1024));
    ++nextBlock_;
    return kAck;
}

}  // namespace pelm::sim
