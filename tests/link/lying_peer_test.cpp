// A peer on 127.0.0.1 whose replies lie about their length, over a real TCP connection and on
// the real clock: each request is judged on the byte that decides it, long before the link's
// 4 s time-out, and the rest that the peer still sends of a reply judged too long is drained,
// so the next request is answered.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <deque>
#include <vector>

#include "LinkToPeer.h"
#include "link/QueryResult.h"
#include "link/TcpLink.h"
#include "link/TcpTransaction.h"
#include "support/ScriptedSlave.h"

namespace pelm {
namespace {

using test::bytesOf;

constexpr uint16_t kTimeoutMs = 4000;
// Half the time-out: many times what a judged reply costs (a drain's quiet interval), with room
// for a loaded machine.
constexpr qint64 kPromptMs = kTimeoutMs / 2;

struct Piece {
    int delayMs;  // after the request, or after the piece before
    QByteArray bytes;
};

// Answers each request with the next script's pieces, at their pace.
class LyingPeer : public QObject {
  public:
    LyingPeer() {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            peer_ = server_.nextPendingConnection();
            connect(peer_, &QTcpSocket::readyRead, this, &LyingPeer::onRequest);
        });
    }

    bool listen() { return server_.listen(QHostAddress::LocalHost); }
    quint16 port() const { return server_.serverPort(); }
    bool connected() const { return peer_ != nullptr; }

    void push(std::vector<Piece> reply) { replies_.push_back(std::move(reply)); }

  private:
    void onRequest() {
        static_cast<void>(peer_->readAll());
        if (replies_.empty()) {
            return;
        }
        send(std::move(replies_.front()), 0);
        replies_.pop_front();
    }

    void send(std::vector<Piece> pieces, std::size_t index) {
        if (index >= pieces.size()) {
            return;
        }
        const int delay = pieces[index].delayMs;
        QTimer::singleShot(delay, this, [this, pieces = std::move(pieces), index]() mutable {
            peer_->write(pieces[index].bytes);
            send(std::move(pieces), index + 1);
        });
    }

    QTcpServer server_;
    QTcpSocket* peer_ = nullptr;
    std::deque<std::vector<Piece>> replies_;
};

TEST(LyingPeer, RepliesAreJudgedAtOnceAndTheNextRequestIsAnswered) {
    LyingPeer peer;
    ASSERT_TRUE(peer.listen());
    ASSERT_TRUE(test::LinkToPeer(peer.port(), [&peer] { return peer.connected(); }));

    const QByteArray announcesForty = test::withCrc(bytesOf({1, 4, 40}) + QByteArray(40, '\x07'));
    const QByteArray good = test::rtu({1, 4, 4, 0, 2, 0, 20});
    struct Case {
        const char* name;
        uint8_t function;
        std::vector<Piece> reply;
        int16_t result;
    };
    const Case cases[] = {
        // The rest comes in two pieces after the verdict, the second one after the time that
        // the next request would be under way without the drain.
        {"byte count beyond the read",
         4,
         {{0, announcesForty.left(5)},
          {20, announcesForty.mid(5, 20)},
          {40, announcesForty.mid(25)}},
         QueryResult::TooLong},
        {"byte count beyond the read, little sent",
         4,
         {{0, test::rtu({1, 4, 250, 0, 1, 0, 10})}},
         QueryResult::TooLong},
        {"identification beyond the reply buffer",
         17,
         {{0, test::withCrc(bytesOf({1, 17, 253, 'H', 5, 1, 1, 0, 0, 8}))}},
         QueryResult::TooLong},
        {"byte count short of the read",
         4,
         {{0, test::rtu({1, 4, 2, 0, 1})}},
         QueryResult::WrongLength},
        {"exception, in two pieces",
         4,
         {{0, test::rtu({1, 0x84, 2}).left(2)}, {20, test::rtu({1, 0x84, 2}).mid(2)}},
         -82},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer.push(c.reply);
        QElapsedTimer took;
        took.start();
        EXPECT_EQ(Modbus_TCP(1, c.function, 0x2001, 2, kTimeoutMs), c.result);
        EXPECT_LT(took.elapsed(), kPromptMs);
        peer.push({{0, good}});
        EXPECT_EQ(Modbus_TCP(1, 4, 0x2001, 2, kTimeoutMs), 9);
    }
    static_cast<void>(Close_TCP());
}

}  // namespace
}  // namespace pelm
