#pragma once

#include <QObject>
#include <QString>
#include <QTcpServer>

namespace pelm::sim {

class SimEngine;

// The engine on a TCP port of 127.0.0.1: raw RTU (or ASCII) frames on the
// stream, no Modbus/TCP header, as the Wi-Fi adapter carries them.
class SimTcpServer : public QObject {
    Q_OBJECT

  public:
    explicit SimTcpServer(SimEngine& engine, QObject* parent = nullptr);

    // Port 0 picks a free port; port() tells which.
    [[nodiscard]] bool listen(quint16 port = 0);
    [[nodiscard]] quint16 port() const { return server_.serverPort(); }
    [[nodiscard]] QString errorString() const { return server_.errorString(); }
    [[nodiscard]] int connectionCount() const;
    // True while a connection has something scheduled that is not yet on its way: a test that
    // judges what came after a reply waits for this to end, whatever the machine's pace.
    [[nodiscard]] bool sending() const;

    // Closes every connection from this side, as a dropped adapter link would.
    void dropConnections();

  private:
    void accept();

    SimEngine& engine_;
    QTcpServer server_;
};

}  // namespace pelm::sim
