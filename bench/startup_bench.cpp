// Start-up as the program runs it (offscreen, own per-user folder, settings on file), with an
// empty pelm.db and with one of about 150 MB (a million data-log records), side by side with the
// cost of showing a bare Qt window: each round shows the bare window and then starts pelm, so that
// both meet the same machine load. The counters are the ratios of the rounds, pelm's start-up
// over the bare window's (min, median, max), and the bytes the process read per start-up.
// Run: build/bench/startup_bench

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <vector>

#include "base/TextFile.h"
#include "core/ProgramDatabase.h"
#include "core/SingleInstance.h"
#include "core/Startup.h"
#include "texts/Texts.h"
#include "ui/main/frmMain.h"

namespace {

constexpr int kBigRecords = 1000000;

QTemporaryDir& Scratch() {
    static QTemporaryDir dir;
    return dir;
}

QString UserDir(const char* name) {
    return Scratch().filePath(QLatin1String(name));
}

bool WriteSettings(const QString& user) {
    return QDir().mkpath(user) &&
           pelm::writeTextLines(user + QStringLiteral("/Options.Ini"),
                                {QStringLiteral("[LAN]=ENG"), QStringLiteral("[COM]=99,9600,n,8,1"),
                                 QStringLiteral("[ADD]=01 001"), QStringLiteral("000 PELM")});
}

// A program database of the program's own schema, filled with records of a plausible size.
bool MakeBigDatabase(const QString& user) {
    const QString path = pelm::ProgramDatabasePath(user);
    if (QFile::exists(path)) {
        return true;
    }
    QString reason;
    if (!pelm::OpenProgramDatabase(path, &reason)) {
        return false;
    }
    bool ok = true;
    {
        QSqlDatabase db = pelm::LogDb();
        QSqlQuery query(db);
        ok = db.transaction() &&
             query.exec(
                 QStringLiteral(
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                     "INSERT INTO DataLog (Date, Time) SELECT 1700000000000 + i * 60000, "
                     "printf('%02d:%02d:00 +%050d', (i / 60) % 24, i % 60, i) FROM n")
                     .arg(kBigRecords)) &&
             db.commit();
    }
    pelm::CloseProgramDatabase();
    return ok;
}

bool StartOnce(const QString& user, double* seconds) {
    qputenv("PELM_USER_DIR", user.toUtf8());
    QElapsedTimer timer;
    timer.start();
    const std::optional<int> end = pelm::StartUp({});
    QApplication::processEvents();
    *seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    pelm::UnloadMainWindow();
    pelm::CloseTextDatabase();
    pelm::CloseProgramDatabase();
    pelm::ReleaseSingleInstance();
    return !end.has_value();
}

double BareWindowSeconds() {
    QElapsedTimer timer;
    timer.start();
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        QApplication::processEvents();
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// The bytes this process has read through read calls so far (/proc/self/io); 0 where unknown.
double BytesRead() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:")) {
            return line.mid(6).trimmed().toDouble();
        }
    }
    return 0;
}

void StartUp(benchmark::State& state, const char* name, bool big) {
    const QString user = UserDir(name);
    if (!WriteSettings(user) || (big && !MakeBigDatabase(user))) {
        state.SkipWithError("cannot prepare the per-user folder");
        return;
    }
    for (int i = 0; i < 3; ++i) {
        (void)BareWindowSeconds();  // warm the platform once
    }
    std::vector<double> ratios;
    std::vector<double> bares;
    double readBytes = 0;
    for (auto _ : state) {
        const double bare = BareWindowSeconds();
        double seconds = 0;
        const double before = BytesRead();
        if (!StartOnce(user, &seconds)) {
            state.SkipWithError("start-up ended the program");
            return;
        }
        readBytes += BytesRead() - before;
        state.SetIterationTime(seconds);
        bares.push_back(bare);
        ratios.push_back(seconds / std::max(bare, 1e-6));
    }
    std::sort(ratios.begin(), ratios.end());
    std::sort(bares.begin(), bares.end());
    state.counters["db_mb"] =
        static_cast<double>(QFile(pelm::ProgramDatabasePath(user)).size()) / 1e6;
    state.counters["bare_ms"] = bares[bares.size() / 2] * 1000.0;
    state.counters["ratio_min"] = ratios.front();
    state.counters["ratio_median"] = ratios[ratios.size() / 2];
    state.counters["ratio_max"] = ratios.back();
    state.counters["read_mb"] = readBytes / static_cast<double>(state.iterations()) / 1e6;
}

void EmptyDatabase(benchmark::State& state) {
    StartUp(state, "empty", false);
}
BENCHMARK(EmptyDatabase)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

void MillionRecords(benchmark::State& state) {
    StartUp(state, "million", true);
}
BENCHMARK(MillionRecords)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    qputenv("XDG_RUNTIME_DIR", Scratch().path().toUtf8());
    if (!qEnvironmentVariableIsSet("PELM_DATA_DIR")) {
        qputenv("PELM_DATA_DIR",
                (QCoreApplication::applicationDirPath() + QStringLiteral("/../data")).toUtf8());
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
