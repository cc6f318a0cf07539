// The live poll beside the slow rescan, with pelm started as the program starts (offscreen, its
// own settings naming pelm-sim's TCP port) on line to 1, 8 or 32 simulated Pelms over TCP:
//   - online_s: from start-up to the first status poll of the first slot;
//   - rescan_ms: one silent rescan of every configured slot (ScanDevice, as the slow task runs it);
//   - max_gap_ms: the longest gap between two poll passes over PELM_GAP_SECONDS (default 25) of
//     wall time, which covers at least two slow-task rescans.
// The simulator runs in a process of its own. Needs the test build (pelm-sim).
// Run one slot count per process (a second start-up in one process does not go on line):
//   build/bench/poll_gap_bench --benchmark_filter=PollGap/8/

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "BenchEnv.h"
#include "base/TextFile.h"
#include "core/InstrumentScan.h"
#include "core/MainLoop.h"
#include "core/ProgramDatabase.h"
#include "core/SingleInstance.h"
#include "core/Startup.h"
#include "state/CurrentInstrument.h"
#include "texts/Texts.h"
#include "ui/main/frmMain.h"

namespace {

constexpr int kDeadlineMs = 300000;

void RunFor(int ms) {
    QEventLoop run;
    QTimer::singleShot(ms, Qt::PreciseTimer, &run, &QEventLoop::quit);
    run.exec();
}

template <typename Done>
bool RunUntil(Done done, int slice = 100) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < kDeadlineMs) {
        RunFor(slice);
    }
    return done();
}

// pelm-sim with n Pelms at addresses 1 to n, and pelm started on it in this process.
class Session {
  public:
    explicit Session(int slots) {
        const QString build = QCoreApplication::applicationDirPath() + QStringLiteral("/..");
        qputenv("PELM_USER_DIR", dir_.filePath(QStringLiteral("user")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", dir_.path().toUtf8());
        if (!qEnvironmentVariableIsSet("PELM_DATA_DIR")) {
            qputenv("PELM_DATA_DIR", (build + QStringLiteral("/data")).toUtf8());
        }
        const quint16 port = startSimulator(build + QStringLiteral("/tests/pelm-sim"), slots);
        if (port == 0) {
            error_ = "pelm-sim did not start (configure with -DPELM_TESTS=ON)";
            return;
        }
        if (!writeSettings(port, slots)) {
            error_ = "cannot write the settings";
            return;
        }
        QElapsedTimer online;
        online.start();
        if (pelm::StartUp({}) != std::nullopt) {
            error_ = "start-up ended the program";
            return;
        }
        started_ = true;
        loop_.start();
        const int64_t polls = pelm::mainLoopCounters().fastPolls;
        if (!RunUntil([polls] { return pelm::mainLoopCounters().fastPolls > polls; }, 5)) {
            error_ = "pelm did not poll";
        }
        onlineMs_ = online.elapsed();
    }

    ~Session() {
        loop_.stop();
        if (started_) {
            pelm::UnloadMainWindow();
            pelm::CloseTextDatabase();
            pelm::CloseProgramDatabase();
            pelm::ReleaseSingleInstance();
        }
        sim_.terminate();
        sim_.waitForFinished();
    }

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    [[nodiscard]] const char* error() const { return error_; }
    [[nodiscard]] qint64 onlineMs() const { return onlineMs_; }

  private:
    quint16 startSimulator(const QString& program, int slots) {
        QStringList args{QStringLiteral("--tcp"), QStringLiteral("0")};
        for (int i = 1; i <= slots; ++i) {
            args << QStringLiteral("--slave") << QStringLiteral("%1:pelm").arg(i);
        }
        sim_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sim_.start(program, args);
        QByteArray ready;
        while (!ready.contains('\n') && sim_.waitForReadyRead(kDeadlineMs)) {
            ready += sim_.readAllStandardOutput();
        }
        if (!ready.startsWith("READY ")) {
            return 0;
        }
        return QString::fromLatin1(ready).section(QLatin1Char(' '), 1, 1).trimmed().toUShort();
    }

    [[nodiscard]] bool writeSettings(quint16 port, int slots) const {
        const QString user = dir_.filePath(QStringLiteral("user"));
        QStringList lines{QStringLiteral("[LAN]=ENG"), QStringLiteral("[COM]=99,9600,n,8,1"),
                          QStringLiteral("[ADD]=%1 001").arg(slots, 2, 10, QLatin1Char('0'))};
        for (int i = 1; i <= slots; ++i) {
            lines << QStringLiteral("001 PELM%1").arg(i);
        }
        lines << QStringLiteral("[IP0]=127") << QStringLiteral("[IP1]=0")
              << QStringLiteral("[IP2]=0") << QStringLiteral("[IP3]=1")
              << QStringLiteral("[IPP]=") + QString::number(port);
        return QDir().mkpath(user) &&
               pelm::writeTextLines(user + QStringLiteral("/Options.Ini"), lines);
    }

    QTemporaryDir dir_;
    QProcess sim_;
    pelm::MainLoop loop_;
    bool started_ = false;
    qint64 onlineMs_ = 0;
    const char* error_ = nullptr;
};

// The longest stretch without a poll pass, sampled every 5 ms (the link's waits serve timers).
qint64 LongestGap(int seconds) {
    QElapsedTimer wall;
    wall.start();
    int64_t polls = pelm::mainLoopCounters().fastPolls;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer sample;
    sample.setTimerType(Qt::PreciseTimer);
    QObject::connect(&sample, &QTimer::timeout, [&] {
        const int64_t now = pelm::mainLoopCounters().fastPolls;
        if (now == polls) {
            return;
        }
        polls = now;
        longest = std::max(longest, wall.elapsed() - last);
        last = wall.elapsed();
    });
    sample.start(5);
    RunFor(seconds * 1000);
    return std::max(longest, wall.elapsed() - last);
}

void PollGap(benchmark::State& state) {
    const int slots = static_cast<int>(state.range(0));
    const int seconds = pelm::bench::EnvInt("PELM_GAP_SECONDS", 25);
    for (auto _ : state) {
        Session session(slots);
        if (session.error() != nullptr) {
            state.SkipWithError(session.error());
            return;
        }
        QElapsedTimer rescan;
        rescan.start();
        pelm::ScanDevice(false);
        state.counters["rescan_ms"] = static_cast<double>(rescan.elapsed());
        state.counters["rescan_ms_per_slot"] = static_cast<double>(rescan.elapsed()) / slots;
        state.counters["online_s"] = static_cast<double>(session.onlineMs()) / 1000.0;
        state.counters["max_gap_ms"] = static_cast<double>(LongestGap(seconds));
        state.counters["gap_goal_ratio"] = state.counters["max_gap_ms"] / 1500.0;
    }
}
BENCHMARK(PollGap)->Arg(1)->Arg(8)->Arg(32)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
