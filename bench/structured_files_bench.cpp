// Reading and writing the structure and value files of the shipped Tarv structure (54
// parameters in 10 languages), and binding the largest page of it to editor rows.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "BenchApp.h"
#include "setup/structured/NodeRows.h"
#include "setup/structured/ParamTree.h"
#include "setup/structured/SetupTree.h"
#include "setup/structured/StructureFile.h"
#include "setup/structured/ValueFile.h"
#include "setup/structured/frmSetupX.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/InstrumentTable.h"

namespace {

// Path of the shipped structure file, taken from the folder of the running program, so the
// benchmarks need the data folder to sit beside that folder.
QString shippedTarv() {
    return QApplication::applicationDirPath() + QStringLiteral("/../data/Setup/ParStr_10_01.dat");
}

// Describes the instrument in slot 1 and makes that slot current, so that the structure and value
// calls below act on it. Each benchmark calls this first, so each runs on the same global settings
// whatever ran before it.
void useTarv() {
    pelm::bench::App();
    pelm::CustomSettings.FamilyName[3] = QStringLiteral("TARV ");
    pelm::InstrumentTable[1].DeviceType = 3;
    pelm::InstrumentTable[1].ModelCode = 10;
    pelm::InstrumentTable[1].ModelSteps = 8;
    pelm::InstrumentTable[1].ParRevision = 1;
    pelm::CurrentInstrument.Slot = 1;
}

void BM_ReadStructureFile(benchmark::State& state) {
    useTarv();
    for (auto _ : state) {
        pelm::LeggoFile_StrutturaParametri(shippedTarv());
    }
    // Checked once, after the timed loop, so the check costs nothing in the timings. A file that
    // did not load still gets timed, but the run is marked as an error.
    if (!pelm::ParamTree.Loaded) {
        state.SkipWithError("the shipped structure did not load");
    }
}
BENCHMARK(BM_ReadStructureFile)->Unit(benchmark::kMicrosecond);

void BM_WriteStructureFile(benchmark::State& state) {
    useTarv();
    // The structure is read once, outside the loop, so the loop times only the writing. The
    // temporary folder, with the copy written in it, goes away when the function returns.
    pelm::LeggoFile_StrutturaParametri(shippedTarv());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copy.dat"));
    for (auto _ : state) {
        pelm::ScrivoFile_StrutturaParametri(path);
    }
}
BENCHMARK(BM_WriteStructureFile)->Unit(benchmark::kMicrosecond);

// Every value as read from the controller: a value file holds only values read, entered or
// loaded, and names to the operator the menus it leaves out.
void markEveryValueRead() {
    using pelm::ParamTree;
    // Menus are counted from 1, submenus from 0, and parameters from 1, all up to and including
    // each count. Submenu 0 is therefore visited too.
    for (int m = 1; m <= ParamTree.MenuCount; ++m) {
        for (int s = 0; s <= ParamTree.SubmenuCount(m); ++s) {
            for (int p = 1; p <= ParamTree.ParamCount(m, s); ++p) {
                ParamTree.edit(m, s, p).Known = true;
            }
        }
    }
}

void BM_ValueFileRoundTrip(benchmark::State& state) {
    useTarv();
    pelm::LeggoFile_StrutturaParametri(shippedTarv());
    // Marked before the loop, so each write holds every value of the structure rather than the
    // empty file it would give otherwise.
    markEveryValueRead();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("values.par"));
    for (auto _ : state) {
        pelm::ScrivoFile_ValoriParametri(path);
        // Each round writes the file and reads it back. DoNotOptimize keeps the read's result, so
        // the read cannot be dropped.
        benchmark::DoNotOptimize(pelm::LeggoFile_ValoriParametri(path));
    }
}
BENCHMARK(BM_ValueFileRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_ShowMenuRows(benchmark::State& state) {
    useTarv();
    pelm::LeggoFile_StrutturaParametri(shippedTarv());
    // The window, its display set-up and the setup tree are all made before a node is chosen. The
    // loop then times only the building of the rows for node M02.
    pelm::frmSetupX window;
    window.InitVisualizzazione();
    pelm::Genero_AlberoSetup();
    pelm::SetupXState.SelNode = QStringLiteral("M02");
    for (auto _ : state) {
        pelm::Genero_Parametri();
    }
}
BENCHMARK(BM_ShowMenuRows)->Unit(benchmark::kMicrosecond);

}  // namespace
