// Start-up as the program runs it (offscreen, own per-user folder, settings on file), with an
// empty pelm.db and with one holding a million data-log records, beside the cost of showing a
// bare Qt window. The ratio counter is start-up time over the bare window's.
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
                     "printf('%02d:%02d:00 +%030d', (i / 60) % 24, i % 60, i) FROM n")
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

void StartUp(benchmark::State& state, const char* name, bool big) {
    const QString user = UserDir(name);
    if (!WriteSettings(user) || (big && !MakeBigDatabase(user))) {
        state.SkipWithError("cannot prepare the per-user folder");
        return;
    }
    double bare = 0;
    for (int i = 0; i < 3; ++i) {
        bare = BareWindowSeconds();  // warm the platform once
    }
    double total = 0;
    for (auto _ : state) {
        double seconds = 0;
        if (!StartOnce(user, &seconds)) {
            state.SkipWithError("start-up ended the program");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["db_mb"] =
        static_cast<double>(QFile(pelm::ProgramDatabasePath(user)).size()) / 1e6;
    state.counters["bare_ms"] = bare * 1000.0;
    state.counters["ratio_to_bare"] =
        total / static_cast<double>(state.iterations()) / std::max(bare, 1e-6);
}

void EmptyDatabase(benchmark::State& state) {
    StartUp(state, "empty", false);
}
BENCHMARK(EmptyDatabase)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void MillionRecords(benchmark::State& state) {
    StartUp(state, "million", true);
}
BENCHMARK(MillionRecords)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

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
