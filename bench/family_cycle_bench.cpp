// One steady Tarv and one steady Nesk poll cycle against the simulated controller over TCP on
// 127.0.0.1, as the main loop runs them: the time of a cycle and its requests. The Tarv cycle
// includes the six short pauses of its step-weight read.

#include <benchmark/benchmark.h>

#include <QEventLoop>

#include "BenchApp.h"
#include "core/MainLoop.h"
#include "link/TcpLink.h"
#include "sim/SimEngine.h"
#include "sim/SimTcpServer.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"
#include "ui/main/frmMain.h"

namespace {

using pelm::bench::App;

// Builds one simulated controller of the given family at 1 and counts every request the engine
// reports through requestHandled. It connects the TCP link and copies the controller's normalized
// model and step count into the instrument state the poll cycle reads. run() warms up with four
// cycles, zeroes the count, then times the cycle function it is given and reports requests per
// cycle. The destructor closes the link, unloads the main window and resets the instrument
// globals, so the next benchmark starts from empty state.
struct LiveFamily {
    explicit LiveFamily(pelm::sim::Family family) {
        App();
        pelm::sim::ControllerSpec spec;
        spec.family = family;
        const auto normal = *pelm::sim::normalizedSpec(spec);
        engine.add(1, normal);
        engine.setRequestLogLimit(100);
        QObject::connect(&engine, &pelm::sim::SimEngine::requestHandled,
                         [this](const pelm::sim::SimRequest&) { ++requests; });
        static_cast<void>(server.listen());
        pelm::LinkSettings.LinkType = 3;
        static_cast<void>(pelm::Set_TCP(QStringLiteral("127.0.0.1"), server.port()));
        static_cast<void>(pelm::Connect_TCP());
        while (pelm::Stato_TCP() != pelm::TcpState::Connected &&
               pelm::Stato_TCP() != pelm::TcpState::Error) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        }
        pelm::InstrumentRecord& r = pelm::InstrumentTable[1];
        // Tarv is entered as device type 3 and Nesk as 4. Model and steps come from the normalized
        // spec, so the table agrees with what the simulator answers.
        r.DeviceType = family == pelm::sim::Family::Tarv ? 3 : 4;
        r.ModelCode = static_cast<uint8_t>(normal.model);
        r.ModelSteps = static_cast<uint8_t>(normal.steps);
        r.StepsInUse = static_cast<uint8_t>(normal.steps);
        pelm::CurrentInstrument.Slot = 1;
        pelm::CurrentInstrument.StepCount = static_cast<uint8_t>(normal.steps);
        pelm::CurrentInstrument.Online = true;
        // Called only so that the main window exists before any cycle runs; the result is
        // discarded.
        static_cast<void>(pelm::MainWindow());
    }
    ~LiveFamily() {
        static_cast<void>(pelm::Close_TCP());
        pelm::UnloadMainWindow();
        pelm::CurrentInstrument = {};
        pelm::InstrumentTable = {};
    }
    pelm::sim::SimEngine engine;
    pelm::sim::SimTcpServer server{engine};
    int64_t requests = 0;
};

void run(benchmark::State& state, pelm::sim::Family family, void (*cycle)()) {
    LiveFamily live(family);
    // Past the first cycles, so that every rotation is under way.
    for (int i = 0; i < 4; ++i) {
        cycle();
    }
    // Zeroed after the warm-up, so the counter covers the timed cycles only.
    live.requests = 0;
    for (auto _ : state) {
        cycle();
    }
    // kAvgIterations divides the total by the iteration count; for example, 640 requests over 64
    // iterations reports 10.
    state.counters["requests/cycle"] =
        benchmark::Counter(static_cast<double>(live.requests), benchmark::Counter::kAvgIterations);
}

void SteadyTarvCycle(benchmark::State& state) {
    run(state, pelm::sim::Family::Tarv, &pelm::CicloLettura_Tarv);
}
BENCHMARK(SteadyTarvCycle)->Unit(benchmark::kMillisecond)->Iterations(64);

void SteadyNeskCycle(benchmark::State& state) {
    run(state, pelm::sim::Family::Nesk, &pelm::CicloLettura_Nesk);
}
BENCHMARK(SteadyNeskCycle)->Unit(benchmark::kMillisecond)->Iterations(66);

}  // namespace
