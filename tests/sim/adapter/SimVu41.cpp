/*
 * Simulates the adapter's 64-byte report protocol. receive checks each output report's header
 * (0x01, count, kind, sequence) and builds a block from one kind-0 report or a run of kind-1
 * reports; a kind-2 report carries a five-byte command. onBlock passes each block to the handler,
 * and queueReply splits the answer into 60-byte input reports tagged 0x07 that echo the request's
 * sequence. The first part is queued at once; after that, each kind-0 report with count 0 releases
 * the next part from remaining_. takeInput hands the queued reports out in order, and the reset
 * command clears the same partial_, remaining_ and input_ state.
 */
#include "sim/adapter/SimVu41.h"

#include <algorithm>

#include "base/Clock.h"
#include "sim/SimEngine.h"

namespace pelm::sim {
namespace {

// Payload bytes per 64-byte report; four header bytes (report id, count, kind, sequence) come
// before it.
constexpr int kData = 60;

void putBigEndian(QByteArray& out, uint32_t value) {
    out.append(static_cast<char>(value >> 24));
    out.append(static_cast<char>(value >> 16));
    out.append(static_cast<char>(value >> 8));
    out.append(static_cast<char>(value));
}

uint32_t bigEndian(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

SimVu41::SimVu41(BlockHandler handler) : handler_(std::move(handler)) {}

void SimVu41::receive(const uint8_t* data, std::size_t size) {
    // Reports shorter than 64 bytes or not tagged 0x01 are dropped without any reply.
    if (size < 64 || data[0] != 0x01) {
        return;
    }
    const uint8_t count = data[1];
    const uint8_t kind = data[2];
    const uint8_t seq = data[3];
    const uint8_t* payload = data + 4;
    switch (kind) {
        case 0:
            // Count zero with reply bytes still pending asks for the next part; with nothing
            // pending it falls through and becomes an empty block.
            if (count == 0 && !remaining_.isEmpty()) {
                ++nextPartRequests;
                queueNextPart(seq);
                return;
            }
            if (count <= kData) {
                onBlock(QByteArray(reinterpret_cast<const char*>(payload), count), seq);
            }
            return;
        case 1:
            // A count above 60 abandons the block under way and sends no reply.
            if (count > kData) {
                partial_.clear();
                return;
            }
            // Count zero marks a full middle part of 60 bytes, and a nonzero count ends the block:
            // 60 bytes with count 0, then 10 bytes with count 10, gives a 70-byte block.
            partial_.append(reinterpret_cast<const char*>(payload), count == 0 ? kData : count);
            if (count != 0) {
                const QByteArray block = partial_;
                partial_.clear();
                onBlock(block, seq);
            }
            return;
        case 2:
            // Only a count of exactly 5 (command number plus four argument bytes) is taken; other
            // counts are ignored.
            if (count == 5) {
                onCommand(payload, seq);
            }
            return;
        default:
            return;
    }
}

std::optional<SimVu41::Report> SimVu41::takeInput() {
    if (input_.empty()) {
        return std::nullopt;
    }
    Report r = input_.front();
    input_.pop_front();
    return r;
}

void SimVu41::onBlock(const QByteArray& block, uint8_t seq) {
    blocks.push_back(block);
    // A new block discards any parts of the previous reply that were never asked for.
    remaining_.clear();
    std::optional<QByteArray> answer;
    if (handler_) {
        answer = handler_(block, static_cast<int>(timeoutMs));
    }
    // An instrument that stays silent gives an empty reply once the time-out ran out.
    queueReply(answer.value_or(QByteArray()), seq);
}

void SimVu41::onCommand(const uint8_t* args, uint8_t seq) {
    commands.push_back({args[0], args[1], args[2], args[3], args[4]});
    switch (args[0]) {
        case 2:
            mode = args[1];
            modeArg = args[1];
            break;
        case 3:
            // The four argument bytes are read big-endian, so 00 00 07 D0 sets 2000 ms.
            timeoutMs = bigEndian(args + 1);
            break;
        case 4:
            param4 = bigEndian(args + 1);
            break;
        case 6:
            ++resets;
            mode = modeAfterReset;
            partial_.clear();
            remaining_.clear();
            input_.clear();
            break;
        case 7: {
            QByteArray status;
            status.append(static_cast<char>(mode));
            // Time-out and param4 are reported times 8, big-endian. The full status is 1+4+4+1+1+1
            // = 12 bytes; statusLength cuts it shorter, and a negative length is clamped to zero.
            putBigEndian(status, timeoutMs * 8);
            putBigEndian(status, param4 * 8);
            status.append(static_cast<char>(modeArg));
            status.append(static_cast<char>(swRev));
            status.append(static_cast<char>(hwRev));
            queueReply(status.left(std::max(statusLength, 0)), seq);
            break;
        }
        default:
            break;
    }
}

void SimVu41::queueReply(const QByteArray& data, uint8_t seq) {
    remaining_ = data;
    queueNextPart(seq);
}

void SimVu41::queueNextPart(uint8_t seq) {
    // With answering off, the pending reply is thrown away, so no later next-part request can
    // release it.
    if (!answering) {
        remaining_.clear();
        return;
    }
    Report r{};
    r[0] = 0x07;
    r[3] = seq;
    // With 130 bytes pending, the parts are 60 (count 0, kind 1), 60 (count 0, kind 1), then 10
    // (count 10, kind 0). An empty reply still gives one report with count 0 and kind 0.
    const bool last = remaining_.size() <= kData;
    const auto n = static_cast<int>(std::min<qsizetype>(remaining_.size(), kData));
    r[1] = last ? static_cast<uint8_t>(n) : 0;
    r[2] = last ? 0 : 1;
    std::copy_n(remaining_.constData(), n, reinterpret_cast<char*>(r.data() + 4));
    remaining_.remove(0, n);
    input_.push_back(r);
}

SimVu41::BlockHandler controllersBehind(SimEngine& engine) {
    // The lambda holds engine by reference, so the engine must outlive the handler. An empty
    // engine reply counts as silence: the clock sleeps the whole time-out before nullopt is
    // returned.
    return [&engine](const QByteArray& block, int timeoutMs) -> std::optional<QByteArray> {
        QByteArray answer = engine.reply(block);
        if (answer.isEmpty()) {
            clock().sleepMs(timeoutMs);
            return std::nullopt;
        }
        return answer;
    };
}

}  // namespace pelm::sim
