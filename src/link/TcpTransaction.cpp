#include "link/TcpTransaction.h"

#include <QByteArray>

#include "base/Clock.h"
#include "base/DebugLog.h"
#include "base/EventPump.h"
#include "link/LinkBuffers.h"
#include "link/LinkReply.h"
#include "link/ModbusFrame.h"
#include "link/QueryResult.h"
#include "link/TcpLink.h"
#include "link/TcpSocket.h"

namespace pelm {
namespace {

using Reader = std::function<std::optional<QByteArray>()>;

// Late data of an earlier reply, or of a peer that streams: take in what the system holds,
// then drop it all, wiped, as it may be the late reply to a secret request. A socket with
// nothing come needs no round of events for it. Answers how many bytes went. The socket holds
// at most a few kilobytes (TcpSocket.cpp): a peer that streams gets a bounded number of them
// dropped per request, so the window stays live while the stream lasts.
Arrived discardArrived(TcpSocket& socket, const Reader& read) {
    if (!socket.mayHaveInput()) {
        return {};
    }
    return DropArrived(read);
}

bool connecting(const TcpSocket& socket) {
    const QAbstractSocket::SocketState state = socket.state();
    return state == QAbstractSocket::HostLookupState || state == QAbstractSocket::ConnectingState;
}

// A reply may still be on its way on this connection, and raw RTU frames carry nothing to tell
// it from the next request's reply: the connection is dropped, and the late reply with it, and
// made anew. A peer that is a bridge to the controller's line (the Wi-Fi adapter, a relay in
// server mode) still passes a late reply on to the new connection, so the new one is then let
// fall quiet for the gap the link keeps, as the serial port is. The operator sees the link stay
// up; only the log tells. Answers whether the new connection stands within the time-out.
[[nodiscard]] bool connectAnew(TcpSocket& socket, qint64 timeoutMs, const Reader& read) {
    WriteLog(QStringLiteral("[Modbus_TCP] connection made anew: a reply may still be on its way"));
    // Making the connection anew forgets the link's state, the gap with it.
    const qint64 gapMs = LinkSettleGapMs(LinkKind::Tcp);
    // What came already goes wiped, not with the socket's buffer.
    discardArrived(socket, read);
    Reconnect_TCP();
    if (connecting(socket)) {
        // Only the outcome wakes the wait: still connecting after it, the time-out has passed.
        SignalWait wait;
        wait.wakeOn(&socket, &TcpSocket::connected);
        wait.wakeOn(&socket, &TcpSocket::failed);
        wait.sleep(timeoutMs);
    }
    if (!TcpConnected()) {
        WriteLog(QStringLiteral("[Modbus_TCP] the connection made anew does not stand"));
        return false;
    }
    WaitQuietGap(LinkKind::Tcp, gapMs, read);
    return true;
}

}  // namespace

void LookAfterTcpReply(uint16_t timeoutMs) {
    if (!TcpConnected()) {
        return;
    }
    TcpSocket& socket = tcpSocket();
    const Reader read = [&socket]() -> std::optional<QByteArray> { return socket.readAll(); };
    NoteBytesBeforeRequest(LinkKind::Tcp, discardArrived(socket, read), timeoutMs);
}

int16_t Modbus_TCP(uint8_t address, uint8_t function, int32_t reg, int32_t countOrValue,
                   uint16_t timeoutMs) {
    if (!TcpConnected()) {
        return QueryResult::NotOpen;
    }
    TcpSocket& socket = tcpSocket();
    const Reader read = [&socket]() -> std::optional<QByteArray> {
        QByteArray bytes = socket.readAll();
        if (bytes.isEmpty() && socket.state() != QAbstractSocket::ConnectedState) {
            return std::nullopt;
        }
        return bytes;
    };
    NoteBytesBeforeRequest(LinkKind::Tcp, discardArrived(socket, read), timeoutMs);
    if (const int16_t held = HeldBackByVoid(LinkKind::Tcp, function); held != 0) {
        return held;
    }
    if (LinkUnsettled(LinkKind::Tcp)) {
        if (!connectAnew(socket, timeoutMs, read)) {
            return QueryResult::TcpFailure;
        }
        discardArrived(socket, read);
    }
    RxBuf.fill(0xFF);
    const int16_t length = Costruisci_Frame(address, function, reg, countOrValue);
    if (length <= 0) {
        return QueryResult::NotBuilt;
    }
    SignalWait wait;
    wait.wakeOn(&socket, &TcpSocket::readyRead);
    wait.wakeOn(&socket, &TcpSocket::failed);
    LinkSent = QByteArray(reinterpret_cast<const char*>(TxBuf.data()), length);
    if (!socket.write(LinkSent)) {
        return QueryResult::TcpFailure;
    }
    const qint64 sentAt = clock().monotonicMs();
    QByteArray& received = LinkReceived;
    const SentRequest sent{address, function, countOrValue, reg};
    const int16_t taken = [&] {
        switch (GatherReply(read, wait, sent, timeoutMs, received)) {
            case Gathered::TimedOut:
                return QueryResult::TimedOut;
            case Gathered::LinkDown:
                return QueryResult::TcpFailure;
            case Gathered::TooLong:
                return QueryResult::TooLong;
            case Gathered::Complete:
                break;
        }
        return CheckReply(received, sent);
    }();
    const int16_t result = HoldAnswer(
        LinkKind::Tcp, taken, sent, read, [&socket] { return socket.mayHaveInput(); }, sentAt,
        clock().monotonicMs(), timeoutMs, [&socket] { socket.acknowledgeAtOnce(); });
    NoteLinkResult(LinkKind::Tcp, result, sent, timeoutMs);
    return result;
}

}  // namespace pelm
