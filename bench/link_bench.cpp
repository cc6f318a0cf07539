// Device-link throughput and idle cost, against real Modbus slaves:
//   - ModBusQuery reads of 10 registers from a libmodbus RTU slave on a pty,
//     beside a libmodbus client doing the same reads over the same pty;
//   - ModBusQuery reads of 10 registers from a pymodbus RTU-over-TCP slave;
//   - the CPU time that waiting out a silent slave (400 ms) costs.
// The 15 ms pause before each serial request is set to 0 through the clock for
// the throughput runs only. Run: build/bench/link_bench [transactions]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <modbus.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "base/Clock.h"
#include "base/EventPump.h"
#include "link/ModBusQuery.h"
#include "link/SerialPort.h"
#include "link/SerialPortOpen.h"
#include "link/TcpLink.h"
#include "state/LinkSettings.h"
#include "support/ModbusPeers.h"

namespace {

using namespace pelm;

// The system's time, with pauses that only let events run.
class NoPauseClock final : public Clock {
  public:
    NoPauseClock() { timer_.start(); }
    qint64 monotonicMs() const override { return timer_.elapsed(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    void sleepMs(qint64) override { eventPump().processEvents(); }

  private:
    QElapsedTimer timer_;
};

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

double pelmSerialRound(const QString& device, int n) {
    LinkSettings.LinkType = 1;
    LinkSettings.ComPort = 1;
    LinkSettings.ComDevice = device;
    ApriCom(1, QStringLiteral("9600,n,8,1"));
    if (LinkSettings.ComOpenError) {
        return -1;
    }
    const double micros = microsPerRead(n, [] { return ModBusQuery(1, 3, 1, 10); });
    serialPort().close();
    return micros;
}

double libmodbusRound(const QString& device, int n) {
    modbus_t* ctx = modbus_new_rtu(device.toLocal8Bit().constData(), 9600, 'N', 8, 1);
    if (ctx == nullptr || modbus_set_slave(ctx, 1) != 0 || modbus_connect(ctx) != 0) {
        if (ctx != nullptr) {
            modbus_free(ctx);
        }
        return -1;
    }
    uint16_t registers[10];
    const double micros =
        microsPerRead(n, [&] { return modbus_read_registers(ctx, 0, 10, registers) == 10; });
    modbus_close(ctx);
    modbus_free(ctx);
    return micros;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int comparePty(int n) {
    test::PtyPair pty;
    test::LibmodbusSlave slave;
    if (!pty.ok() || !slave.start(pty.peerSide(), 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) {
        std::printf("libmodbus slave on a pty: cannot start (%s%s)\n", qPrintable(pty.error()),
                    qPrintable(slave.error()));
        return 1;
    }
    NoPauseClock noPause;
    setClock(&noPause);
    // Alternate the two clients, so that both see the same machine load.
    std::vector<double> pelm;
    std::vector<double> libmodbus;
    pelmSerialRound(pty.programSide(), 50);  // warm-up
    for (int round = 0; round < 5; ++round) {
        pelm.push_back(pelmSerialRound(pty.programSide(), n));
        libmodbus.push_back(libmodbusRound(pty.programSide(), n));
    }
    setClock(nullptr);
    if (*std::min_element(pelm.begin(), pelm.end()) < 0 ||
        *std::min_element(libmodbus.begin(), libmodbus.end()) < 0) {
        std::printf("pty reads failed\n");
        return 1;
    }
    const double p = median(pelm);
    const double l = median(libmodbus);
    std::printf("pty, libmodbus RTU slave, 10-register reads (median of 5 rounds of %d):\n", n);
    std::printf("  pelm ModBusQuery   %8.1f us/transaction  %8.0f transactions/s\n", p, 1e6 / p);
    std::printf("  libmodbus client   %8.1f us/transaction  %8.0f transactions/s\n", l, 1e6 / l);
    std::printf("  ratio pelm/libmodbus time per transaction: %.2f (target <= 1.2)\n", p / l);
    return 0;
}

int measureTcp(int n) {
    test::PymodbusSlave slave;
    test::PymodbusOptions options;
    if (!slave.startTcp(options)) {
        std::printf("pymodbus TCP slave: cannot start (%s)\n", qPrintable(slave.error()));
        return 1;
    }
    LinkSettings.LinkType = 3;
    static_cast<void>(Close_TCP());
    static_cast<void>(Set_TCP(QStringLiteral("127.0.0.1"), slave.port()));
    static_cast<void>(Connect_TCP());
    if (!QTest::qWaitFor([] { return Stato_TCP() == TcpState::Connected; }, 20000)) {
        std::printf("pymodbus TCP slave: no connection\n");
        return 1;
    }
    microsPerRead(50, [] { return ModBusQuery(1, 3, 1, 10); });  // warm-up
    const double cpuStart = cpuSeconds();
    const double micros = microsPerRead(n, [] { return ModBusQuery(1, 3, 1, 10); });
    const double cpu = (cpuSeconds() - cpuStart) * 1e6 / n;
    static_cast<void>(Close_TCP());
    if (micros < 0) {
        std::printf("TCP reads failed\n");
        return 1;
    }
    std::printf("127.0.0.1, pymodbus RTU-over-TCP slave, 10-register reads (%d):\n", n);
    std::printf(
        "  pelm ModBusQuery   %8.1f us/transaction  %8.0f transactions/s  (pelm CPU %.1f us)\n",
        micros, 1e6 / micros, cpu);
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
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    int failures = comparePty(n);
    failures += measureTcp(n);
    failures += measureSilentWait();
    return failures == 0 ? 0 : 1;
}
