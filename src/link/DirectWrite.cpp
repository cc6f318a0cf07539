/*
 * Pushes a request to an open descriptor in one system call, for WriteRequest to try before it
 * falls back to Qt's buffered write.
 */
#include "link/DirectWrite.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace pelm {

qint64 WriteAtOnce(int descriptor, DescriptorKind kind, const QByteArray& bytes) {
    if (descriptor < 0 || bytes.isEmpty()) {
        return 0;
    }
    const auto size = static_cast<std::size_t>(bytes.size());
    ssize_t written = 0;
    // A signal that interrupts the call is retried; any other error ends the attempt.
    do {
        written = kind == DescriptorKind::Socket
                      ? ::send(descriptor, bytes.constData(), size, MSG_NOSIGNAL | MSG_DONTWAIT)
                      : ::write(descriptor, bytes.constData(), size);
    } while (written < 0 && errno == EINTR);
    // A failure returns -1, which is clamped to 0 so that WriteRequest hands the whole request to
    // Qt.
    return std::max<qint64>(written, 0);
}

}  // namespace pelm
