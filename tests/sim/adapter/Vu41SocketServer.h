#pragma once

#include <QLocalServer>
#include <QPointer>
#include <QString>

#include "sim/adapter/SimVu41.h"

class QLocalSocket;

namespace pelm::sim {

// Serves a simulated adapter on a local socket, one 64-byte report after the
// other both ways, for a program started with PELM_VU41_SOCKET naming it.
class Vu41SocketServer {
  public:
    explicit Vu41SocketServer(SimVu41& adapter);

    [[nodiscard]] bool listen(const QString& path);
    [[nodiscard]] QString path() const { return server_.fullServerName(); }

  private:
    void onConnection();
    void onReadyRead();

    SimVu41& adapter_;
    QLocalServer server_;
    QPointer<QLocalSocket> client_;
};

}  // namespace pelm::sim
