#pragma once

// Peers on 127.0.0.1 and on a pty that answer each request on a schedule: after a delay, late
// (after the link's time-out), and with copies of a reply after it. Raw RTU frames carry no
// transaction id, so nothing but timing tells one reply from another.
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

#include <unistd.h>

#include "link/LinkBuffers.h"
#include "link/LinkReply.h"
#include "link/SerialPort.h"
#include "link/TcpLink.h"
#include "sim/RawPty.h"
#include "state/LinkSettings.h"

namespace pelm::test {

// The device link's records fresh for a test against these peers, and left so when it goes: the
// ports closed, and what the link learnt of its peers (their pace, a gap they earned) forgotten.
class FreshLinks {
  public:
    FreshLinks() {
        LinkSettings = LinkSettingsRecord{};
        AsciiMode = false;
    }
    ~FreshLinks() {
        serialPort().close();
        static_cast<void>(Close_TCP());
        LinkSettings = LinkSettingsRecord{};
        ForgetLinkState(LinkKind::Serial);
        ForgetLinkState(LinkKind::Tcp);
    }
    FreshLinks(const FreshLinks&) = delete;
    FreshLinks& operator=(const FreshLinks&) = delete;
};

// One reply per request, each after its delay, and a copy of it copyAfterMs after it (none when
// negative): the replies pushed, in order, then what respond makes of the request; the
// requests it saw. A reply kept for the next request goes out the moment that request comes, as
// one later than its own request's time-out and the quiet gap after it would, whatever the
// machine's load does to the link's timers. So does a copy sent at the next request: the reply
// goes after its delay, and once more the moment the next request comes, before that request's
// own reply; a copy on a timer of its own may come before the next request or after its hold, as
// the machine's load moves the link's steps.
class LatePeer {
  public:
    struct Reply {
        int delayMs;
        QByteArray bytes;
        int copyAfterMs = -1;
        bool keptForNextRequest = false;
        bool copyAtNextRequest = false;
    };

    LatePeer() = default;
    virtual ~LatePeer() = default;
    LatePeer(const LatePeer&) = delete;
    LatePeer& operator=(const LatePeer&) = delete;

    void push(Reply reply) { replies_.push_back(std::move(reply)); }
    int requests = 0;
    // The reply to the request (its frame), counted from 1, once no reply pushed is left.
    std::function<Reply(const QByteArray& request, int count)> respond;

  protected:
    // A request came: its reply goes out after its delay, its copy after that.
    void onRequest(const QByteArray& request, const std::function<void(const QByteArray&)>& send) {
        ++requests;
        if (!kept_.isEmpty()) {
            send(kept_);
            kept_.clear();
        }
        if (replies_.empty() && !respond) {
            return;
        }
        Reply reply = replies_.empty() ? respond(request, requests) : std::move(replies_.front());
        if (!replies_.empty()) {
            replies_.pop_front();
        }
        if (reply.keptForNextRequest) {
            kept_ = reply.bytes;
            return;
        }
        if (reply.copyAtNextRequest) {
            kept_ = reply.bytes;
        }
        QTimer::singleShot(reply.delayMs, &context_, [this, send, reply] {
            send(reply.bytes);
            if (reply.copyAfterMs >= 0) {
                QTimer::singleShot(reply.copyAfterMs, &context_,
                                   [send, bytes = reply.bytes] { send(bytes); });
            }
        });
    }

  private:
    std::deque<Reply> replies_;
    // What goes out the moment the next request comes: a late reply, or a copy.
    QByteArray kept_;
    QObject context_;
};

class LatePtyPeer : public LatePeer {
  public:
    [[nodiscard]] bool open() {
        if (!sim::OpenRawPty(pty_).isEmpty()) {
            return false;
        }
        notifier_ = std::make_unique<QSocketNotifier>(pty_.master, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
            char buffer[512];
            // The requests are 8 bytes each and come one at a time; any read is one request.
            const ssize_t n = ::read(pty_.master, buffer, sizeof buffer);
            if (n > 0) {
                onRequest(QByteArray(buffer, n), [this](const QByteArray& bytes) {
                    static_cast<void>(::write(pty_.master, bytes.constData(),
                                              static_cast<std::size_t>(bytes.size())));
                });
            }
        });
        return true;
    }
    ~LatePtyPeer() override {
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

// A reply goes back on the connection its request came on, if it still stands; a bridge to a
// controller's line (the Wi-Fi adapter, a gateway) passes it to whichever connection stands
// when it comes, and so keeps a late reply for the connection made anew.
class LateTcpPeer : public LatePeer {
  public:
    explicit LateTcpPeer(bool bridge = false) {
        QObject::connect(&server_, &QTcpServer::newConnection, [this, bridge] {
            QTcpSocket* const connection = server_.nextPendingConnection();
            current_ = connection;
            ++connections;
            QObject::connect(connection, &QTcpSocket::readyRead, [this, connection, bridge] {
                const QPointer<QTcpSocket> own(connection);
                onRequest(connection->readAll(), [this, own, bridge](const QByteArray& bytes) {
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
    [[nodiscard]] bool connected() const { return current_ != nullptr; }
    int connections = 0;

  private:
    QTcpServer server_;
    QPointer<QTcpSocket> current_;
};

}  // namespace pelm::test
