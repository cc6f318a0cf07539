#pragma once

#include <QByteArray>

namespace pelm {

enum class DescriptorKind { Socket, Device };

// Writes what the open descriptor takes at once, without blocking and, on a socket, without
// SIGPIPE. Answers how many bytes went: 0 when none did, for an invalid descriptor or an error.
[[nodiscard]] qint64 WriteAtOnce(int descriptor, DescriptorKind kind, const QByteArray& bytes);

// Sends a request on a Qt device (a TCP socket, a serial port) whose descriptor is given (-1
// when it has none): straight to the descriptor when nothing of Qt's waits to go before it, and
// the rest (a full buffer, an error) through Qt's buffered write, which reports errors as it
// always does. Qt's buffered write arms a write notifier for every request and disarms it again,
// two wake-ups of the event loop that do no work. False when Qt refused the rest.
template <typename Device>
[[nodiscard]] bool WriteRequest(Device& device, int descriptor, DescriptorKind kind,
                                const QByteArray& bytes) {
    const qint64 sent = device.bytesToWrite() > 0 ? 0 : WriteAtOnce(descriptor, kind, bytes);
    if (sent == bytes.size()) {
        return true;
    }
    const QByteArray rest = bytes.mid(sent);
    if (device.write(rest) != rest.size()) {
        return false;
    }
    // Hand the bytes to the system now rather than on the next event round.
    device.flush();
    return true;
}

}  // namespace pelm
