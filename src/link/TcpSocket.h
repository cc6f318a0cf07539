#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>

namespace pelm {

// The TCP client of the device link: what the program expects of a TCP
// connection, no more. One real implementation over QTcpSocket; tests install
// a scripted one.
class TcpSocket : public QObject {
    Q_OBJECT

  public:
    ~TcpSocket() override = default;

    [[nodiscard]] virtual QAbstractSocket::SocketState state() const = 0;
    // Starts connecting; the outcome comes later, as connected() or failed(). A socket that
    // connects at once may be connected on return, without the signal.
    virtual void connectToHost(const QString& host, quint16 port) = 0;
    // Drops the connection at once, with whatever was not sent yet.
    virtual void abort() = 0;

    // Takes every byte that has arrived.
    [[nodiscard]] virtual QByteArray readAll() = 0;
    // False only when nothing has come since the last look that a round of events would take
    // in (no byte, no close, no error); a socket that cannot tell answers true.
    [[nodiscard]] virtual bool mayHaveInput() { return true; }
    // Acknowledges at once what was taken: a peer that sends two small frames back to back (a
    // copy of its reply before, then the request's own) holds the second back until the first
    // is acknowledged, and a delayed acknowledgement would keep it away for tens of milliseconds.
    virtual void acknowledgeAtOnce() {}
    [[nodiscard]] virtual bool write(const QByteArray& bytes) = 0;

    [[nodiscard]] virtual QString localAddress() const = 0;
    [[nodiscard]] virtual quint16 localPort() const = 0;

  Q_SIGNALS:
    void readyRead();
    // The connection stands (the state is now ConnectedState).
    void connected();
    // The connection failed or the peer closed it.
    void failed(QAbstractSocket::SocketError error);
};

// The socket in use: the real TCP client unless a test installed another one.
[[nodiscard]] TcpSocket& tcpSocket();

// Installs a socket (not owned); nullptr restores the real one.
void setTcpSocket(TcpSocket* replacement);

}  // namespace pelm
