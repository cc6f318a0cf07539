// The harmonic-event and event-log views against the simulated Pelm over TCP on 127.0.0.1:
// one stored record shown in the FFT window (what each second of live refresh reads and
// draws, without the device's capture pause), the whole harmonic events window (170
// requests), a full reload of a 40-event log, and the drawing of the two charts alone.

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QEventLoop>
#include <QImage>
#include <QPainter>

#include "BenchApp.h"
#include "base/OpenWindows.h"
#include "datalog/EventChart.h"
#include "datalog/EventLog.h"
#include "datalog/HarmonicEvents.h"
#include "datalog/frmFFT.h"
#include "datalog/frmLiveEvents.h"
#include "link/TcpLink.h"
#include "sim/SimEngine.h"
#include "sim/SimPelmEvents.h"
#include "sim/SimTcpServer.h"
#include "state/CurrentInstrument.h"
#include "state/DeviceStatus.h"
#include "state/EventViews.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"
#include "state/PendingRequests.h"
#include "ui/main/frmMain.h"

namespace {

using pelm::bench::App;
using pelm::sim::SimPelmEvents;

// Sets up one simulated controller of the Pelm family at 1, with nine stored harmonic records and
// forty log entries. It connects the program's TCP link to that controller and fills in the
// instrument state the views read. Each benchmark drives one view's read through the program's
// global functions, then pumps the Qt event loop so the view repaints. Teardown deletes the three
// forms by name before closing the link and unloading the main window. DrawChart needs no device:
// it fills an EventChart and renders it into an offscreen image.
struct LivePelm {
    LivePelm() {
        App();
        pelm::sim::ControllerSpec spec;
        spec.family = pelm::sim::Family::Pelm;
        spec.model = 2;
        pelm::sim::SimController* c = engine.add(1, *pelm::sim::normalizedSpec(spec));
        // Slots 0 to 8 are written, each with 128 samples to match WaveSamples below, and the FFT
        // benchmark reads slot 8.
        for (int slot = 0; slot <= 8; ++slot) {
            SimPelmEvents::writeHarmonicEvent(*c, slot, SimPelmEvents::sampleEvent(slot, 128));
        }
        // The forty entries differ only in their last field, which runs from 0 to 39.
        for (int i = 0; i < 40; ++i) {
            SimPelmEvents::appendLogEvent(*c, {8, 15, 0, 5, 1, 26, static_cast<quint16>(i)});
        }
        engine.setRequestLogLimit(100);
        static_cast<void>(server.listen());
        pelm::LinkSettings.LinkType = 3;
        static_cast<void>(pelm::Set_TCP(QStringLiteral("127.0.0.1"), server.port()));
        static_cast<void>(pelm::Connect_TCP());
        // The loop leaves on Connected or on Error alike, and each pass waits at most 100 ms for
        // events.
        while (pelm::Stato_TCP() != pelm::TcpState::Connected &&
               pelm::Stato_TCP() != pelm::TcpState::Error) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        }
        pelm::InstrumentTable[1].DeviceType = 1;
        pelm::InstrumentTable[1].ModelCode = 2;
        pelm::InstrumentTable[1].ConnectionType = 1;
        pelm::CurrentInstrument.Slot = 1;
        pelm::CurrentInstrument.Online = true;
        pelm::WaveSamples = 128;
        pelm::WavePoints = 256;
        pelm::DeviceStatus.ThreePhase = true;
        pelm::MainWindow().InstList()->addItem(QStringLiteral("Bench"));
    }
    ~LivePelm() {
        // The forms are looked up by name, and deleting a null pointer does nothing, so a form
        // that was never shown is passed over.
        for (const char* name : {"frmFFT", "frmHarEve", "frmLiveEvents"}) {
            delete pelm::FindForm(QLatin1String(name));
        }
        static_cast<void>(pelm::Close_TCP());
        pelm::UnloadMainWindow();
    }
    pelm::sim::SimEngine engine;
    pelm::sim::SimTcpServer server{engine};
};

void StoredRecordInTheFftWindow(benchmark::State& state) {
    LivePelm live;
    // The flag is global, so it is cleared after the loop and later benchmarks in the same process
    // start without it.
    pelm::PendingRequests.LiveFft = true;
    pelm::ShowForm(QStringLiteral("frmFFT"), pelm::FormShow::Free);
    for (auto _ : state) {
        // The slot is declared afresh in each pass, so every iteration starts again from slot 8.
        int16_t slot = 8;
        pelm::LeggoDev_EventRecord(slot, 8, QStringLiteral("frmFFT"));
        QCoreApplication::processEvents();  // the charts and the grid repaint
    }
    pelm::PendingRequests.LiveFft = false;
}
BENCHMARK(StoredRecordInTheFftWindow)->Unit(benchmark::kMillisecond);

void WholeHarmonicEventsWindow(benchmark::State& state) {
    LivePelm live;
    pelm::PendingRequests.HarEvents = true;
    for (auto _ : state) {
        pelm::LeggoDev_HarEve();
        QCoreApplication::processEvents();
    }
    pelm::PendingRequests.HarEvents = false;
}
BENCHMARK(WholeHarmonicEventsWindow)->Unit(benchmark::kMillisecond);

void FullReloadOf40Events(benchmark::State& state) {
    LivePelm live;
    pelm::ShowForm(QStringLiteral("frmLiveEvents"), pelm::FormShow::Free);
    for (auto _ : state) {
        // Each pass sets the head back to -1 before the read, so every pass reloads all 40
        // entries.
        pelm::EventLogHead = -1;
        pelm::LeggoDev_EventLog();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(FullReloadOf40Events)->Unit(benchmark::kMillisecond);

void DrawChart(benchmark::State& state) {
    App();
    // Argument 0 draws 31 rows of bars and argument 1 draws 256 rows of lines.
    const bool bars = state.range(0) == 0;
    pelm::EventChart chart(bars ? pelm::EventChart::Style::Bars : pelm::EventChart::Style::Lines);
    const int rows = bars ? 31 : 256;
    chart.setColumnCount(4);
    chart.setRowCount(rows);
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= 4; ++c) {
            // Rows and columns are numbered from 1, and the values fall between 0 and 199; for
            // example, row 1, column 1 gives (37 + 11) % 200 = 48.
            chart.setValue(r, c, (r * 37 + c * 11) % 200);
        }
    }
    // The image is made once, and each pass draws over it. Each pass's painter ends when it goes
    // out of scope, so its finishing work is part of the timing.
    QImage image(775, 366, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        chart.render(painter, QRectF(image.rect()));
    }
    state.SetLabel(bars ? "spectrum, 31 x 4 bars" : "waveforms, 256 x 4 points");
}
BENCHMARK(DrawChart)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
