// The TCP link's peer is most often a bridge to a controller's serial or optical port (the Wi-Fi
// adapter): the controller answers on its line whenever it is done, and the bridge passes what
// comes on the line to the connection that stands at that moment. A reply that comes after its
// request timed out then reaches the connection made anew just as it reached the old one.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <deque>

#include "LinkToPeer.h"
#include "link/LinkBuffers.h"
#include "link/QueryResult.h"
#include "link/TcpLink.h"
#include "link/TcpTransaction.h"
#include "state/LinkSettings.h"
#include "support/RecordingPrompts.h"
#include "support/ScriptedSlave.h"

namespace pelm {
namespace {

using test::rtu;
using test::rxBytes;

// A bridge on 127.0.0.1 with a controller behind it: each request is answered after its delay,
// on whatever connection stands when the answer comes (as a serial line knows no connection).
class BridgePeer {
  public:
    struct Reply {
        int delayMs;
        QByteArray bytes;
    };

    BridgePeer() {
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* const connection = server_.nextPendingConnection();
            ++connections;
            current_ = connection;
            QObject::connect(connection, &QTcpSocket::readyRead, [this, connection] {
                static_cast<void>(connection->readAll());
                ++requests;
                if (replies_.empty()) {
                    return;
                }
                Reply reply = std::move(replies_.front());
                replies_.pop_front();
                QTimer::singleShot(reply.delayMs, &context_, [this, bytes = reply.bytes] {
                    if (current_ != nullptr) {
                        current_->write(bytes);
                    }
                });
            });
        });
    }
    [[nodiscard]] bool listen() { return server_.listen(QHostAddress::LocalHost); }
    [[nodiscard]] quint16 port() const { return server_.serverPort(); }
    [[nodiscard]] bool connected() const { return current_ != nullptr; }
    void push(Reply reply) { replies_.push_back(std::move(reply)); }

    int connections = 0;
    int requests = 0;

  private:
    QTcpServer server_;
    QPointer<QTcpSocket> current_;
    std::deque<Reply> replies_;
    QObject context_;
};

class LateReplyThroughBridge : public ::testing::Test {
  protected:
    void SetUp() override {
        LinkSettings = LinkSettingsRecord{};
        AsciiMode = false;
    }
    void TearDown() override {
        static_cast<void>(Close_TCP());
        LinkSettings = LinkSettingsRecord{};
    }
    static QByteArray replyTo(int request) { return rtu({1, 4, 4, 0, 1, 0, request}); }

    test::RecordingPrompts prompts_;
};

// Request 1's reply comes 300 ms after its time-out (the controller that answers in 4.3 s where
// the link waits 4 s, scaled down); request 2, alike, goes out meanwhile and its own reply comes
// later still. Request 2 must not take request 1's reply.
TEST_F(LateReplyThroughBridge, IsNotTakenForTheNextRequestsReply) {
    constexpr uint16_t kTimeoutMs = 1000;
    BridgePeer peer;
    ASSERT_TRUE(peer.listen());
    ASSERT_TRUE(test::LinkToPeer(peer.port(), [&peer] { return peer.connected(); }));
    peer.push({kTimeoutMs + 300, replyTo(1)});
    peer.push({kTimeoutMs / 2 + 200, replyTo(2)});
    const auto query = [] { return Modbus_TCP(1, 4, 0x2001, 2, kTimeoutMs); };
    EXPECT_EQ(query(), QueryResult::TimedOut);
    const int16_t second = query();
    EXPECT_FALSE(second > 0 && rxBytes(9) == replyTo(1))
        << "request 2 took the reply to request 1 (connections made: " << peer.connections << ")";
    EXPECT_EQ(peer.requests, 2);
}

}  // namespace
}  // namespace pelm
