/*
 * Serves fixed documents over a minimal HTTP exchange on localhost. Each connection's bytes are
 * buffered until a blank line ends the headers. The request line is then split, the path recorded
 * and, unless the server is silent, one whole response written with Connection: close before the
 * socket is told to disconnect. Only a GET of a known path gets its document; everything else gets
 * a 404.
 */
#include "sim/UpdateServer.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace pelm::sim {
namespace {

// Statuses without a listed phrase still get a reason word, so the status line stays well formed.
QByteArray reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

}  // namespace

UpdateServer::UpdateServer(QObject* parent) : QObject(parent) {
    connect(&server_, &QTcpServer::newConnection, this, &UpdateServer::accept);
}

UpdateServer::~UpdateServer() {
    server_.close();
    // Sockets still open are deleted with the server rather than left to run its handlers later.
    qDeleteAll(server_.findChildren<QTcpSocket*>());
}

bool UpdateServer::listen(quint16 port) {
    return server_.listen(QHostAddress::LocalHost, port);
}

QString UpdateServer::baseAddress() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void UpdateServer::setDocument(const QString& path, const QByteArray& body, int status) {
    documents_.insert(path, Document{body, status});
}

void UpdateServer::removeDocument(const QString& path) {
    documents_.remove(path);
}

QByteArray UpdateServer::updateText(int major, int minor, int build, const QString& link) {
    return QStringLiteral(
               "[START]\r\n[SW_N] PELM Remote Control\r\n[R_MA] %1\r\n[R_MI] %2\r\n"
               "[R_BU] %3\r\n[L_WE] %4\r\n[L_DI] %4\r\n[END]\r\n")
        .arg(major)
        .arg(minor)
        .arg(build)
        .arg(link)
        .toLatin1();
}

void UpdateServer::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // operator[] creates an empty buffer for a new socket. The destroyed handler below
            // removes it again.
            QByteArray& received = pending_[socket];
            received.append(socket->readAll());
            // Only the end of the headers is awaited; a request body is not waited for.
            if (received.contains("\r\n\r\n")) {
                const QByteArray request = received;
                received.clear();
                answer(socket, request);
            }
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { pending_.remove(socket); });
    }
}

void UpdateServer::answer(QTcpSocket* socket, const QByteArray& request) {
    const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
    // The second token of the request line is taken: "GET /update/pelmrc.txt HTTP/1.1" gives
    // "/update/pelmrc.txt". A line with fewer than two tokens records an empty path.
    const QString path = requestLine.size() >= 2 ? QString::fromLatin1(requestLine[1]) : QString();
    requests_ << path;
    if (silent_) {
        // The path is already recorded; the connection stays open with no answer.
        return;
    }
    const bool isGet = !requestLine.isEmpty() && requestLine[0] == "GET";
    const auto found = documents_.constFind(path);
    const Document document =
        isGet && found != documents_.constEnd() ? *found : Document{QByteArray("not found"), 404};
    QByteArray head = "HTTP/1.1 " + QByteArray::number(document.status) + ' ' +
                      reasonPhrase(document.status) + "\r\n";
    head += "Content-Type: text/plain; charset=windows-1252\r\n";
    head += "Content-Length: " + QByteArray::number(document.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    // Content-Length always announces the full body. The cut defaults to the full size, so only
    // paths given to setCutAfter come out short.
    socket->write(head + document.body.left(cutAfter_.value(path, document.body.size())));
    socket->disconnectFromHost();
}

}  // namespace pelm::sim
