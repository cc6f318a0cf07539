#pragma once

#include <QTimer>

#include <map>
#include <utility>

#include "link/LinkBuffers.h"
#include "link/TcpSocket.h"
#include "sim/SimEngine.h"
#include "support/FakeClock.h"

namespace pelm::test {

// The device link's TCP client with simulated controllers at the other end, in process and on
// virtual time: every request frame goes to the engine, and its reply comes back piece by
// piece, each on a round of events of its own after the clock moved on by the piece's pause.
// When the reply leaves the link short of the length it waits for (silence, a Pelm's 8-byte
// answer to function 17), the link's time-out passes on the clock instead of in real time.
// Installs itself; connected from the start, and a connection attempt succeeds at once.
class SimLinkSocket final : public TcpSocket {
  public:
    // Beyond the longest time-out of the TCP link.
    static constexpr qint64 kTimeOutPassMs = 6001;

    SimLinkSocket(sim::SimEngine& engine, FakeClock& clock) : engine_(engine), clock_(clock) {
        setTcpSocket(this);
    }
    ~SimLinkSocket() override { setTcpSocket(nullptr); }
    SimLinkSocket(const SimLinkSocket&) = delete;
    SimLinkSocket& operator=(const SimLinkSocket&) = delete;

    QAbstractSocket::SocketState state() const override { return state_; }
    void connectToHost(const QString& /*host*/, quint16 port) override {
        ++connects;
        const auto routed = routes_.find(port);
        reached_ = routed != routes_.end() ? routed->second : &engine_;
        state_ = QAbstractSocket::ConnectedState;
        Q_EMIT connected();
    }
    void abort() override {
        ++aborts;
        ++connection_;
        state_ = QAbstractSocket::UnconnectedState;
        input_.clear();
    }
    QByteArray readAll() override { return std::exchange(input_, {}); }
    bool write(const QByteArray& bytes) override {
        if (state_ != QAbstractSocket::ConnectedState) {
            return false;
        }
        const int expected = ExpectedLength;
        deliver(reached_->handle(bytes).pieces, 0, 0, expected);
        return true;
    }
    QString localAddress() const override { return QStringLiteral("127.0.0.1"); }
    quint16 localPort() const override { return 50000; }

    // Another installation, reached once the link connects to this TCP port (the link moved
    // there); any other port reaches the engine given at construction.
    void reachAt(quint16 port, sim::SimEngine& other) { routes_[port] = &other; }

    // As a connection that failed or that the peer closed.
    void drop(QAbstractSocket::SocketError error = QAbstractSocket::RemoteHostClosedError) {
        state_ = QAbstractSocket::UnconnectedState;
        Q_EMIT failed(error);
    }

    int connects = 0;
    int aborts = 0;

  private:
    void deliver(QList<sim::ReplyPiece> pieces, qsizetype index, qsizetype received, int expected) {
        QTimer::singleShot(0, this,
                           [this, pieces = std::move(pieces), index, received, expected,
                            connection = connection_]() mutable {
                               // What is still on its way dies with the connection it was sent on.
                               if (connection != connection_) {
                                   return;
                               }
                               if (index >= pieces.size()) {
                                   if (received < expected) {
                                       clock_.advance(kTimeOutPassMs);
                                       Q_EMIT readyRead();
                                   }
                                   return;
                               }
                               const sim::ReplyPiece& piece = pieces[index];
                               clock_.advance(piece.delayMs);
                               input_ += piece.bytes;
                               Q_EMIT readyRead();
                               deliver(std::move(pieces), index + 1, received + piece.bytes.size(),
                                       expected);
                           });
    }

    sim::SimEngine& engine_;
    sim::SimEngine* reached_ = &engine_;
    std::map<quint16, sim::SimEngine*> routes_;
    FakeClock& clock_;
    QAbstractSocket::SocketState state_ = QAbstractSocket::ConnectedState;
    QByteArray input_;
    int connection_ = 0;  // counts the connections dropped
};

}  // namespace pelm::test
