#pragma once

#include <QByteArray>
#include <QObject>

#include <deque>
#include <functional>
#include <vector>

#include "link/SerialPort.h"
#include "link/TcpSocket.h"

namespace pelm::test {

class FakeClock;

// One piece of a scripted reply: the clock moves on by advanceMs, then the
// bytes arrive (none is fine: the link then only sees time pass).
struct ReplyPiece {
    QByteArray bytes;
    qint64 advanceMs = 0;
};

using ScriptedReply = std::vector<ReplyPiece>;

// The replies of a fake slave, one script per request in order, and the
// requests it received. Each piece arrives on its own round of events, so the
// link sees it in a pass of its own. A request without a script gets no reply.
class ReplyScript {
  public:
    explicit ReplyScript(FakeClock* clock = nullptr) : clock_(clock) {}

    void push(ScriptedReply reply) { replies_.push_back(std::move(reply)); }
    void push(const QByteArray& bytes) { push(ScriptedReply{{bytes, 0}}); }

    // Records the request and sends the next scripted reply through deliver.
    void respond(const QByteArray& request, const std::function<void(const QByteArray&)>& deliver);

    std::vector<QByteArray> requests;

  private:
    void deliverLater(ScriptedReply reply, std::size_t index,
                      const std::function<void(const QByteArray&)>& deliver);

    FakeClock* clock_;
    std::deque<ScriptedReply> replies_;
    QObject pending_;  // pieces not delivered yet go with the script
};

// A serial port whose other end is a ReplyScript. Installs itself; open()
// succeeds unless refuseOpen is set.
class ScriptedSerialPort final : public SerialPort {
  public:
    explicit ScriptedSerialPort(ReplyScript& script);
    ~ScriptedSerialPort() override;

    bool open(const QString& device, const SerialSettings& settings, QString* error) override;
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    QByteArray readAll() override;
    void discardInput() override { input_.clear(); }
    bool write(const QByteArray& bytes) override;
    bool carrierDetect() const override { return carrier; }

    // Bytes that arrive outside any request, as from a late reply.
    void arrive(const QByteArray& bytes);

    bool refuseOpen = false;
    bool carrier = false;  // the carrier-detect line
    QString device;
    SerialSettings settings;

  private:
    ReplyScript& script_;
    bool open_ = false;
    QByteArray input_;
};

// A TCP client whose peer is a ReplyScript. Installs itself; connected from the start; a
// connection attempt stands on the next round of events. A reply goes only to the connection
// its request came on.
class ScriptedTcpSocket final : public TcpSocket {
  public:
    explicit ScriptedTcpSocket(ReplyScript& script);
    ~ScriptedTcpSocket() override;

    QAbstractSocket::SocketState state() const override { return state_; }
    void connectToHost(const QString& host, quint16 port) override;
    void abort() override;
    QByteArray readAll() override;
    bool write(const QByteArray& bytes) override;
    QString localAddress() const override { return QStringLiteral("127.0.0.1"); }
    quint16 localPort() const override { return 50000; }

    void setState(QAbstractSocket::SocketState state) { state_ = state; }
    void arrive(const QByteArray& bytes);

    int connects = 0;
    int aborts = 0;

  private:
    ReplyScript& script_;
    QAbstractSocket::SocketState state_ = QAbstractSocket::ConnectedState;
    int connection_ = 0;  // counts the connections dropped
    QByteArray input_;
};

// Frames in tests: bytes from numbers, a frame with its CRC (low byte first),
// an RTU frame from numbers, and the first n bytes of RxBuf.
[[nodiscard]] QByteArray bytesOf(std::initializer_list<int> values);
[[nodiscard]] QByteArray withCrc(QByteArray frame);
[[nodiscard]] QByteArray rtu(std::initializer_list<int> bytes);
[[nodiscard]] QByteArray rxBytes(int n);

}  // namespace pelm::test
