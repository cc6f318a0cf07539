// Start-up from the process's start to its first window shown, side by side with a bare Qt window
// program (bench/bare_window.cpp): each round starts the bare program and then pelm, the real
// binary, so that both meet the same machine load. Both run offscreen, in temporary HOME and XDG
// folders, and both say "shown" on their standard output once their window has been painted the
// first time (pelm through PELM_QUIT_WHEN_SHOWN); the time is taken when the word arrives.
// The cases: a per-user folder that holds only the settings (made anew each round, so that pelm
// makes its pelm.db), settings with an empty pelm.db kept from round to round, and settings with
// a pelm.db of about 150 MB (a million data-log records).
// The counters are the ratios of the rounds, pelm's time over the bare program's (min, median,
// max), the medians of both, and what pelm had read when its window showed.
// Run: build/bench/startup_bench (PELM_BENCH_PROGRAM names another pelm binary to time, an
// earlier build's say, beside the same reference).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <vector>

#include "base/TextFile.h"
#include "core/ProgramDatabase.h"

namespace {

constexpr int kBigRecords = 1000000;
constexpr int kShownWaitMs = 120000;  // only a broken program waits this long

QTemporaryDir& Scratch() {
    static QTemporaryDir dir;
    return dir;
}

QString ScratchPath(const QString& name) {
    return Scratch().filePath(name);
}

bool WriteSettings(const QString& user) {
    return QDir().mkpath(user) &&
           pelm::writeTextLines(user + QStringLiteral("/Options.Ini"),
                                {QStringLiteral("[LAN]=ENG"), QStringLiteral("[COM]=99,9600,n,8,1"),
                                 QStringLiteral("[ADD]=01 001"), QStringLiteral("000 PELM")});
}

// A program database of the program's own schema, filled with records of a plausible size.
bool FillDatabase(const QString& user, int records) {
    const QString path = pelm::ProgramDatabasePath(user);
    if (QFile::exists(path)) {
        return true;
    }
    QString reason;
    if (!pelm::OpenProgramDatabase(path, &reason)) {
        return false;
    }
    bool ok = true;
    if (records > 0) {
        QSqlDatabase db = pelm::LogDb();
        QSqlQuery query(db);
        ok = db.transaction() &&
             query.exec(
                 QStringLiteral(
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                     "INSERT INTO DataLog (Date, Time) SELECT 1700000000000 + i * 60000, "
                     "printf('%02d:%02d:00 +%050d', (i / 60) % 24, i % 60, i) FROM n")
                     .arg(records)) &&
             db.commit();
    }
    pelm::CloseProgramDatabase();
    return ok;
}

// Everything either program could read or write of its user's: home, the XDG folders, the
// runtime folder, all inside the scratch folder; pelm's per-user folder as given.
QProcessEnvironment Environment(const QString& user) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = ScratchPath(QStringLiteral("home"));
    const QString runtime = ScratchPath(QStringLiteral("run"));
    for (const QString& folder :
         {home, runtime, home + QStringLiteral("/.local/share"), home + QStringLiteral("/.config"),
          home + QStringLiteral("/.cache")}) {
        QDir().mkpath(folder);
    }
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PELM_DATA_DIR"), qEnvironmentVariable("PELM_DATA_DIR"));
    env.insert(QStringLiteral("PELM_USER_DIR"), user);
    env.insert(QStringLiteral("PELM_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
    // The sanitised build's program ends with its leaks unchecked: they are the tests' business.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    return env;
}

// The bytes a process has read through read calls so far (/proc/PID/io); 0 where unknown.
double BytesRead(qint64 pid) {
    QFile io(QStringLiteral("/proc/%1/io").arg(pid));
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

struct Shown {
    double seconds = 0;
    double readBytes = 0;
};

// Starts a program and waits for its word; answers nothing when it did not say it or did not end
// cleanly after it.
std::optional<Shown> RunOnce(const QString& program, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProgram(program);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QByteArray said;
    QElapsedTimer timer;
    timer.start();
    process.start(QIODevice::ReadOnly);
    while (!said.contains('\n') && process.waitForReadyRead(kShownWaitMs)) {
        said += process.readAllStandardOutput();
    }
    Shown shown{static_cast<double>(timer.nsecsElapsed()) / 1e9, BytesRead(process.processId())};
    if (said != "shown\n") {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (!process.waitForFinished(kShownWaitMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return std::nullopt;
    }
    return shown;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

enum class Folder { Empty, Settings, BigDatabase };

bool Prepare(const QString& user, Folder folder) {
    switch (folder) {
        case Folder::Empty:
            // Nothing of the last round's stays but the settings (without them the program
            // starts with the first installation's window, which waits for the operator).
            return QDir(user).removeRecursively() && WriteSettings(user);
        case Folder::Settings:
            return WriteSettings(user) && FillDatabase(user, 0);
        case Folder::BigDatabase:
            return WriteSettings(user) && FillDatabase(user, kBigRecords);
    }
    return false;
}

void StartUp(benchmark::State& state, const char* name, Folder folder) {
    const QString user = ScratchPath(QLatin1String(name));
    const QProcessEnvironment env = Environment(user);
    const QString pelmBinary =
        qEnvironmentVariable("PELM_BENCH_PROGRAM", QStringLiteral(PELM_BINARY));
    const QString bareBinary = QStringLiteral(BARE_WINDOW_BINARY);
    // One round of each unmeasured: the files of both in the page cache.
    if (!Prepare(user, folder) || !RunOnce(bareBinary, env) || !Prepare(user, folder) ||
        !RunOnce(pelmBinary, env)) {
        state.SkipWithError("a program did not show its window and end");
        return;
    }
    std::vector<double> ratios;
    std::vector<double> bares;
    std::vector<double> pelms;
    double readBytes = 0;
    for (auto _ : state) {
        if (!Prepare(user, folder)) {
            state.SkipWithError("cannot prepare the per-user folder");
            return;
        }
        const std::optional<Shown> bare = RunOnce(bareBinary, env);
        const std::optional<Shown> pelm = RunOnce(pelmBinary, env);
        if (!bare || !pelm) {
            state.SkipWithError("a program did not show its window and end");
            return;
        }
        state.SetIterationTime(pelm->seconds);
        readBytes += pelm->readBytes;
        bares.push_back(bare->seconds);
        pelms.push_back(pelm->seconds);
        ratios.push_back(pelm->seconds / std::max(bare->seconds, 1e-6));
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["db_mb"] =
        static_cast<double>(QFile(pelm::ProgramDatabasePath(user)).size()) / 1e6;
    state.counters["bare_ms"] = Median(bares) * 1000.0;
    state.counters["pelm_ms"] = Median(pelms) * 1000.0;
    state.counters["ratio_min"] = ratios.front();
    state.counters["ratio_median"] = Median(ratios);
    state.counters["ratio_max"] = ratios.back();
    state.counters["read_mb"] = readBytes / static_cast<double>(state.iterations()) / 1e6;
}

void EmptyUserFolder(benchmark::State& state) {
    StartUp(state, "empty", Folder::Empty);
}
BENCHMARK(EmptyUserFolder)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

void EmptyDatabase(benchmark::State& state) {
    StartUp(state, "settings", Folder::Settings);
}
BENCHMARK(EmptyDatabase)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

void MillionRecords(benchmark::State& state) {
    StartUp(state, "million", Folder::BigDatabase);
}
BENCHMARK(MillionRecords)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    if (!qEnvironmentVariableIsSet("PELM_DATA_DIR")) {
        qputenv("PELM_DATA_DIR",
                (QCoreApplication::applicationDirPath() + QStringLiteral("/../data")).toUtf8());
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
