// The main loop's own cost: one pass with nothing to do, the poll gate with a main window of
// many controls, and the processor time of the loop running on its timer while off line.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <memory>

#include "BenchApp.h"
#include "BenchEnv.h"
#include "core/MainLoop.h"
#include "state/CoreFlags.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"

namespace {

using pelm::bench::App;

void UsePelm(bool online) {
    pelm::InitialConnectionDone = true;
    pelm::LinkSettings.LinkType = 3;
    pelm::InstrumentTable[1].DeviceType = 1;
    pelm::CurrentInstrument.Slot = 1;
    pelm::CurrentInstrument.RequestedSlot = 1;
    pelm::CurrentInstrument.Online = online;
}

// A main window with many controls, as the real one has (step panels, gauges, labels).
std::unique_ptr<QWidget> MainWindow(int controls) {
    auto main = std::make_unique<QWidget>();
    main->setObjectName(QStringLiteral("frmMain"));
    for (int i = 0; i < controls; ++i) {
        new QLabel(QStringLiteral("----"), main.get());
    }
    main->show();
    return main;
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void PassOffLine(benchmark::State& state) {
    App();
    UsePelm(false);
    const auto main = MainWindow(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(pelm::MainLoopPass());
    }
}
BENCHMARK(PassOffLine)->Arg(0)->Arg(1000);

// On line every gating window is looked up in each pass.
void PollGateOnLine(benchmark::State& state) {
    App();
    UsePelm(true);
    const auto main = MainWindow(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        pelm::AbilitaPolling();
    }
}
BENCHMARK(PollGateOnLine)->Arg(0)->Arg(1000)->Arg(3000);

// The loop on its timer (at the off-line interval), off line, for PELM_IDLE_SECONDS (default
// 30) of wall time.
void IdleOffLine(benchmark::State& state) {
    App();
    UsePelm(false);
    const auto main = MainWindow(1000);
    const int seconds = pelm::bench::EnvInt("PELM_IDLE_SECONDS", 30);
    for (auto _ : state) {
        const int64_t passes = pelm::mainLoopCounters().passes;
        const double cpu = CpuSeconds();
        QElapsedTimer wall;
        wall.start();
        pelm::MainLoop loop;
        loop.start();
        QEventLoop run;
        QTimer::singleShot(seconds * 1000, &run, &QEventLoop::quit);
        run.exec();
        loop.stop();
        const double elapsed = static_cast<double>(wall.elapsed()) / 1000.0;
        state.counters["cpu_percent"] = 100.0 * (CpuSeconds() - cpu) / elapsed;
        state.counters["passes"] = static_cast<double>(pelm::mainLoopCounters().passes - passes);
    }
}
BENCHMARK(IdleOffLine)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
