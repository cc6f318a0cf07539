#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <cstdint>

namespace pelm {

// Connection states of the TCP link, numbered as the settings and the options
// window know them.
namespace TcpState {
inline constexpr int16_t Closed = 0;
inline constexpr int16_t Open = 1;
inline constexpr int16_t Listening = 2;
inline constexpr int16_t ConnectionPending = 3;
inline constexpr int16_t ResolvingHost = 4;
inline constexpr int16_t HostResolved = 5;
inline constexpr int16_t Connecting = 6;
inline constexpr int16_t Connected = 7;
inline constexpr int16_t PeerClosing = 8;
inline constexpr int16_t Error = 9;
}  // namespace TcpState

// Results of the TCP helpers besides 1 (done).
inline constexpr int16_t TcpWrongState = -1;
inline constexpr int16_t TcpRefused = -9;

// What the last Stato_TCP found; the options window shows it.
struct TcpLinkStatusRecord {
    int16_t State = TcpState::Closed;
    QString Text = QStringLiteral("Closed");
    QColor Colour{192, 192, 192};
    QString Local;   // local address " [" local port "]"
    QString Remote;  // remote host " [" remote port "]"
};

inline TcpLinkStatusRecord TcpLinkStatus;

[[nodiscard]] QString TcpStateText(int16_t state);
[[nodiscard]] QColor TcpStateColour(int16_t state);

// The connection state (0 to 9). A connection that failed (9) or that the peer
// closed (8) keeps its state until Close_TCP. Also refreshes TcpLinkStatus.
int16_t Stato_TCP();

// True while the connection stands (Stato_TCP would answer 7); leaves TcpLinkStatus as it is,
// so that a request does not build the status texts.
[[nodiscard]] bool TcpConnected();

// Starts connecting to the host and port set by Set_TCP: 1, -1 unless closed, TcpRefused when
// no address is set (empty or 0.0.0.0).
int16_t Connect_TCP();

// Drops the connection: 1.
int16_t Close_TCP();

// Drops the connection and starts making it anew to the host and port it was made to, so that
// nothing still on its way on the old one can arrive.
void Reconnect_TCP();

// Sets the remote host (a dotted IPv4 address) and port: 1, -1 unless closed,
// -9 for a port outside 0 to 65535.
int16_t Set_TCP(const QString& host, int32_t port);

// The remote host that Set_TCP set last (empty before any).
[[nodiscard]] QString TcpRemoteHost();

// The four address boxes of the options window joined by ".", as typed.
[[nodiscard]] QString Get_IP_Options(const std::array<QString, 4>& boxes);

}  // namespace pelm
