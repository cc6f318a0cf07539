/*
 * Bridges a local socket to a SimVu41. Each new connection replaces the previous client. Every
 * complete 64-byte chunk read goes to the adapter's receive, and all input reports it queued are
 * written back before the next chunk is read.
 */
#include "sim/adapter/Vu41SocketServer.h"

#include <QLocalSocket>

namespace pelm::sim {
namespace {

constexpr qint64 kReport = 64;

}  // namespace

Vu41SocketServer::Vu41SocketServer(SimVu41& adapter) : adapter_(adapter) {
    QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] { onConnection(); });
}

bool Vu41SocketServer::listen(const QString& path) {
    // Removes a socket file left behind at path so that listen does not fail on it.
    QLocalServer::removeServer(path);
    return server_.listen(path);
}

void Vu41SocketServer::onConnection() {
    while (QLocalSocket* next = server_.nextPendingConnection()) {
        // One program at a time, as one USB device has one owner.
        if (client_) {
            client_->abort();
            client_->deleteLater();
        }
        client_ = next;
        QObject::connect(next, &QLocalSocket::readyRead, next, [this] { onReadyRead(); });
        // Each socket deletes itself on disconnect; client_ is a QPointer, so it becomes null
        // then.
        QObject::connect(next, &QLocalSocket::disconnected, next, &QObject::deleteLater);
    }
}

void Vu41SocketServer::onReadyRead() {
    // The guarded copy lets the loop notice if this socket is destroyed during receive. Bytes
    // short of a full report stay buffered until the next readyRead.
    QPointer<QLocalSocket> client = client_;
    while (client && client->bytesAvailable() >= kReport) {
        const QByteArray report = client->read(kReport);
        adapter_.receive(reinterpret_cast<const uint8_t*>(report.constData()),
                         static_cast<std::size_t>(report.size()));
        if (!client) {
            return;
        }
        while (auto in = adapter_.takeInput()) {
            client->write(reinterpret_cast<const char*>(in->data()),
                          static_cast<qint64>(in->size()));
        }
        client->flush();
    }
}

}  // namespace pelm::sim
