#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "link/TcpLink.h"

namespace pelm::test {

// Runs window events for ms milliseconds of real time.
inline void runEvents(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Connects the device link's TCP client to a peer on 127.0.0.1 and runs events until the link
// is connected and the peer has taken the connection (peerReady), or the deadline passes.
// True when connected.
template <typename PeerReady>
[[nodiscard]] bool LinkToPeer(quint16 port, PeerReady peerReady, int deadlineMs = 10000) {
    if (Set_TCP(QStringLiteral("127.0.0.1"), port) != 1 || Connect_TCP() != 1) {
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    while ((Stato_TCP() != TcpState::Connected || !peerReady()) && waited.elapsed() < deadlineMs) {
        runEvents(10);
    }
    return Stato_TCP() == TcpState::Connected;
}

}  // namespace pelm::test
