/*
 * Implements HidDevice over a local socket that carries reports as fixed-size blocks. enumerate
 * lists the configured path as the adapter while that path exists. open keeps a socket only once
 * it connects within kConnectWaitMs. read waits on the socket's signals until a whole report is
 * buffered.
 */
#include "link/HidSocketDevice.h"

#include <QFileInfo>
#include <QLocalSocket>

#include "base/SignalWait.h"
#include "link/UsbDevice.h"

namespace pelm {
namespace {

constexpr int kConnectWaitMs = 1000;

}  // namespace

HidSocketDevice::HidSocketDevice(QString socketPath) : socketPath_(std::move(socketPath)) {}

HidSocketDevice::~HidSocketDevice() {
    close();
}

std::vector<HidDeviceInfo> HidSocketDevice::enumerate() {
    if (!QFileInfo::exists(socketPath_)) {
        return {};
    }
    return {{socketPath_, kAdapterVendorId, kAdapterProductId, {}}};
}

bool HidSocketDevice::open(const QString& path) {
    close();
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(path);
    // On failure the new socket is destroyed, and any earlier one was already closed, so nothing
    // is left open.
    if (!socket->waitForConnected(kConnectWaitMs)) {
        return false;
    }
    socket_ = std::move(socket);
    return true;
}

void HidSocketDevice::close() {
    if (!socket_) {
        return;
    }
    socket_->abort();
    socket_.reset();
}

bool HidSocketDevice::isOpen() const {
    return socket_ && socket_->state() == QLocalSocket::ConnectedState;
}

int HidSocketDevice::write(const uint8_t* data, std::size_t size) {
    if (!isOpen()) {
        return -1;
    }
    const qint64 written =
        socket_->write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    socket_->flush();
    return static_cast<int>(written);
}

int HidSocketDevice::read(uint8_t* data, std::size_t size, int timeoutMs) {
    if (!isOpen()) {
        return -1;
    }
    const auto wanted = static_cast<qint64>(size);
    // A read wants a full report. The wait ends early when data arrives or the peer disconnects,
    // and a partial block stays buffered for the next call.
    if (socket_->bytesAvailable() < wanted) {
        SignalWait wait;
        wait.wakeOn(socket_.get(), &QLocalSocket::readyRead);
        wait.wakeOn(socket_.get(), &QLocalSocket::disconnected);
        wait.sleep(timeoutMs);
    }
    // Checked again because socket_ may be gone after the wait.
    if (!socket_) {
        return -1;
    }
    if (socket_->bytesAvailable() >= wanted) {
        return static_cast<int>(socket_->read(reinterpret_cast<char*>(data), wanted));
    }
    // Too few bytes after the wait gives 0 while the socket is still connected, and -1 once the
    // connection is lost.
    return isOpen() ? 0 : -1;
}

}  // namespace pelm
