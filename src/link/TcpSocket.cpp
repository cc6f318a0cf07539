#include "link/TcpSocket.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include "link/DirectWrite.h"
#include "link/LinkReply.h"

namespace pelm {
namespace {

constexpr qint64 kReadBufferBytes = 4096;

class QtTcpSocket final : public TcpSocket {
  public:
    QtTcpSocket() {
        // A peer that streams without end must not fill the memory: what waits unread beyond
        // this stays in the system's socket buffer, and the peer is held back.
        socket_.setReadBufferSize(kReadBufferBytes);
        connect(&socket_, &QTcpSocket::readyRead, this, &TcpSocket::readyRead);
        connect(&socket_, &QTcpSocket::errorOccurred, this, &TcpSocket::failed);
        // Small request frames go out at once.
        connect(&socket_, &QTcpSocket::connected, this, [this] {
            socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
            Q_EMIT connected();
        });
    }

    QAbstractSocket::SocketState state() const override { return socket_.state(); }

    void connectToHost(const QString& host, quint16 port) override {
        socket_.connectToHost(host, port);
    }

    void abort() override { socket_.abort(); }

    QByteArray readAll() override { return socket_.readAll(); }

    bool mayHaveInput() override {
        const qintptr descriptor = socket_.socketDescriptor();
        if (socket_.bytesAvailable() > 0 || descriptor < 0) {
            return true;
        }
        pollfd look{static_cast<int>(descriptor), POLLIN, 0};
        return ::poll(&look, 1, 0) != 0;
    }

    // Taken bytes leave the acknowledgement pending; set now, it goes at once. A setting that
    // lasts no longer than the next delayed acknowledgement, so it is set where it is needed (an
    // answer held for what may follow it), not on every read.
    void acknowledgeAtOnce() override {
        const qintptr descriptor = socket_.socketDescriptor();
        if (descriptor < 0) {
            return;
        }
        const int on = 1;
        static_cast<void>(
            ::setsockopt(static_cast<int>(descriptor), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on));
    }

    bool write(const QByteArray& bytes) override {
        const bool standing = socket_.state() == QAbstractSocket::ConnectedState;
        const auto descriptor = standing ? static_cast<int>(socket_.socketDescriptor()) : -1;
        return WriteRequest(socket_, descriptor, DescriptorKind::Socket, bytes);
    }

    QString localAddress() const override { return socket_.localAddress().toString(); }
    quint16 localPort() const override { return socket_.localPort(); }

  private:
    QTcpSocket socket_;
};

TcpSocket* installed = nullptr;

}  // namespace

TcpSocket& tcpSocket() {
    if (installed != nullptr) {
        return *installed;
    }
    // Made on first use, once the application object exists; it lives as long as the program.
    static auto* real = new QtTcpSocket;
    return *real;
}

void setTcpSocket(TcpSocket* replacement) {
    installed = replacement;
    // Another port carries nothing of the late replies the one before waited out.
    ForgetLinkState(LinkKind::Tcp);
}

}  // namespace pelm
