// Processor time of pelm left alone: started as the program starts (offscreen, its own settings
// naming pelm-sim's TCP port), on line to the simulated Pelm, then off line after the operator's
// "Offline", each for PELM_IDLE_SECONDS (default 30) of wall time. The simulator runs in a
// process of its own, so that only pelm's processor time is counted; the poll count tells how
// many family poll cycles the loop ran meanwhile. Beside pelm, over the same wall time, a bare
// 20 ms Qt timer runs in a process of its own (this program started again with --bare-timer) as
// the reference: timer_cpu_percent is its share, ratio pelm's share over it. Needs the test
// build (pelm-sim).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "base/TextFile.h"
#include "core/MainLoop.h"
#include "core/ProgramDatabase.h"
#include "core/SingleInstance.h"
#include "core/Startup.h"
#include "state/CurrentInstrument.h"
#include "state/PendingRequests.h"
#include "texts/Texts.h"
#include "ui/main/frmMain.h"

namespace {

// Only a broken installation waits this long; going on line to the Pelm over TCP takes about
// 5 s, as its identification waits out the 4 s time-out of function 17.
constexpr int kDeadlineMs = 60000;

constexpr int kBareTimerMs = 20;

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void RunFor(int ms) {
    QEventLoop run;
    QTimer::singleShot(ms, Qt::PreciseTimer, &run, &QEventLoop::quit);
    run.exec();
}

template <typename Done>
bool RunUntil(Done done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < kDeadlineMs) {
        RunFor(100);
    }
    return done();
}

// A process started beside pelm whose output is read with plain blocking reads: a QProcess would
// put its pipe and its exit watch into the event loop that is being measured, and every round of
// that loop would poll them.
class Child {
  public:
    Child(const QString& program, const QStringList& arguments) {
        int fds[2] = {-1, -1};
        if (pipe2(fds, O_CLOEXEC) != 0) {
            return;
        }
        std::vector<QByteArray> args{QFile::encodeName(program)};
        for (const QString& a : arguments) {
            args.push_back(a.toLocal8Bit());
        }
        std::vector<char*> argv;
        for (QByteArray& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], STDOUT_FILENO);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        out_ = fds[0];
    }

    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) {
            close(out_);
        }
    }

    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The next line the child writes, without its end; empty at its end or after ms.
    [[nodiscard]] QByteArray line(int ms) {
        QElapsedTimer waited;
        waited.start();
        while (!buffer_.contains('\n') && out_ >= 0 && waited.elapsed() < ms) {
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(ms - waited.elapsed())) <= 0) {
                continue;
            }
            char chunk[256];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) {
                break;
            }
            buffer_.append(chunk, n);
        }
        const qsizetype end = buffer_.indexOf('\n');
        if (end < 0) {
            return {};
        }
        const QByteArray taken = buffer_.left(end);
        buffer_.remove(0, end + 1);
        return taken;
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    QByteArray buffer_;
};

// pelm-sim with the demo installation (a Pelm at 1, a Tarv at 2, a Nesk at 3) and pelm started
// on it in this process, with scratch per-user and runtime folders; the main loop runs on its
// timer from then on.
class Session {
  public:
    Session() {
        const QString build = QCoreApplication::applicationDirPath() + QStringLiteral("/..");
        qputenv("PELM_USER_DIR", dir_.filePath(QStringLiteral("user")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", dir_.path().toUtf8());
        if (!qEnvironmentVariableIsSet("PELM_DATA_DIR")) {
            qputenv("PELM_DATA_DIR", (build + QStringLiteral("/data")).toUtf8());
        }
        const quint16 port = startSimulator(build + QStringLiteral("/tests/pelm-sim"));
        if (port == 0) {
            error_ = "pelm-sim did not start (configure with -DPELM_TESTS=ON)";
            return;
        }
        if (!writeSettings(port)) {
            error_ = "cannot write the settings";
            return;
        }
        if (pelm::StartUp({}) != std::nullopt) {
            error_ = "start-up ended the program";
            return;
        }
        started_ = true;
        loop_.start();
        if (!RunUntil([] { return pelm::CurrentInstrument.Online; })) {
            error_ = "pelm did not go on line";
        }
    }

    ~Session() {
        loop_.stop();
        if (started_) {
            pelm::UnloadMainWindow();
            pelm::CloseTextDatabase();
            pelm::CloseProgramDatabase();
            pelm::ReleaseSingleInstance();
        }
        sim_.reset();
    }

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    [[nodiscard]] const char* error() const { return error_; }

  private:
    quint16 startSimulator(const QString& program) {
        sim_ = std::make_unique<Child>(
            program,
            QStringList{QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--demo")});
        const QByteArray ready = sim_->line(kDeadlineMs);
        if (!ready.startsWith("READY ")) {
            return 0;
        }
        return QString::fromLatin1(ready).section(QLatin1Char(' '), 1, 1).trimmed().toUShort();
    }

    [[nodiscard]] bool writeSettings(quint16 port) const {
        const QString user = dir_.filePath(QStringLiteral("user"));
        return QDir().mkpath(user) &&
               pelm::writeTextLines(
                   user + QStringLiteral("/Options.Ini"),
                   {QStringLiteral("[LAN]=ENG"), QStringLiteral("[COM]=99,9600,n,8,1"),
                    QStringLiteral("[ADD]=03 001"), QStringLiteral("001 PELM"),
                    QStringLiteral("001 TARV"), QStringLiteral("001 NESK"),
                    QStringLiteral("[IP0]=127"), QStringLiteral("[IP1]=0"),
                    QStringLiteral("[IP2]=0"), QStringLiteral("[IP3]=1"),
                    QStringLiteral("[IPP]=") + QString::number(port)});
    }

    QTemporaryDir dir_;
    std::unique_ptr<Child> sim_;
    pelm::MainLoop loop_;
    bool started_ = false;
    const char* error_ = nullptr;
};

// Started by the first benchmark that needs it; it goes before the application object.
std::unique_ptr<Session> session;

Session& TheSession() {
    if (!session) {
        session = std::make_unique<Session>();
    }
    return *session;
}

// The reference: an application with nothing but a 20 ms timer whose slot does nothing. It
// prints READY once it runs, then, after ms of wall time, its share of one core since READY.
int RunBareTimer(int argc, char** argv, int ms) {
    QApplication app(argc, argv);
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [] {});
    tick.start(kBareTimerMs);
    QElapsedTimer wall;
    double cpu = 0;
    QTimer::singleShot(0, [&] {
        std::printf("READY\n");
        std::fflush(stdout);
        cpu = CpuSeconds();
        wall.start();
        QTimer::singleShot(ms, Qt::PreciseTimer, &app, &QCoreApplication::quit);
    });
    QApplication::exec();
    const double elapsed = static_cast<double>(wall.elapsed()) / 1000.0;
    std::printf("CPU %.6f\n", 100.0 * (CpuSeconds() - cpu) / elapsed);
    return 0;
}

// The bare timer, started beside pelm for ms of wall time; percent() waits for its share of one
// core, or answers a negative value when it did not run.
class BareTimer {
  public:
    explicit BareTimer(int ms)
        : process_(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--bare-timer"), QString::number(ms)}),
          ready_(process_.line(kDeadlineMs) == "READY"),
          ms_(ms) {}

    [[nodiscard]] double percent() {
        if (!ready_) {
            return -1;
        }
        const QByteArray result = process_.line(ms_ + kDeadlineMs);
        bool ok = false;
        const double share = result.startsWith("CPU ") ? result.mid(4).trimmed().toDouble(&ok) : 0;
        return ok ? share : -1;
    }

  private:
    Child process_;
    bool ready_ = false;
    int ms_ = 0;
};

// Lets pelm run undisturbed beside the bare timer and reports its share of one core with the
// loop's counts.
void Measure(benchmark::State& state) {
    const int seconds = qEnvironmentVariableIsSet("PELM_IDLE_SECONDS")
                            ? qEnvironmentVariableIntValue("PELM_IDLE_SECONDS")
                            : 30;
    for (auto _ : state) {
        BareTimer reference(seconds * 1000);
        const pelm::MainLoopCounters before = pelm::mainLoopCounters();
        const double cpu = CpuSeconds();
        QElapsedTimer wall;
        wall.start();
        RunFor(seconds * 1000);
        const double elapsed = static_cast<double>(wall.elapsed()) / 1000.0;
        const double used = CpuSeconds() - cpu;
        const pelm::MainLoopCounters& after = pelm::mainLoopCounters();
        const double timer = reference.percent();
        if (timer <= 0) {
            state.SkipWithError("the bare timer did not run");
            return;
        }
        state.counters["cpu_percent"] = 100.0 * used / elapsed;
        state.counters["timer_cpu_percent"] = timer;
        state.counters["ratio"] = 100.0 * used / elapsed / timer;
        state.counters["cpu_ms"] = 1000.0 * used;
        state.counters["passes"] = static_cast<double>(after.passes - before.passes);
        state.counters["polls"] = static_cast<double>(after.fastPolls - before.fastPolls);
        state.counters["refused"] = static_cast<double>(after.refusedPasses - before.refusedPasses);
    }
}

void OnLineTcp(benchmark::State& state) {
    Session& session = TheSession();
    if (session.error() != nullptr) {
        state.SkipWithError(session.error());
        return;
    }
    if (!pelm::CurrentInstrument.Online) {
        pelm::PendingRequests.ToolbarCommand = QStringLiteral("Online");
        if (!RunUntil([] { return pelm::CurrentInstrument.Online; })) {
            state.SkipWithError("pelm did not go on line");
            return;
        }
    }
    Measure(state);
}
BENCHMARK(OnLineTcp)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void OffLine(benchmark::State& state) {
    Session& session = TheSession();
    if (session.error() != nullptr) {
        state.SkipWithError(session.error());
        return;
    }
    pelm::PendingRequests.ToolbarCommand = QStringLiteral("Offline");
    if (!RunUntil([] { return !pelm::CurrentInstrument.Online; })) {
        state.SkipWithError("pelm did not go off line");
        return;
    }
    Measure(state);
}
BENCHMARK(OffLine)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace

// The application object lives in main, as in the program: the databases that start-up opened
// are closed before the libraries' own statics go.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (argc == 3 && std::strcmp(argv[1], "--bare-timer") == 0) {
        return RunBareTimer(argc, argv, std::atoi(argv[2]));
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    session.reset();
    return 0;
}
