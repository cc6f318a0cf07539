/*
 * Sends one ICMP echo to a dotted IPv4 address and turns its status into text. Ping parses the
 * address, calls icmpEcho().echo, and copies the status and round-trip time into the caller's
 * PingReply. Ping_Host pumps events, pings with a 50 ms time-out, logs the outcome and shows a
 * prompt. Success is judged by comparing the status text with "Success", so status 0 is the only
 * success.
 */
#include "link/Ping.h"

#include <QCoreApplication>

#include <arpa/inet.h>

#include "base/DebugLog.h"
#include "base/EventPump.h"
#include "base/Prompts.h"
#include "link/IcmpEcho.h"

namespace pelm {
namespace {

constexpr int kPingTimeoutMs = 50;

// Four decimal numbers 0 to 255 joined by dots, as an address to send to.
std::optional<uint32_t> echoAddress(const QString& address) {
    // Zero-initialised so nothing from the stack is read when parsing fails.
    in_addr parsed{};
    // inet_pton with AF_INET returns 1 only for four dotted decimal numbers; 0 or -1 means no
    // address.
    if (inet_pton(AF_INET, address.toLatin1().constData(), &parsed) != 1) {
        return std::nullopt;
    }
    // Both rejected values are all zero or all ones, so network byte order does not change the
    // comparison.
    if (parsed.s_addr == INADDR_ANY || parsed.s_addr == INADDR_NONE) {
        return std::nullopt;
    }
    return parsed.s_addr;
}

QString echoTime(const PingReply& reply) {
    return QStringLiteral(" [") + QString::number(reply.EchoMs) + QStringLiteral("ms]");
}

}  // namespace

int32_t Ping(const QString& address, int timeoutMs, PingReply& reply) {
    // Reset first, so an address that fails to parse answers Status -1 and EchoMs 0.
    reply = PingReply{};
    const std::optional<uint32_t> target = echoAddress(address);
    if (!target) {
        return reply.Status;
    }
    const IcmpEchoResult echo = icmpEcho().echo(*target, QByteArrayLiteral("hello"), timeoutMs);
    // A negative status means no ICMP handle opened; it is logged and still returned as the
    // status.
    if (echo.Status < 0) {
        WriteLog(QStringLiteral("failure opening icmp handle."));
    }
    reply.Status = echo.Status;
    reply.EchoMs = echo.RoundTripMs;
    return reply.Status;
}

QString GetStatusCode(int32_t status) {
    switch (status) {
        case 0:
            return QStringLiteral("Success");
        case 11001:
            return QStringLiteral("Buffer Too Small");
        case 11002:
            return QStringLiteral("Destination Net Unreachable");
        case 11003:
            return QStringLiteral("Destination Host Unreachable");
        case 11004:
            return QStringLiteral("Destination Protocol Unreachable");
        case 11005:
            return QStringLiteral("Destination Port Unreachable");
        case 11006:
            return QStringLiteral("No Resources");
        case 11007:
            return QStringLiteral("Bad Option");
        case 11008:
            return QStringLiteral("Hardware Error");
        case 11009:
            return QStringLiteral("Packet Too Big");
        case 11010:
            return QStringLiteral("Request Timed Out");
        case 11011:
            return QStringLiteral("Bad Request");
        case 11012:
            return QStringLiteral("Bad Route");
        case 11013:
            return QStringLiteral("TimeToLive Expired Transit");
        case 11014:
            return QStringLiteral("TimeToLive Expired Reassembly");
        case 11015:
            return QStringLiteral("Parameter Problem");
        case 11016:
            return QStringLiteral("Source Quench");
        case 11017:
            return QStringLiteral("Option Too Big");
        case 11018:
            return QStringLiteral("Bad Destination");
        case 11032:
            return QStringLiteral("Negotiating IPSEC");
        case 11050:
            return QStringLiteral("General Failure");
        default:
            return QStringLiteral("Unknown Response");
    }
}

bool Ping_Host(const QString& address, bool show) {
    // Pending events are processed before the ping runs.
    eventPump().processEvents();
    PingReply reply;
    // An invalid address gives -1, which maps to "Unknown Response" and so counts as a failure.
    const QString status = GetStatusCode(Ping(address, kPingTimeoutMs, reply));
    WriteLog(address + QStringLiteral(" - ") + status + echoTime(reply));
    const QString title = QCoreApplication::applicationName();
    // Any status other than 0 maps to text other than "Success" and shows the error prompt.
    if (status != QLatin1String("Success")) {
        prompts().message(
            QStringLiteral("Ping Error\r\n") + address + QStringLiteral("\r\n") + status, title,
            PromptIcon::Critical);
        return false;
    }
    if (show) {
        prompts().message(
            QStringLiteral("Ping ") + address + QStringLiteral("\r\n") + status + echoTime(reply),
            title, PromptIcon::Information);
    }
    return true;
}

}  // namespace pelm
