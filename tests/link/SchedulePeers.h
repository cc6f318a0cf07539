/*
 * The base peer counts each request and passes it to onRequest along with a Send. The Send posts
 * the bytes on a single-shot timer owned by a private QObject, so answers still pending when the
 * peer is destroyed never go out. The pty peer reads requests from the master side and writes
 * answers back there. The TCP peer answers either on the connection the request came on or, as a
 * bridge, on the latest connection. open or listen must succeed before any request can arrive.
 */
#pragma once
// Test peers on a pty and on 127.0.0.1 whose every answer the test schedules: send(bytes, afterMs).

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>

#include <unistd.h>

#include "sim/RawPty.h"

namespace pelm::test {

// A peer whose every answer the case schedules: send(bytes, afterMs).
class SchedulePeer {
  public:
    using Send = std::function<void(const QByteArray&, int)>;
    SchedulePeer() = default;
    virtual ~SchedulePeer() = default;
    SchedulePeer(const SchedulePeer&) = delete;
    SchedulePeer& operator=(const SchedulePeer&) = delete;

    // When empty, a request is only counted and never answered.
    std::function<void(const QByteArray& request, const Send& send)> onRequest;
    int requests = 0;

  protected:
    void handle(const QByteArray& request, const std::function<void(const QByteArray&)>& out) {
        ++requests;
        if (!onRequest) {
            return;
        }
        onRequest(request, [this, out](const QByteArray& bytes, int afterMs) {
            // Each call schedules its own timer, so one request can get several answers, each
            // after its own delay.
            QTimer::singleShot(afterMs, &context_, [out, bytes] { out(bytes); });
        });
    }

  private:
    QObject context_;
};

class SchedulePtyPeer : public SchedulePeer {
  public:
    [[nodiscard]] bool open() {
        // OpenRawPty returns an error text; any non-empty text means there is no pty, and open
        // returns false without making a notifier.
        if (!sim::OpenRawPty(pty_).isEmpty()) {
            return false;
        }
        notifier_ = std::make_unique<QSocketNotifier>(pty_.master, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
            char buffer[512];
            // One read of up to 512 bytes is treated as one request, so a request split over two
            // reads is handled as two.
            const ssize_t n = ::read(pty_.master, buffer, sizeof buffer);
            if (n > 0) {
                handle(QByteArray(buffer, n), [this](const QByteArray& bytes) {
                    static_cast<void>(::write(pty_.master, bytes.constData(),
                                              static_cast<std::size_t>(bytes.size())));
                });
            }
        });
        return true;
    }
    ~SchedulePtyPeer() override {
        notifier_.reset();
        for (const int fd : {pty_.master, pty_.slave}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    [[nodiscard]] QString device() const { return pty_.slavePath; }

  private:
    sim::RawPty pty_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

// bridge: every byte goes to the connection that stands when it is sent (a gateway to a line).
class ScheduleTcpPeer : public SchedulePeer {
  public:
    explicit ScheduleTcpPeer(bool bridge) {
        QObject::connect(&server_, &QTcpServer::newConnection, [this, bridge] {
            QTcpSocket* const connection = server_.nextPendingConnection();
            current_ = connection;
            QObject::connect(connection, &QTcpSocket::readyRead, [this, connection, bridge] {
                // The QPointer becomes null if the socket is deleted, so a late answer meant for a
                // closed connection is dropped.
                const QPointer<QTcpSocket> own(connection);
                handle(connection->readAll(), [this, own, bridge](const QByteArray& bytes) {
                    // current_ is replaced by every new connection, so a bridge sends a late
                    // answer to a reconnected client.
                    QTcpSocket* const to = bridge ? current_.data() : own.data();
                    if (to != nullptr) {
                        to->write(bytes);
                    }
                });
            });
        });
    }
    [[nodiscard]] bool listen() { return server_.listen(QHostAddress::LocalHost); }
    [[nodiscard]] quint16 port() const { return server_.serverPort(); }
    // True once a connection has come and its socket still exists; this says nothing about whether
    // it is still open.
    [[nodiscard]] bool connected() const { return current_ != nullptr; }

  private:
    QTcpServer server_;
    QPointer<QTcpSocket> current_;
};

}  // namespace pelm::test
