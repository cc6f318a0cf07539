// Rebuilding the data-log table after a logged item was removed copies every record into
// the new layout. How long that takes on a table of a given size, at the options window's OK in
// one go, and, for a rebuild the database refused there and so owed, how long the longest of the
// logger's steps holds its pass while the copy goes on a batch at a time.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>

#include "core/ProgramDatabase.h"
#include "datalog/DataLogTable.h"
#include "state/LogSettings.h"

namespace {

// The records go in through one prepared statement, so that filling a million takes less
// time than what is measured.
void fill(int records, int items) {
    QSqlDatabase db = pelm::LogDb();
    db.transaction();
    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
    QString fields = QStringLiteral("Date, Time");
    QString marks = QStringLiteral("?, ?");
    for (int k = 1; k <= items; ++k) {
        fields += QStringLiteral(", ") + pelm::DataLogFieldName(k);
        marks += QStringLiteral(", ?");
    }
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO DataLog (") + fields + QStringLiteral(") VALUES (") +
                   marks + QLatin1Char(')'));
    for (int r = 0; r < records; ++r) {
        const QDateTime when = start.addSecs(10LL * r);
        insert.addBindValue(pelm::DataLogDateValue(when));
        insert.addBindValue(when.time().toString(QStringLiteral("HH:mm:ss")));
        for (int k = 1; k <= items; ++k) {
            insert.addBindValue(QStringLiteral("%1.25").arg(k * 10));
        }
        (void)insert.exec();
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

// Items as in a full log (16), a million records: the removal of item 3 refused while another
// connection reads the file, then made by the logger's steps once it is free.
void OwedRebuildSteps(benchmark::State& state) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    const auto records = static_cast<int>(state.range(0));
    constexpr int items = 16;
    qint64 longestMs = 0;
    qint64 steps = 0;
    qint64 longestAt = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = pelm::ProgramDatabasePath(dir.path());
        (void)pelm::OpenProgramDatabase(path);
        pelm::LogSettings = {};
        pelm::DiscardLogTableChanges();
        for (int k = 1; k <= items; ++k) {
            (void)pelm::AddLogItem(1, static_cast<int16_t>(k));
        }
        pelm::RicreaTabellaLog();
        fill(records, items);
        pelm::RemoveLogItem(3);
        {
            QSqlDatabase reader = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                            QStringLiteral("bench-reader"));
            reader.setDatabaseName(path);
            reader.open();
            reader.transaction();
            QSqlQuery reading(reader);
            (void)reading.exec(QStringLiteral("SELECT * FROM DataLog"));
            (void)reading.next();
            (void)QSqlQuery(pelm::LogDb()).exec(QStringLiteral("PRAGMA busy_timeout = 0"));
            QString error;
            (void)pelm::ApplyLogTableChanges(&error);  // refused: owed
            reading.finish();
            reader.rollback();
            reader.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench-reader"));
        state.ResumeTiming();
        QString error;
        // The copy, then the emptying of the table it replaced, step by step.
        const auto oldTableLeft = [] {
            QSqlQuery query(pelm::LogDb());
            return query.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' "
                                             "AND name = 'DataLog_old'")) &&
                   query.next();
        };
        for (bool done = false; !done || oldTableLeft();) {
            QElapsedTimer step;
            step.start();
            done = pelm::ContinueOwedRebuild(&error);
            if (step.elapsed() > longestMs) {
                longestMs = step.elapsed();
                longestAt = steps;
            }
            ++steps;
            if (!done && !error.isEmpty()) {
                state.SkipWithError(error.toStdString().c_str());
                break;
            }
        }
        state.PauseTiming();
        pelm::CloseProgramDatabase();
        state.ResumeTiming();
    }
    state.counters["longest_step_ms"] = static_cast<double>(longestMs);
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["longest_at_step"] = static_cast<double>(longestAt);
    state.SetItemsProcessed(state.iterations() * records);
}

}  // namespace

BENCHMARK(OwedRebuildSteps)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(RemoveOneOfTenItems)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
