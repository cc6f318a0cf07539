#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace pelm::sim {

// The maker's update server on a TCP port of 127.0.0.1: a small HTTP/1.1 server that answers
// GET requests with the documents it was given ("/update/pelmrc.txt" and the like) and 404
// for any other path. It records every path asked for. In silent mode it accepts
// connections and reads the requests but never answers, as a server that hangs would.
class UpdateServer : public QObject {
    Q_OBJECT

  public:
    explicit UpdateServer(QObject* parent = nullptr);
    ~UpdateServer() override;
    UpdateServer(const UpdateServer&) = delete;
    UpdateServer& operator=(const UpdateServer&) = delete;

    // Port 0 picks a free port.
    [[nodiscard]] bool listen(quint16 port = 0);
    [[nodiscard]] quint16 port() const { return server_.serverPort(); }
    // "http://127.0.0.1:<port>"
    [[nodiscard]] QString baseAddress() const;

    // The document served at path, with the HTTP status (200 unless given).
    void setDocument(const QString& path, const QByteArray& body, int status = 200);
    void removeDocument(const QString& path);

    // The update text publishing a version, in the server's CR LF form.
    [[nodiscard]] static QByteArray updateText(int major, int minor, int build,
                                               const QString& link);

    void setSilent(bool silent) { silent_ = silent; }

    // The document at path goes out with its whole length announced, but the connection
    // closes after the first bytes of it (a transfer broken off).
    void setCutAfter(const QString& path, qsizetype bytes) { cutAfter_.insert(path, bytes); }

    [[nodiscard]] QStringList requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }

  private:
    struct Document {
        QByteArray body;
        int status = 200;
    };

    void accept();
    void answer(QTcpSocket* socket, const QByteArray& request);

    QTcpServer server_;
    QHash<QString, Document> documents_;
    QHash<QObject*, QByteArray> pending_;  // request bytes of each connection
    QStringList requests_;
    bool silent_ = false;
    QHash<QString, qsizetype> cutAfter_;
};

}  // namespace pelm::sim
