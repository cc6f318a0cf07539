// The data log at the size it reaches in service: 30 days at 10 s are 259,200 records.
//   InsertSample       one logger record into a table of 0 or 30 days (8 or 64 items);
//                      the counter DbMB is the file size of the 30-day table
//   OpenPeriod         the log window's open of a 1-day or 30-day period: count and first page
//   PurgeBacklog       deleting 90 days of old records; LongestStallMs is the longest time
//                      between two rounds of window events
//   ExportText/Xlsx    250,000 rows to a text file or a workbook; PeakMB the growth of the
//                      resident set during the export
//   ExportTextC/XlsxC  the same rows of the same file written by plain C (sqlite3, stdio,
//                      libxlsxwriter; datalog_export_reference.c): the floor the exports are
//                      measured against
//   ExportRatio        pelm's export and the plain C one alternated in one run over the same
//                      rows, so that both meet the same machine load: the median time of each
//                      over PELM_EXPORT_ROUNDS rounds (5) and their ratio, printed with its goal
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "BenchApp.h"
#include "BenchEnv.h"
#include "base/Clock.h"
#include "base/EventPump.h"
#include "core/ProgramDatabase.h"
#include "datalog/DataLogExport.h"
#include "datalog/DataLogGridModel.h"
#include "datalog/DataLogTable.h"
#include "datalog_export_reference.h"
#include "state/LogSettings.h"

namespace {

constexpr int SamplesPerDay = 8640;  // every 10 s
const QDateTime Start(QDate(2026, 1, 1), QTime(0, 0));

// A program database in a scratch folder with `items` value fields and `days` of samples.
class LogDatabase {
  public:
    LogDatabase(int items, int days) {
        (void)pelm::bench::App();
        (void)pelm::OpenProgramDatabase(file());
        pelm::LogSettings = {};
        pelm::DiscardLogTableChanges();
        for (int k = 1; k <= items; ++k) {
            (void)pelm::AddLogItem(1, static_cast<int16_t>(k));
        }
        pelm::RicreaTabellaLog();
        fill(items, static_cast<qint64>(days) * SamplesPerDay);
    }
    ~LogDatabase() { pelm::CloseProgramDatabase(); }
    LogDatabase(const LogDatabase&) = delete;
    LogDatabase& operator=(const LogDatabase&) = delete;

    [[nodiscard]] QString file() const { return pelm::ProgramDatabasePath(dir_.path()); }
    [[nodiscard]] double megabytes() const {
        return static_cast<double>(QFileInfo(file()).size()) / 1e6;
    }
    [[nodiscard]] QString path(const QString& name) const { return dir_.filePath(name); }

    static QStringList values(int items) {
        QStringList v;
        for (int k = 1; k <= items; ++k) {
            v << QStringLiteral("%1.25").arg(100 + k);
        }
        return v;
    }

  private:
    static void fill(int items, qint64 records) {
        QSqlDatabase db = pelm::LogDb();
        db.transaction();
        QString fields = QStringLiteral("Date, Time");
        QString marks = QStringLiteral("?, ?");
        for (int k = 1; k <= items; ++k) {
            fields += QStringLiteral(", Data%1").arg(k);
            marks += QStringLiteral(", ?");
        }
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT INTO DataLog (") + fields +
                       QStringLiteral(") VALUES (") + marks + QLatin1Char(')'));
        const QStringList v = values(items);
        for (qint64 r = 0; r < records; ++r) {
            const QDateTime when = Start.addSecs(10 * r);
            insert.addBindValue(pelm::DataLogDateValue(when));
            insert.addBindValue(when.time().toString(QStringLiteral("HH:mm:ss")));
            for (const QString& value : v) {
                insert.addBindValue(value);
            }
            insert.exec();
        }
        db.commit();
    }

    QTemporaryDir dir_;
};

// Peak resident set since the last reset, in kB.
long peakKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}
long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void InsertSample(benchmark::State& state) {
    const auto items = static_cast<int>(state.range(0));
    const auto days = static_cast<int>(state.range(1));
    LogDatabase db(items, days);
    state.counters["DbMB"] = db.megabytes();
    const QStringList values = LogDatabase::values(items);
    QDateTime when = Start.addDays(days);
    for (auto _ : state) {
        when = when.addSecs(10);
        benchmark::DoNotOptimize(pelm::AppendDataLogRecord(when, values));
    }
}
BENCHMARK(InsertSample)
    ->Args({8, 0})
    ->Args({8, 30})
    ->Args({64, 0})
    ->Args({64, 30})
    ->Unit(benchmark::kMicrosecond);

void OpenPeriod(benchmark::State& state) {
    LogDatabase db(8, 30);
    const auto days = static_cast<int>(state.range(0));
    const pelm::DataLogPeriod period{false, Start.addDays(30 - days), Start.addDays(30)};
    for (auto _ : state) {
        pelm::DataLogGridModel model;
        benchmark::DoNotOptimize(pelm::CountDataLog(period));
        benchmark::DoNotOptimize(model.select(period));
        benchmark::DoNotOptimize(model.index(model.rowCount() - 1, 3).data());
    }
}
BENCHMARK(OpenPeriod)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond);

// Times the gaps between rounds of window events.
class StallMeter final : public pelm::EventPump {
  public:
    StallMeter() {
        timer_.start();
        pelm::setEventPump(this);
    }
    ~StallMeter() override { pelm::setEventPump(nullptr); }
    StallMeter(const StallMeter&) = delete;
    StallMeter& operator=(const StallMeter&) = delete;
    void pump() override { longest = std::max(longest, timer_.restart()); }
    void end() { processEvents(); }
    qint64 longest = 0;

  private:
    QElapsedTimer timer_;
};

// Today is Start + 120 days: keeping 30 days purges 90 days of records.
class PurgeClock final : public pelm::Clock {
  public:
    PurgeClock() { pelm::setClock(this); }
    ~PurgeClock() override { pelm::setClock(nullptr); }
    PurgeClock(const PurgeClock&) = delete;
    PurgeClock& operator=(const PurgeClock&) = delete;
    qint64 monotonicMs() const override { return 0; }
    QDateTime now() const override { return Start.addDays(120); }
    void sleepMs(qint64) override {}
};

void PurgeBacklog(benchmark::State& state) {
    qint64 longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        LogDatabase db(8, 120);
        PurgeClock clock;
        state.ResumeTiming();
        StallMeter meter;
        pelm::EliminaLogVecchi(30);
        meter.end();
        longest = std::max(longest, meter.longest);
        state.PauseTiming();
        if (pelm::CountDataLog({true, {}, {}}) != 30LL * SamplesPerDay) {
            state.SkipWithError("wrong number of records left");
        }
        state.ResumeTiming();
    }
    state.counters["LongestStallMs"] = static_cast<double>(longest);
}
BENCHMARK(PurgeBacklog)->Iterations(2)->Unit(benchmark::kMillisecond);

constexpr int ExportItems = 8;
constexpr qint64 ExportRows = 250000;

QStringList exportCaptions() {
    QStringList captions{QStringLiteral("Date"), QStringLiteral("Time")};
    for (int k = 1; k <= ExportItems; ++k) {
        captions << QStringLiteral("01 - Item %1 [V]").arg(k);
    }
    return captions;
}

enum class Writer { Text, Workbook, TextC, WorkbookC };

qint64 exportOnce(const LogDatabase& db, const pelm::DataLogPeriod& period, Writer writer) {
    const QStringList captions = exportCaptions();
    switch (writer) {
        case Writer::Text:
            return pelm::EsportaTesto(db.path(QStringLiteral("x.txt")), false, period,
                                      {captions, ExportItems})
                .Rows;
        case Writer::Workbook:
            return pelm::EsportaExcel(db.path(QStringLiteral("x.xlsx")), period,
                                      {captions, ExportItems})
                .Rows;
        case Writer::TextC:
        case Writer::WorkbookC:
            break;
    }
    std::vector<QByteArray> utf8;
    std::vector<const char*> texts;
    for (const QString& caption : captions) {
        utf8.push_back(caption.toUtf8());
    }
    for (const QByteArray& text : utf8) {
        texts.push_back(text.constData());
    }
    const QByteArray file = QFile::encodeName(db.file());
    const qint64 from = pelm::DataLogDateValue(period.From);
    const qint64 to = pelm::DataLogDateValue(period.To);
    if (writer == Writer::TextC) {
        return reference_text_export(
            file.constData(), QFile::encodeName(db.path(QStringLiteral("c.txt"))).constData(), from,
            to, ExportItems, texts.data());
    }
    return reference_xlsx_export(
        file.constData(), QFile::encodeName(db.path(QStringLiteral("c.xlsx"))).constData(),
        QFile::encodeName(db.path(QString())).constData(), from, to, ExportItems, texts.data());
}

void exportRows(benchmark::State& state, Writer writer) {
    LogDatabase db(ExportItems, 30);  // 259,200 rows
    const pelm::DataLogPeriod period{false, Start, Start.addSecs(10LL * (ExportRows - 1))};
    long peak = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        resetPeak();
        const long before = residentKb();
        rows = exportOnce(db, period, writer);
        peak = std::max(peak, peakKb() - before);
    }
    if (rows != ExportRows) {
        state.SkipWithError("wrong number of rows exported");
    }
    state.counters["Rows"] = static_cast<double>(rows);
    state.counters["PeakMB"] = static_cast<double>(peak) / 1024.0;
}
void ExportText(benchmark::State& state) {
    exportRows(state, Writer::Text);
}
void ExportTextC(benchmark::State& state) {
    exportRows(state, Writer::TextC);
}
void ExportXlsx(benchmark::State& state) {
    exportRows(state, Writer::Workbook);
}
void ExportXlsxC(benchmark::State& state) {
    exportRows(state, Writer::WorkbookC);
}
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// CPU time of the process so far, in ms: the work itself, without the waits for the disk.
double cpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The time one export took: on the wall clock and in CPU.
struct ExportTimes {
    std::vector<double> wallMs;
    std::vector<double> cpuMs;
};

// The locale of the export comparison: pelm writes the locale's short date, the plain C one
// the short date of US English, so both run under it whatever the machine's.
class FixedLocale {
  public:
    FixedLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~FixedLocale() { QLocale::setDefault(before_); }
    FixedLocale(const FixedLocale&) = delete;
    FixedLocale& operator=(const FixedLocale&) = delete;

  private:
    QLocale before_;
};

void ExportRatio(benchmark::State& state, Writer pelm, Writer reference, const char* what,
                 double goal) {
    const FixedLocale locale;
    LogDatabase db(ExportItems, 30);
    const pelm::DataLogPeriod period{false, Start, Start.addSecs(10LL * (ExportRows - 1))};
    const int rounds = std::max(1, pelm::bench::EnvInt("PELM_EXPORT_ROUNDS", 5));
    const auto timed = [&](Writer writer, ExportTimes& times) {
        QElapsedTimer timer;
        const double cpuBefore = cpuMs();
        timer.start();
        const qint64 rows = exportOnce(db, period, writer);
        times.wallMs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        times.cpuMs.push_back(cpuMs() - cpuBefore);
        return rows == ExportRows;
    };
    ExportTimes ours;
    ExportTimes plain;
    bool whole = true;
    for (auto _ : state) {
        // One of each first, so that both start from a warm page cache.
        ExportTimes warmUp;
        whole = timed(pelm, warmUp) && timed(reference, warmUp);
        for (int round = 0; round < rounds && whole; ++round) {
            whole = timed(pelm, ours) && timed(reference, plain);
        }
    }
    if (!whole) {
        state.SkipWithError("wrong number of rows exported");
        return;
    }
    const double wall = median(ours.wallMs) / median(plain.wallMs);
    const double cpu = median(ours.cpuMs) / median(plain.cpuMs);
    // The ratio of each round, pelm's over the plain C one just after it.
    std::vector<double> roundRatios;
    for (size_t r = 0; r < ours.wallMs.size(); ++r) {
        roundRatios.push_back(ours.wallMs[r] / plain.wallMs[r]);
    }
    std::sort(roundRatios.begin(), roundRatios.end());
    state.counters["RoundRatioMin"] = roundRatios.front();
    state.counters["RoundRatioMedian"] = median(roundRatios);
    state.counters["RoundRatioMax"] = roundRatios.back();
    // The text exports must agree byte for byte, or the ratio compares unlike work.
    if (pelm == Writer::Text) {
        QFile a(db.path(QStringLiteral("x.txt")));
        QFile b(db.path(QStringLiteral("c.txt")));
        const bool same = a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) &&
                          a.readAll() == b.readAll();
        state.counters["SameBytes"] = same ? 1 : 0;
        if (!same) {
            state.SkipWithError("the text exports differ");
            return;
        }
    }
    state.counters["PelmMs"] = median(ours.wallMs);
    state.counters["PlainCMs"] = median(plain.wallMs);
    state.counters["Ratio"] = wall;
    state.counters["CpuRatio"] = cpu;
    std::printf(
        "%s, %lld rows, medians of %d alternated rounds: pelm %.1f ms (CPU %.1f ms), "
        "plain C %.1f ms (CPU %.1f ms); ratio %.2f, in CPU %.2f; rounds' ratios %.2f / %.2f / "
        "%.2f",
        what, static_cast<long long>(ExportRows), static_cast<int>(ours.wallMs.size()),
        median(ours.wallMs), median(ours.cpuMs), median(plain.wallMs), median(plain.cpuMs), wall,
        cpu, roundRatios.front(), median(roundRatios), roundRatios.back());
    if (goal > 0) {
        std::printf(" (goal <= %.1f)", goal);
    }
    std::printf("\n");
}
BENCHMARK_CAPTURE(ExportRatio, Text, Writer::Text, Writer::TextC, "text export", 1.2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(ExportRatio, Xlsx, Writer::Workbook, Writer::WorkbookC, "workbook export", 0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(ExportText)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportTextC)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportXlsx)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportXlsxC)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
