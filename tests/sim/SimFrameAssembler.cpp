/*
 * Splits a stream of request bytes into frames. feed appends to the buffer and takes complete
 * frames off its front for as long as frameLength can measure them. flush hands back the
 * remainder. frameLength looks at the ':' start byte for ASCII, or otherwise at the RTU function
 * byte at index 1.
 */
#include "sim/SimFrameAssembler.h"

namespace pelm::sim {

namespace {

constexpr int kMaxAsciiFrame = 513;  // ':' + 255 bytes as hex pairs + CR LF

}  // namespace

int SimFrameAssembler::frameLength() const {
    if (buffer_.startsWith(':')) {
        const qsizetype lf = buffer_.indexOf('\n');
        if (lf >= 0) {
            return static_cast<int>(lf + 1);
        }
        // No LF yet: past the largest ASCII frame only the gap can end it (0); otherwise keep
        // waiting (-1).
        return buffer_.size() > kMaxAsciiFrame ? 0 : -1;
    }
    if (buffer_.size() < 2) {
        return -1;
    }
    switch (static_cast<quint8>(buffer_[1])) {
        case 3:
        case 4:
        case 6:
            return 8;
        case 7:
        case 17:
            return 4;
        case 16:
            // Byte 6 is the byte count, so the frame is 7 header bytes, then the data, then 2 CRC
            // bytes; example: count 4 makes 13 bytes.
            return buffer_.size() < 7 ? -1 : 9 + static_cast<quint8>(buffer_[6]);
        default:
            return 0;
    }
}

QList<QByteArray> SimFrameAssembler::feed(const QByteArray& bytes) {
    buffer_ += bytes;
    QList<QByteArray> frames;
    for (;;) {
        const int n = frameLength();
        // On 0 the loop stops too, so that frame and anything after it stay buffered until flush.
        if (n <= 0 || buffer_.size() < n) {
            return frames;
        }
        frames.append(buffer_.left(n));
        buffer_.remove(0, n);
    }
}

QByteArray SimFrameAssembler::flush() {
    QByteArray rest = buffer_;
    buffer_.clear();
    return rest;
}

}  // namespace pelm::sim
