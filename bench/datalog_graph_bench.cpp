// The graph of a 30-day period at 10 s (259,200 records) with two channels (PELM_GRAPH_DAYS
// days instead when set, as in the test build's single run):
//   GraphRedraw  a full redraw: grid, the query of the used columns, every record reduced to
//                its pixel column
//   GraphAppend  one new sample drawn onto the curves, read alone from the table (the
//                timed part; writing the record is not)
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

#include "BenchApp.h"
#include "BenchEnv.h"
#include "core/ProgramDatabase.h"
#include "datalog/DataLogTable.h"
#include "datalog/DataLogger.h"
#include "datalog/GraphScale.h"
#include "datalog/PeriodText.h"
#include "datalog/frmGraph.h"
#include "state/GraphChannels.h"
#include "state/InstrumentTable.h"
#include "state/LogSettings.h"
#include "state/MeasureTables.h"

namespace {

const int Days = pelm::bench::EnvInt("PELM_GRAPH_DAYS", 30);
constexpr int SamplesPerDay = 8640;
const QDateTime Start(QDate(2026, 1, 1), QTime(0, 0));

class GraphFixture {
  public:
    // The period drawn: `periodDays` from the first record.
    explicit GraphFixture(int periodDays = Days) {
        (void)pelm::bench::App();
        (void)pelm::OpenProgramDatabase(pelm::ProgramDatabasePath(dir_.path()));
        pelm::InstrumentTable[1].DeviceType = 1;
        pelm::InstrumentTable[1].SlotName = QStringLiteral("Main");
        pelm::InstrumentTable[1].VoltageFullScale = 400;
        auto& entries = pelm::MeasureTables[0].Entries;
        entries[1].Tag = QStringLiteral("VOLT");
        entries[1].Description = QStringLiteral("Voltage");
        entries[2].Tag = QStringLiteral("COSFI");
        entries[2].Description = QStringLiteral("Power factor");
        pelm::LogSettings = {};
        pelm::DiscardLogTableChanges();
        (void)pelm::AddLogItem(1, 1);
        (void)pelm::AddLogItem(1, 2);
        pelm::RicreaTabellaLog();
        fill();
        pelm::GraphChannels.LogColumn[0] = 1;
        pelm::GraphChannels.LogColumn[1] = 2;
        pelm::GraphSavedPeriod = {pelm::ShortDateText(Start.date()), QStringLiteral("00:00:00"),
                                  pelm::ShortDateText(Start.date().addDays(periodDays)),
                                  QStringLiteral("00:00:00")};
        window = std::make_unique<pelm::frmGraph>();
        window->setWindowState(Qt::WindowNoState);
        window->resize(1280, 800);
        window->show();
        QCoreApplication::processEvents();
    }
    ~GraphFixture() {
        window.reset();
        pelm::CloseProgramDatabase();
    }
    GraphFixture(const GraphFixture&) = delete;
    GraphFixture& operator=(const GraphFixture&) = delete;

    std::unique_ptr<pelm::frmGraph> window;

  private:
    static void fill() {
        QSqlDatabase db = pelm::LogDb();
        db.transaction();
        QSqlQuery insert(db);
        insert.prepare(
            QStringLiteral("INSERT INTO DataLog (Date, Time, Data1, Data2) VALUES (?, ?, ?, ?)"));
        for (qint64 r = 0; r < static_cast<qint64>(Days) * SamplesPerDay; ++r) {
            const QDateTime when = Start.addSecs(10 * r);
            insert.addBindValue(pelm::DataLogDateValue(when));
            insert.addBindValue(when.time().toString(QStringLiteral("HH:mm:ss")));
            insert.addBindValue(QString::number(230.0 + static_cast<double>(r % 97) / 10, 'f', 1));
            insert.addBindValue(QStringLiteral("0.%1 IND").arg(90 + r % 9));
            insert.exec();
        }
        db.commit();
    }

    QTemporaryDir dir_;
};

void GraphRedraw(benchmark::State& state) {
    GraphFixture graph;
    for (auto _ : state) {
        graph.window->DrawLogGraph(true);
    }
}
BENCHMARK(GraphRedraw)->Unit(benchmark::kMillisecond);

// The 30 days fill the first half of a 60-day period, so that no append reaches the right
// edge (which would move the period on and redraw it).
void GraphAppend(benchmark::State& state) {
    GraphFixture graph(2 * Days);
    QDateTime when = Start.addDays(Days);
    for (auto _ : state) {
        state.PauseTiming();
        when = when.addSecs(10);
        (void)pelm::AppendDataLogRecord(when,
                                        {QStringLiteral("231.0"), QStringLiteral("0.95 CAP")});
        state.ResumeTiming();
        graph.window->appendNewest();
    }
}
BENCHMARK(GraphAppend)->Unit(benchmark::kMicrosecond);

}  // namespace
