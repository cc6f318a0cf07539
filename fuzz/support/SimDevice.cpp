#include "support/SimDevice.h"

#include <QTimer>

#include <utility>

#include "link/LinkBuffers.h"
#include "link/TcpSocket.h"
#include "state/LinkSettings.h"
#include "support/FuzzSupport.h"

namespace pelm::fuzz {
namespace {

// Beyond the longest time-out of the TCP link.
constexpr qint64 kTimeOutPassMs = 6001;

class SimSocket final : public TcpSocket {
  public:
    explicit SimSocket(sim::SimEngine& engine) : engine_(engine) {}

    QAbstractSocket::SocketState state() const override { return QAbstractSocket::ConnectedState; }
    void connectToHost(const QString&, quint16) override {}
    void abort() override { input_.clear(); }
    QByteArray readAll() override { return std::exchange(input_, {}); }
    bool write(const QByteArray& frame) override {
        const QByteArray reply = engine_.reply(frame);
        const bool short_ = reply.size() < ExpectedLength;
        QTimer::singleShot(0, this, [this, reply, short_] {
            if (short_) {
                AdvanceClock(kTimeOutPassMs);
            }
            input_ += reply;
            Q_EMIT readyRead();
        });
        return true;
    }
    QString localAddress() const override { return QStringLiteral("127.0.0.1"); }
    quint16 localPort() const override { return 50000; }

  private:
    sim::SimEngine& engine_;
    QByteArray input_;
};

}  // namespace

sim::SimEngine& SimDevices() {
    static auto* const engine = new sim::SimEngine;  // lives as long as the process
    static auto* const socket = new SimSocket(*engine);
    // Installed at every call, as the link type is: another target may have put its own socket
    // in, or taken it out, since the last call.
    setTcpSocket(socket);
    LinkSettings.LinkType = 3;
    return *engine;
}

}  // namespace pelm::fuzz
