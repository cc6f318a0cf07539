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

}  // namespace pelm
