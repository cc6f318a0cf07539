// What comes from a TCP peer while the link is idle, taken in by no round of events: bytes of a
// late reply that wait in the system, or the peer's close. The next request sees them before it
// is sent: the late bytes never become its reply, and a closed connection fails it at once.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <unistd.h>

#include "LinkToPeer.h"
#include "link/QueryResult.h"
#include "link/TcpLink.h"
#include "link/TcpTransaction.h"
#include "support/ScriptedSlave.h"

namespace pelm {
namespace {

constexpr uint16_t kTimeoutMs = 2000;
// Long enough for bytes sent on 127.0.0.1 to be in the link's socket.
constexpr useconds_t kSettleUs = 50000;

// Answers every request with the reply set, sending each byte at once.
class IdlePeer : public QObject {
  public:
    IdlePeer() {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            peer_ = server_.nextPendingConnection();
            peer_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            connect(peer_, &QTcpSocket::readyRead, this, [this] {
                static_cast<void>(peer_->readAll());
                send(reply);
            });
        });
    }
    [[nodiscard]] bool link() {
        return server_.listen(QHostAddress::LocalHost) &&
               test::LinkToPeer(server_.serverPort(), [this] { return peer_ != nullptr; });
    }
    void send(const QByteArray& bytes) {
        peer_->write(bytes);
        peer_->flush();
    }
    QTcpSocket& socket() { return *peer_; }

    QByteArray reply;

  private:
    QTcpServer server_;
    QTcpSocket* peer_ = nullptr;
};

TEST(TcpIdlePeer, LateBytesWaitingInTheSystemAreNotTakenAsTheNextReply) {
    IdlePeer peer;
    ASSERT_TRUE(peer.link());
    const QByteArray late = test::rtu({1, 4, 4, 0, 2, 0, 20});
    peer.reply = test::rtu({1, 4, 4, 0, 7, 0, 7});
    peer.send(late);
    usleep(kSettleUs);
    EXPECT_EQ(Modbus_TCP(1, 4, 0x2001, 2, kTimeoutMs), 9);
    EXPECT_EQ(test::rxBytes(9), peer.reply);
    static_cast<void>(Close_TCP());
}

TEST(TcpIdlePeer, APeerThatClosedWhileIdleFailsTheNextRequestAtOnce) {
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "closed");
        IdlePeer peer;
        ASSERT_TRUE(peer.link());
        if (reset) {
            peer.socket().abort();
        } else {
            peer.socket().close();
        }
        usleep(kSettleUs);
        QElapsedTimer took;
        took.start();
        EXPECT_EQ(Modbus_TCP(1, 4, 0x2001, 2, kTimeoutMs), QueryResult::TcpFailure);
        EXPECT_LT(took.elapsed(), kTimeoutMs / 2);
        EXPECT_EQ(Stato_TCP(), TcpState::PeerClosing);
        static_cast<void>(Close_TCP());
    }
}

}  // namespace
}  // namespace pelm
