#pragma once

#include <QByteArray>

#include <cstdint>

namespace pelm {

// Result of one ICMP echo, with the status numbers of the ping texts.
struct IcmpEchoResult {
    int32_t Status = -1;     // 0 success, 11002... error, 11010 time-out; -1 no ICMP socket
    qint64 RoundTripMs = 0;  // from send to reply, when a reply came
};

// Sends one ICMP echo request carrying data to an IPv4 address (network byte
// order) and waits for its reply up to timeoutMs, processing window events.
// Uses an unprivileged ICMP datagram socket, or a raw one where that is not
// allowed; -1 when neither can be opened.
[[nodiscard]] IcmpEchoResult SendIcmpEcho(uint32_t address, const QByteArray& data, int timeoutMs);

// The echo the ping sends: what the program expects of it, no more. One real implementation
// over SendIcmpEcho; tests install a simulated one, so that a machine that gives no ICMP socket
// runs them too.
class IcmpEcho {
  public:
    virtual ~IcmpEcho() = default;

    // As SendIcmpEcho: one request, its reply awaited while window events run.
    [[nodiscard]] virtual IcmpEchoResult echo(uint32_t address, const QByteArray& data,
                                              int timeoutMs) = 0;
};

// The echo in use: the ICMP socket unless a test installed another one.
[[nodiscard]] IcmpEcho& icmpEcho();

// Installs an echo (not owned); nullptr restores the real one.
void setIcmpEcho(IcmpEcho* replacement);

}  // namespace pelm
