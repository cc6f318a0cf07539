// Rebuilding the data-log table after a logged item was removed copies every record into
// the new layout. How long that takes on a table of a given size.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "core/ProgramDatabase.h"
#include "datalog/DataLogTable.h"
#include "state/LogSettings.h"

namespace {

void fill(int records, int items) {
    QSqlDatabase db = pelm::LogDb();
    db.transaction();
    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
    QStringList values;
    for (int k = 1; k <= items; ++k) {
        values << QStringLiteral("%1.25").arg(k * 10);
    }
    for (int r = 0; r < records; ++r) {
        (void)pelm::AppendDataLogRecord(start.addSecs(10LL * r), values);
    }
    db.commit();
}

void RemoveOneOfTenItems(benchmark::State& state) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    const auto records = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        (void)pelm::OpenProgramDatabase(pelm::ProgramDatabasePath(dir.path()));
        pelm::LogSettings = {};
        pelm::DiscardLogTableChanges();
        for (int k = 1; k <= 10; ++k) {
            (void)pelm::AddLogItem(1, static_cast<int16_t>(k));
        }
        pelm::RicreaTabellaLog();
        fill(records, 10);
        pelm::RemoveLogItem(3);
        state.ResumeTiming();
        pelm::RicreaTabellaLog();
        state.PauseTiming();
        pelm::CloseProgramDatabase();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * records);
}

}  // namespace

BENCHMARK(RemoveOneOfTenItems)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
