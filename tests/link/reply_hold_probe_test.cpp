// Probes of the hold of a reply taken from a link without transaction ids: a peer that answers
// fast (a few milliseconds, as a controller on a LAN or a pty does) and, on some requests, first
// sends a copy of its reply before; and the cost of the hold on a healthy peer whose answers take
// different times for different registers. Peers on 127.0.0.1 and on a pty, real clock.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include <unistd.h>

#include "LatePeers.h"
#include "LinkToPeer.h"
#include "link/ModBusQuery.h"
#include "link/SerialPort.h"
#include "link/SerialPortOpen.h"
#include "link/TcpLink.h"
#include "state/LinkSettings.h"
#include "support/LogCapture.h"
#include "support/RecordingPrompts.h"
#include "support/ScriptedSlave.h"

namespace pelm {
namespace {

using test::LatePeer;
using test::LatePtyPeer;
using test::LateTcpPeer;
using test::rtu;
using test::rxBytes;

// The register a read asks for, from its frame (as it goes out: one below the number asked).
int registerOf(const QByteArray& request) {
    if (request.size() < 4) {
        return -1;
    }
    return (static_cast<uint8_t>(request[2]) << 8) | static_cast<uint8_t>(request[3]);
}

// The reply to a read of two registers that tells which register was read.
QByteArray replyFor(int wireRegister) {
    return rtu({1, 4, 4, 0, 0, (wireRegister >> 8) & 0xFF, wireRegister & 0xFF});
}

enum class Link { Pty, Tcp };

// A peer that answers every read with its own reply after paceMs; on the reads whose register
// copyFirst names, it first sends, copyAfterMs after the request came, a copy of the reply it
// sent before (a gateway that passes on again the last reply it holds when a new request comes).
class CopyFirstPeer {
  public:
    int paceMs = 3;
    int copyAfterMs = 0;
    std::function<bool(int wireRegister)> copyFirst;
    // Writes (function 6) are echoed; with copyWrites, every write after the first is preceded
    // by a copy of the reply before.
    bool copyWrites = false;
    int writes = 0;
    int requests = 0;
    int altered = 0;

    [[nodiscard]] bool openPty() {
        if (!sim::OpenRawPty(pty_).isEmpty()) {
            return false;
        }
        notifier_ = std::make_unique<QSocketNotifier>(pty_.master, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
            char buffer[512];
            const ssize_t n = ::read(pty_.master, buffer, sizeof buffer);
            if (n > 0) {
                onRequest(QByteArray(buffer, n), [this](const QByteArray& bytes) {
                    static_cast<void>(::write(pty_.master, bytes.constData(),
                                              static_cast<std::size_t>(bytes.size())));
                });
            }
        });
        return true;
    }
    [[nodiscard]] QString device() const { return pty_.slavePath; }

    [[nodiscard]] bool listen() {
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* const connection = server_.nextPendingConnection();
            current_ = connection;
            QObject::connect(connection, &QTcpSocket::readyRead, [this, connection] {
                const QPointer<QTcpSocket> own(connection);
                // Each send reaches the link's side at once, not at a later round of events: the
                // copy and the own reply a few milliseconds after it then come in the order of
                // their timers, which on a loaded machine may both be overdue in one round.
                onRequest(connection->readAll(), [own](const QByteArray& bytes) {
                    if (own != nullptr) {
                        own->write(bytes);
                        own->flush();
                    }
                });
            });
        });
        return server_.listen(QHostAddress::LocalHost);
    }
    [[nodiscard]] quint16 port() const { return server_.serverPort(); }
    [[nodiscard]] bool connected() const { return current_ != nullptr; }

    ~CopyFirstPeer() {
        notifier_.reset();
        for (const int fd : {pty_.master, pty_.slave}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }

  private:
    void onRequest(const QByteArray& request, const std::function<void(const QByteArray&)>& send) {
        ++requests;
        const int reg = registerOf(request);
        const bool write = request.size() > 1 && request[1] == 6;
        writes += write ? 1 : 0;
        const QByteArray own = write ? request : replyFor(reg);
        // A read asked again is answered as it should be.
        const bool copy =
            write ? copyWrites : asked_.insert(reg).second && copyFirst && copyFirst(reg);
        if (!last_.isEmpty() && copy) {
            ++altered;
            QTimer::singleShot(copyAfterMs, &context_, [send, copy = last_] { send(copy); });
        }
        last_ = own;
        QTimer::singleShot(paceMs, &context_, [send, own] { send(own); });
    }

    sim::RawPty pty_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTcpServer server_;
    QPointer<QTcpSocket> current_;
    QByteArray last_;
    std::set<int> asked_;
    QObject context_;
};

// The link, the peer's pace, and when the copy of the reply before comes after the request.
struct CopyCase {
    Link link;
    int paceMs;
    int copyAfterMs;
};

std::string copyCaseName(const ::testing::TestParamInfo<CopyCase>& info) {
    return std::string(info.param.link == Link::Pty ? "Pty" : "Tcp") + "Pace" +
           std::to_string(info.param.paceMs) + "CopyAfter" + std::to_string(info.param.copyAfterMs);
}

class PeerCopies : public ::testing::TestWithParam<CopyCase> {
  protected:
    bool open(CopyFirstPeer& peer) {
        if (GetParam().link == Link::Pty) {
            if (!peer.openPty()) {
                return false;
            }
            LinkSettings.LinkType = 1;
            LinkSettings.ComPort = 1;
            LinkSettings.ComDevice = peer.device();
            ApriCom(1, QStringLiteral("9600,n,8,1"));
            return serialPort().isOpen();
        }
        LinkSettings.LinkType = 3;
        return peer.listen() && test::LinkToPeer(peer.port(), [&peer] { return peer.connected(); });
    }

    test::RecordingPrompts prompts_;
    test::LogCapture log_;
    test::FreshLinks links_;
};

// Reads of one register after another through ModBusQuery, as the data logger and the live
// values make them, from a healthy peer of steady pace; on every tenth read it first sends a copy
// of its reply to the read before: at once (a peer that answers within a few milliseconds, as a
// controller on a LAN does), or at four fifths of its pace. The copy is taken; the read's own
// reply follows it before the next read goes out. No read hands over a value of another read.
TEST_P(PeerCopies, ACopyFollowedByTheReadsOwnReplyHandsOverNoValueOfAnotherRead) {
    constexpr int kReads = 30;
    constexpr int kFirst = 0x3000;
    CopyFirstPeer peer;
    peer.paceMs = GetParam().paceMs;
    peer.copyAfterMs = GetParam().copyAfterMs;
    peer.copyFirst = [](int reg) { return (reg - kFirst) % 10 == 5; };
    ASSERT_TRUE(open(peer));
    int taken = 0;
    int wrong = 0;
    for (int read = 0; read < kReads; ++read) {
        if (!ModBusQuery(1, 4, kFirst + read + 1, 2)) {
            continue;
        }
        ++taken;
        wrong += rxBytes(9) != replyFor(kFirst + read) ? 1 : 0;
    }
    std::printf(
        "[probe] %s: %d reads, %d replies altered, %d values handed over, %d of them another "
        "read's\n",
        copyCaseName({GetParam(), 0}).c_str(), kReads, peer.altered, taken, wrong);
    EXPECT_EQ(wrong, 0);
}

// The same write (function 6: a key, a command) asked twice in a row of a peer that answers after
// 40 ms and, on the second, first sends at once a copy of its echo to the first: the copy is the
// very echo the second write is owed, and the write's own echo follows. The controller took the
// write and answered it: the write is reported written, and it is not sent a third time.
TEST_P(PeerCopies, AWriteWhoseOwnEchoFollowsACopyOfTheSameEchoIsReportedWritten) {
    if (GetParam().paceMs != 40) {
        GTEST_SKIP() << "one pace is enough, the copy at once";
    }
    CopyFirstPeer peer;
    peer.paceMs = GetParam().paceMs;
    peer.copyAfterMs = 0;
    peer.copyWrites = true;
    ASSERT_TRUE(open(peer));
    EXPECT_TRUE(ModBusQuery(1, 6, 0x1001, 7));
    EXPECT_TRUE(ModBusQuery(1, 6, 0x1001, 7)) << "the controller's own echo came: it was written";
    EXPECT_EQ(peer.writes, 2);
}

INSTANTIATE_TEST_SUITE_P(Links, PeerCopies,
                         ::testing::Values(CopyCase{Link::Pty, 3, 0}, CopyCase{Link::Tcp, 3, 0},
                                           CopyCase{Link::Pty, 40, 32},
                                           CopyCase{Link::Tcp, 40, 32}),
                         copyCaseName);

// A healthy controller on a serial line that answers the reads of one register after 200 ms
// (a register it computes) and of another after 20 ms; no copy, no late reply, nothing out of
// step. A fast answer is handed over when the link has seen nothing follow it, not held until
// the serial link's time-out (400 ms) has run out.
// DISABLED: the hold is kept. Handing such a quick answer over at once also hands over a copy of
// an earlier reply that a peer not yet seen out of step sends first (its own reply following at
// the usual time): that copy's value is then proven void only after it was taken, and the data
// log stored it (LastItemCopyProbe). A quick answer costs up to twice the peer's usual time.
TEST(ReplyHoldCost, DISABLED_AFastAnswerFromAHealthySerialPeerIsNotHeldForTheTimeOut) {
    constexpr int kSlowReg = 0x2000;
    constexpr int kFastReg = 0x2100;
    test::RecordingPrompts prompts;
    test::LogCapture log;
    test::FreshLinks links;
    LatePtyPeer peer;
    ASSERT_TRUE(peer.open());
    peer.respond = [](const QByteArray& request, int) {
        const int reg = registerOf(request);
        return LatePeer::Reply{reg == kSlowReg ? 200 : 20, replyFor(reg)};
    };
    LinkSettings.LinkType = 1;
    LinkSettings.ComPort = 1;
    LinkSettings.ComDevice = peer.device();
    ApriCom(1, QStringLiteral("9600,n,8,1"));
    ASSERT_TRUE(serialPort().isOpen());
    for (int k = 0; k < 5; ++k) {
        ASSERT_TRUE(ModBusQuery(1, 4, kSlowReg + 1, 2));
    }
    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(ModBusQuery(1, 4, kFastReg + 1, 2));
    const qint64 ms = took.elapsed();
    EXPECT_EQ(rxBytes(9), replyFor(kFastReg));
    std::printf("[probe] the 20 ms answer after five 200 ms answers took %lld ms\n",
                static_cast<long long>(ms));
    EXPECT_LT(ms, 200) << "a healthy answer held close to the 400 ms time-out";
}

}  // namespace
}  // namespace pelm
