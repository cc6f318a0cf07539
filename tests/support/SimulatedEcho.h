#pragma once

#include <QCoreApplication>
#include <QHostAddress>
#include <QStringList>

#include <arpa/inet.h>

#include "base/NestedWait.h"
#include "link/IcmpEcho.h"

namespace pelm::test {

// A simulated ICMP echo: every request is answered with the status set here (success unless a
// test says otherwise), after one round of window events inside the wait, as the reply of a real
// echo is awaited. Installs itself on construction and restores the real echo when it goes out
// of scope.
class SimulatedEcho final : public IcmpEcho {
  public:
    SimulatedEcho() { setIcmpEcho(this); }
    ~SimulatedEcho() override { setIcmpEcho(nullptr); }
    SimulatedEcho(const SimulatedEcho&) = delete;
    SimulatedEcho& operator=(const SimulatedEcho&) = delete;

    IcmpEchoResult echo(uint32_t address, const QByteArray& /*data*/, int /*timeoutMs*/) override {
        pinged.append(QHostAddress(ntohl(address)).toString());
        {
            const NestedWait wait(WaitKind::Work);
            QCoreApplication::processEvents();
        }
        return {status, 0};
    }

    int32_t status = 0;  // 0 success, 11010 time-out...
    // The dotted address of every echo asked, in order.
    QStringList pinged;
};

}  // namespace pelm::test
