// One Pelm poll pass against the simulated controller over TCP on 127.0.0.1: the steady pass
// (nothing changed, nothing redrawn) and the first pass after going on line (everything read
// and drawn, set-point and peaks included).

#include <benchmark/benchmark.h>

#include <QEventLoop>

#include "BenchApp.h"
#include "core/MeasureTable.h"
#include "devices/main/PelmCycle.h"
#include "link/TcpLink.h"
#include "sim/SimEngine.h"
#include "sim/SimTcpServer.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"
#include "ui/main/frmMain.h"

namespace {

using pelm::bench::App;

struct LivePelm {
    LivePelm() {
        App();
        pelm::sim::ControllerSpec spec;
        spec.family = pelm::sim::Family::Pelm;
        spec.model = 2;
        engine.add(1, *pelm::sim::normalizedSpec(spec));
        engine.setRequestLogLimit(100);
        static_cast<void>(server.listen());
        pelm::LinkSettings.LinkType = 3;
        static_cast<void>(pelm::Set_TCP(QStringLiteral("127.0.0.1"), server.port()));
        static_cast<void>(pelm::Connect_TCP());
        // The wait also ends on an error, and the benchmark then runs without a connection.
        while (pelm::Stato_TCP() != pelm::TcpState::Connected &&
               pelm::Stato_TCP() != pelm::TcpState::Error) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        }
        pelm::MeasureTables[0].Entries[4].Register = 0x000C;
        pelm::InstrumentTable[1].DeviceType = 1;
        pelm::InstrumentTable[1].VoltageFullScale = 1000;
        pelm::CurrentInstrument.Slot = 1;
        pelm::CurrentInstrument.StepCount = 12;
        pelm::CurrentInstrument.Online = true;
        // The main window must exist for a pass to have something to draw.
        static_cast<void>(pelm::MainWindow());
    }
    // Closes the link before unloading the window it draws into.
    ~LivePelm() {
        static_cast<void>(pelm::Close_TCP());
        pelm::UnloadMainWindow();
    }
    pelm::sim::SimEngine engine;
    pelm::sim::SimTcpServer server{engine};
};

void SteadyPass(benchmark::State& state) {
    LivePelm live;
    // The first pass reads and draws everything, so it runs before timing to leave only steady
    // passes measured.
    pelm::LeggoDev_Ciclo();
    for (auto _ : state) {
        pelm::LeggoDev_Ciclo();
    }
}
BENCHMARK(SteadyPass)->Unit(benchmark::kMillisecond);

void FirstPassAfterGoingOnLine(benchmark::State& state) {
    LivePelm live;
    for (auto _ : state) {
        // Setting RefreshAll on each iteration makes every timed pass a first pass.
        pelm::CurrentInstrument.RefreshAll = true;
        pelm::LeggoDev_Ciclo();
    }
}
BENCHMARK(FirstPassAfterGoingOnLine)->Unit(benchmark::kMillisecond);

}  // namespace
