/*
 * Fakes the serial port and TCP socket seen by the link, answering each written request from a
 * ReplyScript. respond records the request and takes the next scripted reply, whose pieces arrive
 * one per round of events through zero-time timers; before each piece, the fake clock, when set,
 * advances. Arrived bytes collect in an input buffer, raise readyRead, and are handed out by
 * readAll as a fresh copy. The socket numbers its connections, so attempts and replies from a
 * dropped connection are discarded. The free functions build frames: byte lists, RTU frames with
 * their CRC, and copies of RxBuf.
 */
#include "support/ScriptedSlave.h"

#include <QTimer>

#include "link/Crc16.h"
#include "link/LinkBuffers.h"
#include "support/FakeClock.h"
#include "support/FreedBytesProbe.h"

namespace pelm::test {

namespace {

// What a link reads is the program's own from then on, as from a real port: a fresh array that
// shares nothing with the script.
QByteArray handOut(QByteArray& input) {
    // Nothing waiting gives an empty array, and nothing is watched.
    if (input.isEmpty()) {
        return {};
    }
    QByteArray bytes(input.constData(), input.size());
    // The buffer is emptied so the next read returns only bytes that arrive later.
    input = QByteArray();
    FreedBytesProbe::watch(bytes);
    return bytes;
}

}  // namespace

void ReplyScript::respond(const QByteArray& request,
                          const std::function<void(const QByteArray&)>& deliver) {
    // Recorded even with no reply left; such a request then goes unanswered, like a silent slave.
    requests.push_back(request);
    if (replies_.empty()) {
        return;
    }
    ScriptedReply reply = std::move(replies_.front());
    replies_.pop_front();
    deliverLater(std::move(reply), 0, deliver);
}

void ReplyScript::deliverLater(ScriptedReply reply, std::size_t index,
                               const std::function<void(const QByteArray&)>& deliver) {
    if (index >= reply.size()) {
        return;
    }
    // Each piece arrives on a later round of events, so the link may see a reply split across
    // reads. Because pending_ is the timer's context object, any piece not yet delivered is
    // dropped if pending_ is destroyed first.
    QTimer::singleShot(0, &pending_, [this, reply = std::move(reply), index, deliver]() mutable {
        const ReplyPiece& piece = reply[index];
        if (clock_ != nullptr) {
            // The clock moves before delivery, so the link sees the piece arrive advanceMs later.
            clock_->advance(piece.advanceMs);
        }
        deliver(piece.bytes);
        deliverLater(std::move(reply), index + 1, deliver);
    });
}

ScriptedSerialPort::ScriptedSerialPort(ReplyScript& script) : script_(script) {
    setSerialPort(this);
}

ScriptedSerialPort::~ScriptedSerialPort() {
    setSerialPort(nullptr);
}

bool ScriptedSerialPort::open(const QString& path, const SerialSettings& applied, QString* error) {
    device = path;
    settings = applied;
    // refuseOpen makes the open fail, but the path and settings are still recorded.
    open_ = !refuseOpen;
    if (!open_) {
        *error = QStringLiteral("Permission denied");
    }
    return open_;
}

QByteArray ScriptedSerialPort::readAll() {
    return handOut(input_);
}

bool ScriptedSerialPort::write(const QByteArray& bytes) {
    script_.respond(bytes, [this](const QByteArray& reply) { arrive(reply); });
    // The request reaches the script even when the port is not open; the result only reports
    // whether it is open.
    return open_;
}

void ScriptedSerialPort::arrive(const QByteArray& bytes) {
    input_ += bytes;
    Q_EMIT readyRead();
}

ScriptedTcpSocket::ScriptedTcpSocket(ReplyScript& script) : script_(script) {
    setTcpSocket(this);
}

ScriptedTcpSocket::~ScriptedTcpSocket() {
    setTcpSocket(nullptr);
}

void ScriptedTcpSocket::connectToHost(const QString&, quint16) {
    ++connects;
    state_ = QAbstractSocket::ConnectingState;
    // The peer takes the connection on the next round of events, as a real one on this machine.
    QTimer::singleShot(0, this, [this, connection = connection_] {
        // An abort between the request and this round changes connection_, so the stale attempt
        // never connects.
        if (connection != connection_ || state_ != QAbstractSocket::ConnectingState) {
            return;
        }
        state_ = QAbstractSocket::ConnectedState;
        Q_EMIT connected();
    });
}

void ScriptedTcpSocket::abort() {
    ++aborts;
    state_ = QAbstractSocket::UnconnectedState;
    input_.clear();
    // A connection dropped takes its attempt, and the replies still on their way, with it.
    ++connection_;
}

QByteArray ScriptedTcpSocket::readAll() {
    return handOut(input_);
}

bool ScriptedTcpSocket::write(const QByteArray& bytes) {
    // A reply comes on the connection its request went out on, or not at all.
    script_.respond(bytes, [this, connection = connection_](const QByteArray& reply) {
        if (connection == connection_) {
            arrive(reply);
        }
    });
    // The request goes to the script in any state; the result only tells whether the socket was
    // connected.
    return state_ == QAbstractSocket::ConnectedState;
}

void ScriptedTcpSocket::arrive(const QByteArray& bytes) {
    input_ += bytes;
    Q_EMIT readyRead();
}

QByteArray bytesOf(std::initializer_list<int> values) {
    QByteArray bytes;
    for (const int value : values) {
        // Each value is cut to one byte by the char cast.
        bytes.append(static_cast<char>(value));
    }
    return bytes;
}

QByteArray withCrc(QByteArray frame) {
    // The two bytes of CRC16 over the frame are appended, Byte_Basso's first, then Byte_Alto's.
    const quint16 crc = CRC16(frame);
    frame.append(static_cast<char>(Byte_Basso(crc)));
    frame.append(static_cast<char>(Byte_Alto(crc)));
    return frame;
}

// rtu({1, 3, 0, 0, 0, 1}) gives those six bytes plus the two CRC bytes, eight in all.
QByteArray rtu(std::initializer_list<int> bytes) {
    return withCrc(bytesOf(bytes));
}

// Copies the first n bytes of RxBuf; n must not exceed what RxBuf holds.
QByteArray rxBytes(int n) {
    return QByteArray(reinterpret_cast<const char*>(RxBuf.data()), n);
}

}  // namespace pelm::test
