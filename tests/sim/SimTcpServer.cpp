/*
 * Accepts local TCP connections and gives each one its own SimStreamSession, parented to the
 * socket so the session is destroyed with it. Bytes that arrive go to the session, and the
 * session's replies are written straight to the socket. Connections and sessions are found later
 * through Qt's object tree, not through a list of their own.
 */
#include "sim/SimTcpServer.h"

#include <QHostAddress>
#include <QTcpSocket>

#include "sim/SimEngine.h"
#include "sim/SimStreamSession.h"

namespace pelm::sim {

SimTcpServer::SimTcpServer(SimEngine& engine, QObject* parent) : QObject(parent), engine_(engine) {
    connect(&server_, &QTcpServer::newConnection, this, &SimTcpServer::accept);
}

bool SimTcpServer::listen(quint16 port) {
    return server_.listen(QHostAddress::LocalHost, port);
}

int SimTcpServer::connectionCount() const {
    // Accepted sockets are children of the QTcpServer. A socket that is disconnected but not yet
    // deleted still counts.
    return static_cast<int>(server_.findChildren<QTcpSocket*>().size());
}

bool SimTcpServer::sending() const {
    for (const QTcpSocket* socket : server_.findChildren<QTcpSocket*>()) {
        const auto* session = socket->findChild<SimStreamSession*>();
        // Busy if bytes still sit in the socket's buffer or the session still holds paced replies.
        if (socket->bytesToWrite() > 0 || (session != nullptr && session->sending())) {
            return true;
        }
    }
    return false;
}

void SimTcpServer::dropConnections() {
    for (QTcpSocket* socket : server_.findChildren<QTcpSocket*>()) {
        socket->disconnectFromHost();
        // Deferred deletion, because the socket may be emitting signals at this moment.
        socket->deleteLater();
    }
}

void SimTcpServer::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // Pieces of a split reply must leave as they are written.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto* session = new SimStreamSession(
            engine_, [socket](const QByteArray& bytes) { socket->write(bytes); }, socket);
        connect(socket, &QTcpSocket::readyRead, session,
                [socket, session] { session->receive(socket->readAll()); });
        // Deleting the socket also deletes its session, its child.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

}  // namespace pelm::sim
