#pragma once

#include <QString>

#include <cstdint>

namespace pelm {

// Status and echo time of a ping reply.
struct PingReply {
    int32_t Status = -1;
    qint64 EchoMs = 0;
};

// One ICMP echo of "hello" to a dotted IPv4 address of four numbers. Answers the
// reply's status (0 success, 11010 time-out...), or -1, with nothing sent, for
// an address that is not valid (0.0.0.0 and 255.255.255.255 included) or when
// no ICMP socket can be opened.
[[nodiscard]] int32_t Ping(const QString& address, int timeoutMs, PingReply& reply);

// The text of a ping status ("Success", "Request Timed Out"...; "Unknown Response"
// for any other number).
[[nodiscard]] QString GetStatusCode(int32_t status);

// Pings the address once with a 50 ms time-out and logs the outcome. A failure
// is shown as "Ping Error"; a success is shown only when show is true.
bool Ping_Host(const QString& address, bool show);

}  // namespace pelm
