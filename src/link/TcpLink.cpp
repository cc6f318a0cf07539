/*
 * Keeps the state of the one TCP link in a record for the whole file: the peer host and port set
 * by Set_TCP, and the failure seen on the watched socket. socket() moves the failure watch
 * whenever tcpSocket() returns another object. currentState() lets a recorded failure stand over
 * Qt's state until Close_TCP clears it. The other calls connect, close, reconnect, and report that
 * state as a code, text and colour for TcpLinkStatus.
 */
#include "link/TcpLink.h"

#include <QHostAddress>
#include <QPointer>
#include <QStringList>

#include "base/DebugLog.h"
#include "link/LinkReply.h"
#include "link/TcpSocket.h"

namespace pelm {
namespace {

struct LinkState {
    // A QPointer, so a destroyed socket reads as null and the next call moves the watch to the new
    // one.
    QPointer<TcpSocket> watched;
    QMetaObject::Connection failure;
    int16_t failedState = TcpState::Closed;  // 8 or 9 once the connection went down, until closed
    QString remoteHost;
    quint16 remotePort = 0;
};

LinkState link;

// The socket in use, watched for failures from the first call on.
TcpSocket& socket() {
    TcpSocket& current = tcpSocket();
    if (link.watched == &current) {
        return current;
    }
    // The old socket's failure connection goes first, or its late failures would still set
    // failedState.
    QObject::disconnect(link.failure);
    link.watched = &current;
    link.failedState = TcpState::Closed;
    // The socket is also the context object, so the connection ends when that socket is destroyed.
    link.failure = QObject::connect(
        &current, &TcpSocket::failed, &current, [](QAbstractSocket::SocketError error) {
            // A close by the peer is kept as PeerClosing, and every other socket error as Error.
            link.failedState = error == QAbstractSocket::RemoteHostClosedError
                                   ? TcpState::PeerClosing
                                   : TcpState::Error;
        });
    return current;
}

int16_t stateOf(QAbstractSocket::SocketState state) {
    switch (state) {
        case QAbstractSocket::UnconnectedState:
            return TcpState::Closed;
        case QAbstractSocket::HostLookupState:
            return TcpState::ResolvingHost;
        case QAbstractSocket::ConnectingState:
            return TcpState::Connecting;
        case QAbstractSocket::ConnectedState:
            return TcpState::Connected;
        case QAbstractSocket::BoundState:
            return TcpState::Open;
        case QAbstractSocket::ListeningState:
            return TcpState::Listening;
        case QAbstractSocket::ClosingState:
            return TcpState::PeerClosing;
    }
    // Reached only for a state value that the switch does not name.
    return TcpState::Error;
}

int16_t currentState() {
    const QAbstractSocket::SocketState state = socket().state();
    // While the socket is not connected, a recorded failure wins: an unconnected socket after an
    // error reads as Error, not Closed.
    if (state != QAbstractSocket::ConnectedState && link.failedState != TcpState::Closed) {
        return link.failedState;
    }
    return stateOf(state);
}

}  // namespace

QString TcpStateText(int16_t state) {
    switch (state) {
        case TcpState::Closed:
            return QStringLiteral("Closed");
        case TcpState::Open:
            return QStringLiteral("Open");
        case TcpState::Listening:
            return QStringLiteral("Listening");
        case TcpState::ConnectionPending:
            return QStringLiteral("Connection pending");
        case TcpState::ResolvingHost:
            return QStringLiteral("Resolving host");
        case TcpState::HostResolved:
            return QStringLiteral("Host resolved");
        case TcpState::Connecting:
            return QStringLiteral("Connecting");
        case TcpState::Connected:
            return QStringLiteral("Connected");
        case TcpState::PeerClosing:
            return QStringLiteral("Peer is closing the connection");
        case TcpState::Error:
            return QStringLiteral("Error");
        default:
            // An unknown code is shown with its number, such as "<?> 42".
            return QStringLiteral("<?> ") + QString::number(state);
    }
}

QColor TcpStateColour(int16_t state) {
    const QColor grey(192, 192, 192);
    const QColor green(0, 255, 0);
    const QColor yellow(255, 255, 0);
    switch (state) {
        case TcpState::Closed:
        case TcpState::PeerClosing:
            return grey;
        case TcpState::Open:
        case TcpState::Connected:
            return green;
        case TcpState::HostResolved:
            return {251, 210, 21};
        case TcpState::Connecting:
            return {243, 120, 63};
        case TcpState::Error:
            return {255, 0, 0};
        // Listening, ConnectionPending, ResolvingHost and any unknown code show yellow.
        default:
            return yellow;
    }
}

int16_t Stato_TCP() {
    const int16_t state = currentState();
    TcpSocket& current = socket();
    TcpLinkStatus.State = state;
    TcpLinkStatus.Text = TcpStateText(state);
    TcpLinkStatus.Colour = TcpStateColour(state);
    TcpLinkStatus.Local =
        current.localAddress() + QStringLiteral(" [") + QString::number(current.localPort()) + ']';
    TcpLinkStatus.Remote =
        link.remoteHost + QStringLiteral(" [") + QString::number(link.remotePort) + ']';
    return state;
}

bool TcpConnected() {
    return currentState() == TcpState::Connected;
}

int16_t Connect_TCP() {
    // After a failure, currentState is not Closed even when the socket is unconnected, so
    // Close_TCP must come before a new connect.
    if (currentState() != TcpState::Closed) {
        return TcpWrongState;
    }
    // An address never set (0.0.0.0) names no controller: nothing is sent anywhere.
    const QHostAddress address(link.remoteHost);
    if (link.remoteHost.isEmpty() || address == QHostAddress(QHostAddress::AnyIPv4) ||
        address == QHostAddress(QHostAddress::AnyIPv6)) {
        WriteLog(QStringLiteral("[Connect_TCP] no address set, no connection"));
        return TcpRefused;
    }
    // A new connection carries nothing of the old one's late replies.
    ForgetLinkState(LinkKind::Tcp);
    socket().connectToHost(link.remoteHost, link.remotePort);
    // Returns 1 as soon as connectToHost is called; whether the connection comes up is seen later
    // through the state.
    return 1;
}

int16_t Close_TCP() {
    socket().abort();
    // Clears the recorded failure, so currentState follows the socket again and Connect_TCP is
    // allowed.
    link.failedState = TcpState::Closed;
    return 1;
}

void Reconnect_TCP() {
    static_cast<void>(Close_TCP());
    // The same peer: how it answers stays known.
    ForgetLateReplies(LinkKind::Tcp);
    socket().connectToHost(link.remoteHost, link.remotePort);
}

int16_t Set_TCP(const QString& host, int32_t port) {
    if (currentState() != TcpState::Closed) {
        return TcpWrongState;
    }
    // A port such as 70000 or -1 is refused; 0 is accepted.
    if (port < 0 || port > 65535) {
        return TcpRefused;
    }
    link.remoteHost = host;
    link.remotePort = static_cast<quint16>(port);
    return 1;
}

QString TcpRemoteHost() {
    return link.remoteHost;
}

QString Get_IP_Options(const std::array<QString, 4>& boxes) {
    // Boxes "a", "b", "c" and "d" give "a.b.c.d"; empty boxes still get their dots, so four empty
    // ones give "...".
    return QStringList(boxes.begin(), boxes.end()).join(QLatin1Char('.'));
}

}  // namespace pelm
