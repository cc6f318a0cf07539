// A peer on 127.0.0.1 that answers a request with a stream of bytes without end, over a real
// TCP connection: the request ends as too long, pelm takes in no more than a bounded amount
// however long the stream lasts, and the next request succeeds once the peer behaves again.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include "LinkToPeer.h"
#include "link/QueryResult.h"
#include "link/TcpLink.h"
#include "link/TcpTransaction.h"
#include "support/ScriptedSlave.h"

namespace pelm {
namespace {

constexpr qint64 kChunk = 64 * 1024;
constexpr qint64 kStreamBytes = 256LL * 1024 * 1024;

// Streams while streaming is true, keeping at most one chunk queued on its side; otherwise
// answers every request with the reply to a read of two registers.
class StreamingPeer : public QObject {
  public:
    StreamingPeer() {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            peer_ = server_.nextPendingConnection();
            connect(peer_, &QTcpSocket::bytesWritten, this, &StreamingPeer::feed);
            connect(peer_, &QTcpSocket::readyRead, this, &StreamingPeer::onRequest);
        });
    }

    bool listen() { return server_.listen(QHostAddress::LocalHost); }
    quint16 port() const { return server_.serverPort(); }
    bool connected() const { return peer_ != nullptr; }

    bool streaming = true;
    qint64 sent = 0;

  private:
    void onRequest() {
        static_cast<void>(peer_->readAll());
        if (!streaming) {
            peer_->write(test::rtu({1, 4, 4, 0, 1, 0, 10}));
            return;
        }
        feed();
    }

    void feed() {
        if (!streaming || peer_->bytesToWrite() > 0 || sent >= kStreamBytes) {
            return;
        }
        sent += peer_->write(QByteArray(kChunk, '\x01'));
    }

    QTcpServer server_;
    QTcpSocket* peer_ = nullptr;
};

TEST(StreamingPeer, TheLinkHoldsABoundedAmountAndRecovers) {
    StreamingPeer peer;
    ASSERT_TRUE(peer.listen());
    ASSERT_TRUE(test::LinkToPeer(
        peer.port(), [&peer] { return peer.connected(); }, 20000));

    EXPECT_EQ(Modbus_TCP(1, 4, 0x2001, 2, 4000), QueryResult::TooLong);
    // The window keeps running while the peer goes on: what pelm does not read stays in the
    // system's buffers, so the peer gets stuck after a few megabytes of its 256.
    for (int i = 0; i < 100; ++i) {
        test::runEvents(5);
    }
    EXPECT_LT(peer.sent, 32LL * 1024 * 1024);

    peer.streaming = false;
    // What the system still holds of the stream is dropped request by request.
    int failed = 0;
    int16_t result = QueryResult::TooLong;
    while (result != 9 && failed < 1000) {
        result = Modbus_TCP(1, 4, 0x2001, 2, 4000);
        failed += result != 9 ? 1 : 0;
    }
    EXPECT_EQ(result, 9);
    EXPECT_EQ(Modbus_TCP(1, 4, 0x2001, 2, 4000), 9);
    static_cast<void>(Close_TCP());
}

}  // namespace
}  // namespace pelm
