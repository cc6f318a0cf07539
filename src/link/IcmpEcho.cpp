/*
 * Sends one ICMP echo request to an IPv4 address and waits in a nested Qt event loop for the
 * reply, or for an ICMP error about the request, then answers a status and the round-trip time. It
 * prefers an unprivileged ICMP datagram socket and falls back to a raw one. How a received message
 * is matched depends on which socket is used, since only a raw socket delivers IP headers, other
 * processes' traffic and quoted errors. Callers go through icmpEcho(), which a test can replace
 * with setIcmpEcho.
 */
#include "link/IcmpEcho.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>

#include "base/Clock.h"
#include "base/NestedWait.h"

namespace pelm {
namespace {

// kSuccess is the only zero status; each other value stands for one way the echo failed.
constexpr int32_t kSuccess = 0;
constexpr int32_t kNetUnreachable = 11002;
constexpr int32_t kHostUnreachable = 11003;
constexpr int32_t kProtocolUnreachable = 11004;
constexpr int32_t kPortUnreachable = 11005;
constexpr int32_t kPacketTooBig = 11009;
constexpr int32_t kTimedOut = 11010;
constexpr int32_t kBadRoute = 11012;
constexpr int32_t kTtlExpiredTransit = 11013;
constexpr int32_t kTtlExpiredReassembly = 11014;
constexpr int32_t kParameterProblem = 11015;
constexpr int32_t kSourceQuench = 11016;
constexpr int32_t kGeneralFailure = 11050;

// Size of the ICMP echo header: type, code, checksum, identifier and sequence.
constexpr int kHeaderSize = 8;

class Socket {
  public:
    // A datagram ICMP socket needs no privilege. If it is refused, a raw socket is tried, and fd_
    // stays negative when both fail.
    Socket() {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (fd_ < 0) {
            fd_ = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
            raw_ = true;
        }
    }
    ~Socket() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    [[nodiscard]] int fd() const { return fd_; }
    // A raw socket sees every ICMP message of the host, with its IP header.
    [[nodiscard]] bool raw() const { return raw_; }

  private:
    int fd_ = -1;
    bool raw_ = false;
};

// Internet checksum: the one's-complement sum of big-endian 16-bit words, with an odd last byte
// padded with zero, then inverted. Example: words 0x0800 and 0x0001 sum to 0x0801, giving 0xF7FE.
uint16_t checksum(const QByteArray& bytes) {
    uint32_t sum = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        sum += (static_cast<uint8_t>(bytes[i]) << 8) | static_cast<uint8_t>(bytes[i + 1]);
    }
    if (bytes.size() % 2 != 0) {
        sum += static_cast<uint8_t>(bytes.back()) << 8;
    }
    // Carries are folded repeatedly because one fold can carry again: 0x1FFFF becomes 0x10000,
    // then 0x0001.
    while ((sum >> 16) != 0) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return static_cast<uint16_t>(~sum);
}

// Reads a big-endian 16-bit field, which is how ICMP carries the id and the sequence.
uint16_t word(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// The checksum is computed while bytes 2 and 3 are still zero, and is then written into them
// big-endian.
QByteArray echoRequest(uint16_t id, uint16_t sequence, const QByteArray& data) {
    QByteArray packet(kHeaderSize, '\0');
    packet[0] = static_cast<char>(ICMP_ECHO);
    packet[4] = static_cast<char>(id >> 8);
    packet[5] = static_cast<char>(id & 0xFF);
    packet[6] = static_cast<char>(sequence >> 8);
    packet[7] = static_cast<char>(sequence & 0xFF);
    packet += data;
    const uint16_t sum = checksum(packet);
    packet[2] = static_cast<char>(sum >> 8);
    packet[3] = static_cast<char>(sum & 0xFF);
    return packet;
}

// Codes not listed, including the host codes, count as the host being unreachable.
int32_t unreachableStatus(int code) {
    switch (code) {
        case ICMP_NET_UNREACH:
        case ICMP_NET_UNKNOWN:
        case ICMP_NET_ANO:
        case ICMP_NET_UNR_TOS:
            return kNetUnreachable;
        case ICMP_PROT_UNREACH:
            return kProtocolUnreachable;
        case ICMP_PORT_UNREACH:
            return kPortUnreachable;
        case ICMP_FRAG_NEEDED:
            return kPacketTooBig;
        case ICMP_SR_FAILED:
            return kBadRoute;
        default:
            return kHostUnreachable;
    }
}

// The status of an ICMP error about one of our requests.
std::optional<int32_t> errorStatus(int type, int code) {
    switch (type) {
        case ICMP_DEST_UNREACH:
            return unreachableStatus(code);
        case ICMP_TIME_EXCEEDED:
            // Any time-exceeded code other than TTL in transit is reported as reassembly time
            // exceeded.
            return code == ICMP_EXC_TTL ? kTtlExpiredTransit : kTtlExpiredReassembly;
        case ICMP_PARAMETERPROB:
            return kParameterProblem;
        case ICMP_SOURCE_QUENCH:
            return kSourceQuench;
        default:
            return std::nullopt;
    }
}

int32_t sendFailureStatus(int error) {
    switch (error) {
        case ENETUNREACH:
            return kNetUnreachable;
        case EHOSTUNREACH:
            return kHostUnreachable;
        case EMSGSIZE:
            return kPacketTooBig;
        default:
            return kGeneralFailure;
    }
}

struct Expected {
    bool raw = false;
    uint32_t address = 0;  // network byte order
    uint16_t id = 0;
    uint16_t sequence = 0;
};

// The status that a received message gives our request, if it is about it.
std::optional<int32_t> matchMessage(const Expected& expected, const uint8_t* bytes, ssize_t size,
                                    uint32_t source) {
    // A raw socket delivers the IP header first. Its length is the low nibble in 32-bit words, so
    // a first byte of 0x45 skips 20 bytes.
    if (expected.raw) {
        if (size < static_cast<ssize_t>(sizeof(iphdr))) {
            return std::nullopt;
        }
        const size_t ipHeader = static_cast<size_t>(bytes[0] & 0x0F) * 4;
        bytes += ipHeader;
        size -= static_cast<ssize_t>(ipHeader);
    }
    if (size < kHeaderSize) {
        return std::nullopt;
    }
    const int type = bytes[0];
    // On a datagram socket only the sender and the sequence are compared. A raw socket also sees
    // other processes' echoes, so there the id must match too.
    if (type == ICMP_ECHOREPLY) {
        const bool ours = source == expected.address && word(bytes + 6) == expected.sequence &&
                          (!expected.raw || word(bytes + 4) == expected.id);
        return ours ? std::optional<int32_t>(kSuccess) : std::nullopt;
    }
    const std::optional<int32_t> status = errorStatus(type, bytes[1]);
    // Errors are matched only on a raw socket. On a datagram socket they are ignored, so the
    // request ends by timeout unless a reply comes.
    if (!status || !expected.raw) {
        return std::nullopt;
    }
    // An error quotes the IP header and the first 8 bytes of the request it is about.
    const uint8_t* quoted = bytes + kHeaderSize;
    const ssize_t quotedSize = size - kHeaderSize;
    if (quotedSize < static_cast<ssize_t>(sizeof(iphdr))) {
        return std::nullopt;
    }
    const size_t quotedIp = static_cast<size_t>(quoted[0] & 0x0F) * 4;
    // The quoted data must hold its own IP header plus the 8-byte echo header whose id and
    // sequence are compared.
    if (quotedSize < static_cast<ssize_t>(quotedIp) + kHeaderSize) {
        return std::nullopt;
    }
    const uint8_t* request = quoted + quotedIp;
    const bool ours = request[0] == ICMP_ECHO && word(request + 4) == expected.id &&
                      word(request + 6) == expected.sequence;
    return ours ? status : std::nullopt;
}

// Reads the nonblocking socket until a message concerns our request or recvfrom fails, which
// includes finding the queue empty. Unmatched messages are dropped.
std::optional<int32_t> readMessages(int fd, const Expected& expected) {
    std::array<uint8_t, 1500> buffer{};
    for (;;) {
        sockaddr_in from{};
        socklen_t fromSize = sizeof(from);
        const ssize_t size = ::recvfrom(fd, buffer.data(), buffer.size(), 0,
                                        reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (size < 0) {
            return std::nullopt;
        }
        if (auto status = matchMessage(expected, buffer.data(), size, from.sin_addr.s_addr)) {
            return status;
        }
    }
}

// Shared by every call in the process, so a late reply to an earlier echo is not taken for the
// current one. The counter wraps after 65535.
uint16_t nextSequence = 1;

class SocketEcho final : public IcmpEcho {
  public:
    IcmpEchoResult echo(uint32_t address, const QByteArray& data, int timeoutMs) override {
        return SendIcmpEcho(address, data, timeoutMs);
    }
};

IcmpEcho* installed = nullptr;

}  // namespace

// An installed replacement wins over the socket implementation; nothing here deletes it.
IcmpEcho& icmpEcho() {
    static SocketEcho socketEcho;
    return installed != nullptr ? *installed : socketEcho;
}

void setIcmpEcho(IcmpEcho* replacement) {
    installed = replacement;
}

IcmpEchoResult SendIcmpEcho(uint32_t address, const QByteArray& data, int timeoutMs) {
    IcmpEchoResult result;
    Socket socket;
    if (socket.fd() < 0) {
        return result;
    }
    // The low 16 bits of the process id serve as the identifier, which is compared only on a raw
    // socket.
    Expected expected{socket.raw(), address, static_cast<uint16_t>(::getpid() & 0xFFFF),
                      nextSequence++};
    const QByteArray packet = echoRequest(expected.id, expected.sequence, data);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = address;
    const qint64 start = clock().monotonicMs();
    if (::sendto(socket.fd(), packet.constData(), static_cast<size_t>(packet.size()), 0,
                 reinterpret_cast<const sockaddr*>(&to), sizeof(to)) < 0) {
        result.Status = sendFailureStatus(errno);
        return result;
    }

    // Whenever the socket becomes readable, the queued messages are read. The loop ends on a
    // matching message, or when the single-shot timer fires after timeoutMs.
    QSocketNotifier notifier(socket.fd(), QSocketNotifier::Read);
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QEventLoop loop;
    std::optional<int32_t> status;
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
        status = readMessages(socket.fd(), expected);
        if (status) {
            loop.quit();
        }
    });
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    {
        const NestedWait wait(WaitKind::Work);
        loop.exec();
    }

    // If no matching message came before the timer, the status is kTimedOut. The round-trip time,
    // measured from just before the send, is filled in either way.
    result.Status = status.value_or(kTimedOut);
    result.RoundTripMs = clock().monotonicMs() - start;
    return result;
}

}  // namespace pelm
