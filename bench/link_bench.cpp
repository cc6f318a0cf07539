// Device-link throughput and idle cost, against real Modbus slaves:
//   - ModBusQuery reads of 10 and 125 registers from a libmodbus RTU slave on a pty,
//     beside a libmodbus client doing the same reads over the same pty;
//   - ModBusQuery reads of 10 and 125 registers over TCP on 127.0.0.1, beside libmodbus
//     clients doing the same reads from the same libmodbus slave (a child process): its RTU
//     client on a TCP stream (the frames pelm sends) and its Modbus/TCP client;
//   - the CPU time that waiting out a silent slave (400 ms) costs.
// The 15 ms pause before each serial request is left out through the clock for the throughput
// runs only; every other sleep the link asks (the hold of an answer) sleeps for real. Run:
// build/bench/link_bench [transactions]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <modbus.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

#include "base/Clock.h"
#include "base/EventPump.h"
#include "link/ModBusQuery.h"
#include "link/SerialPort.h"
#include "link/SerialPortOpen.h"
#include "link/TcpLink.h"
#include "state/LinkSettings.h"
#include "support/ModbusPeers.h"
#include "support/NoRequestPauseClock.h"

#include "link_bench_slave.h"

namespace {

using namespace pelm;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Microseconds per transaction of n calls of read, or a negative value when one failed.
template <typename Read>
double microsPerRead(int n, Read read) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < n; ++i) {
        if (!read()) {
            return -1;
        }
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1000.0 / n;
}

double pelmSerialRound(const QString& device, int n, int count) {
    LinkSettings.LinkType = 1;
    LinkSettings.ComPort = 1;
    LinkSettings.ComDevice = device;
    ApriCom(1, QStringLiteral("9600,n,8,1"));
    if (LinkSettings.ComOpenError) {
        return -1;
    }
    const double micros = microsPerRead(n, [count] { return ModBusQuery(1, 3, 1, count); });
    serialPort().close();
    return micros;
}

double libmodbusRound(const QString& device, int n, int count) {
    modbus_t* ctx = modbus_new_rtu(device.toLocal8Bit().constData(), 9600, 'N', 8, 1);
    if (ctx == nullptr || modbus_set_slave(ctx, 1) != 0 || modbus_connect(ctx) != 0) {
        if (ctx != nullptr) {
            modbus_free(ctx);
        }
        return -1;
    }
    std::vector<uint16_t> registers(static_cast<std::size_t>(count));
    const double micros = microsPerRead(
        n, [&] { return modbus_read_registers(ctx, 0, count, registers.data()) == count; });
    modbus_close(ctx);
    modbus_free(ctx);
    return micros;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Rounds per register count in the pty comparison.
constexpr int kPtyRounds = 5;

int comparePty(int n) {
    test::PtyPair pty;
    test::LibmodbusSlave slave;
    QList<quint16> values;
    for (quint16 value = 1; value <= 125; ++value) {
        values.push_back(value);
    }
    if (!pty.ok() || !slave.start(pty.peerSide(), 1, values)) {
        std::printf("libmodbus slave on a pty: cannot start (%s%s)\n", qPrintable(pty.error()),
                    qPrintable(slave.error()));
        return 1;
    }
    const test::NoRequestPauseClock noPause;
    for (const int count : {10, 125}) {
        // Alternate the two clients, so that both see the same machine load.
        std::vector<double> pelm;
        std::vector<double> libmodbus;
        std::vector<double> ratios;
        pelmSerialRound(pty.programSide(), 50, count);  // warm-up
        for (int round = 0; round < kPtyRounds; ++round) {
            pelm.push_back(pelmSerialRound(pty.programSide(), n, count));
            libmodbus.push_back(libmodbusRound(pty.programSide(), n, count));
            ratios.push_back(pelm.back() / libmodbus.back());
        }
        if (*std::min_element(pelm.begin(), pelm.end()) < 0 ||
            *std::min_element(libmodbus.begin(), libmodbus.end()) < 0) {
            std::printf("pty reads failed\n");
            return 1;
        }
        const double p = median(pelm);
        const double l = median(libmodbus);
        std::printf("pty, libmodbus RTU slave, %d-register reads (median of %d rounds of %d):\n",
                    count, kPtyRounds, n);
        std::printf("  pelm ModBusQuery   %8.1f us/transaction  %8.0f transactions/s\n", p,
                    1e6 / p);
        std::printf("  libmodbus client   %8.1f us/transaction  %8.0f transactions/s\n", l,
                    1e6 / l);
        std::printf(
            "  ratio pelm/libmodbus time per transaction: %.2f (rounds %.2f / %.2f / %.2f "
            "min / median / max; target <= 1.1)\n",
            p / l, *std::min_element(ratios.begin(), ratios.end()), median(ratios),
            *std::max_element(ratios.begin(), ratios.end()));
    }
    return 0;
}

// What one batch of n transactions of a client cost: wall and processor time per transaction.
struct Cost {
    double micros = -1;
    double cpuMicros = 0;
};

template <typename Read>
Cost costOf(int n, Read read) {
    const double cpuStart = cpuSeconds();
    Cost cost;
    cost.micros = microsPerRead(n, read);
    cost.cpuMicros = (cpuSeconds() - cpuStart) * 1e6 / n;
    return cost;
}

// Transactions per turn of one client in the TCP comparison.
constexpr int kTcpBatch = 100;

// A connection to 127.0.0.1:port that sends small frames at once; -1 when none was made.
int connectLoopback(quint16 port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int one = 1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// libmodbus's clients of the comparison: its RTU client on a TCP stream to the slave's raw RTU
// port (the frames pelm sends, the slave's same path) and its Modbus/TCP client.
struct LibmodbusClients {
    modbus_t* rtuOverTcp = nullptr;
    modbus_t* modbusTcp = nullptr;

    [[nodiscard]] bool connect(quint16 modbusTcpPort, quint16 rtuOverTcpPort) {
        // The RTU context is handed the connected socket in place of a serial device.
        rtuOverTcp = modbus_new_rtu("/dev/null", 9600, 'N', 8, 1);
        const int fd = connectLoopback(rtuOverTcpPort);
        if (rtuOverTcp == nullptr || fd < 0 || modbus_set_slave(rtuOverTcp, 1) != 0 ||
            modbus_set_socket(rtuOverTcp, fd) != 0) {
            return false;
        }
        modbusTcp = modbus_new_tcp("127.0.0.1", modbusTcpPort);
        return modbusTcp != nullptr && modbus_set_slave(modbusTcp, 1) == 0 &&
               modbus_connect(modbusTcp) == 0;
    }

    ~LibmodbusClients() {
        for (modbus_t* ctx : {rtuOverTcp, modbusTcp}) {
            if (ctx != nullptr) {
                modbus_close(ctx);
                modbus_free(ctx);
            }
        }
        static_cast<void>(Close_TCP());
    }
};

struct TcpClient {
    const char* name;
    std::function<bool()> read;
    std::vector<double> micros;
    std::vector<double> cpu;
};

// pelm's ModBusQuery and libmodbus's two clients, each on its own connection to the same
// libmodbus slave, reading count registers in short turns, so that all see the same machine
// load. The ratio per turn is pelm's time over libmodbus's with the same frames on the wire.
int compareTcp(int n, quint16 modbusTcpPort, quint16 rtuOverTcpPort) {
    LibmodbusClients libmodbus;
    LinkSettings.LinkType = 3;
    static_cast<void>(Close_TCP());
    static_cast<void>(Set_TCP(QStringLiteral("127.0.0.1"), rtuOverTcpPort));
    static_cast<void>(Connect_TCP());
    if (!QTest::qWaitFor([] { return Stato_TCP() == TcpState::Connected; }, 20000) ||
        !libmodbus.connect(modbusTcpPort, rtuOverTcpPort)) {
        std::printf("libmodbus slave over TCP: no connection\n");
        return 1;
    }
    for (const int count : {10, 125}) {
        std::vector<uint16_t> registers(static_cast<std::size_t>(count));
        const auto readWith = [&registers, count](modbus_t* ctx) {
            return [ctx, &registers, count] {
                return modbus_read_registers(ctx, 0, count, registers.data()) == count;
            };
        };
        std::vector<TcpClient> clients{
            {"pelm ModBusQuery", [count] { return ModBusQuery(1, 3, 1, count); }, {}, {}},
            {"libmodbus RTU/TCP", readWith(libmodbus.rtuOverTcp), {}, {}},
            {"libmodbus Modbus/TCP", readWith(libmodbus.modbusTcp), {}, {}},
        };
        for (TcpClient& client : clients) {
            costOf(50, client.read);  // warm-up
        }
        const int rounds = std::max(1, n / kTcpBatch);
        const int batch = std::min(n, kTcpBatch);
        std::vector<double> sameFrames;
        std::vector<double> modbusTcp;
        for (int round = 0; round < rounds; ++round) {
            for (TcpClient& client : clients) {
                const Cost cost = costOf(batch, client.read);
                if (cost.micros < 0) {
                    std::printf("%s: TCP reads of %d registers failed\n", client.name, count);
                    return 1;
                }
                client.micros.push_back(cost.micros);
                client.cpu.push_back(cost.cpuMicros);
            }
            sameFrames.push_back(clients[0].micros.back() / clients[1].micros.back());
            modbusTcp.push_back(clients[0].micros.back() / clients[2].micros.back());
        }
        std::printf(
            "127.0.0.1, libmodbus slave, %d-register reads (medians of %d turns of %d each):\n",
            count, rounds, batch);
        for (TcpClient& client : clients) {
            const double micros = median(client.micros);
            std::printf(
                "  %-20s %8.1f us/transaction  %8.0f transactions/s  (CPU %.1f us/transaction)\n",
                client.name, micros, 1e6 / micros, median(client.cpu));
        }
        std::printf(
            "  ratio pelm/libmodbus time per transaction: %.2f with the same frames (turns %.2f / "
            "%.2f; min / max; target <= 1.1), %.2f against Modbus/TCP\n",
            median(sameFrames), *std::min_element(sameFrames.begin(), sameFrames.end()),
            *std::max_element(sameFrames.begin(), sameFrames.end()), median(modbusTcp));
    }
    return 0;
}

int measureSilentWait() {
    test::PtyPair pty;  // nobody answers on the other side
    if (!pty.ok()) {
        std::printf("pty: cannot start (%s)\n", qPrintable(pty.error()));
        return 1;
    }
    LinkSettings.LinkType = 1;
    LinkSettings.ComPort = 1;
    LinkSettings.ComDevice = pty.programSide();
    ApriCom(1, QStringLiteral("9600,n,8,1"));
    constexpr int kRequests = 5;
    QElapsedTimer wall;
    wall.start();
    const double cpuStart = cpuSeconds();
    for (int i = 0; i < kRequests; ++i) {
        static_cast<void>(ModBusQuery(1, 3, 1, 10));
    }
    const double cpu = cpuSeconds() - cpuStart;
    const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    serialPort().close();
    std::printf("silent serial slave, %d requests (15 ms pause + 400 ms wait each):\n", kRequests);
    std::printf("  wall %.3f s, CPU %.4f s = %.2f %% of the wall time (target < 5 %%)\n", seconds,
                cpu, 100.0 * cpu / seconds);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The slave is forked before the application object starts any thread.
    quint16 modbusTcpPort = 0;
    quint16 rtuOverTcpPort = 0;
    const pid_t slave = link_bench_slave_start(1, &modbusTcpPort, &rtuOverTcpPort);
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    int failures = comparePty(n);
    if (slave < 0) {
        std::printf("libmodbus TCP slave: cannot start\n");
        ++failures;
    } else {
        failures += compareTcp(n, modbusTcpPort, rtuOverTcpPort);
    }
    failures += measureSilentWait();
    link_bench_slave_stop(slave);
    return failures == 0 ? 0 : 1;
}
