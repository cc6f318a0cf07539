#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>

namespace pelm::test {

// Another program that holds a lock on an SQLite file: a reader ("read", a second program
// exporting, a backup) keeps a record from being written, a writer ("write") keeps even the
// tables from being read.
class LockHolder {
  public:
    LockHolder() = default;
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    ~LockHolder() {
        if (process_.state() == QProcess::NotRunning) {
            return;
        }
        process_.kill();
        process_.waitForFinished(5000);
    }
    // Starts /usr/bin/python3 holding a read ("read") or an exclusive ("write") lock on the
    // file; true once it holds it. It lets go when released, when this program ends (its input
    // closes), or after 15 minutes at the latest: a test on a busy machine may hold it for longer
    // than a minute.
    [[nodiscard]] bool hold(const QString& path, const char* kind) {
        static const char* script = R"(
import select, sqlite3, sys
db = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=10)
if sys.argv[2] == "write":
    db.execute("BEGIN EXCLUSIVE")
else:
    db.execute("BEGIN")
    db.execute("SELECT COUNT(*) FROM DataLog").fetchall()
print("LOCKED", flush=True)
select.select([sys.stdin], [], [], 900)
db.execute("ROLLBACK")
print("RELEASED", flush=True)
)";
        process_.start(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QString::fromLatin1(script), path, QString::fromLatin1(kind)});
        QByteArray out;
        QElapsedTimer waited;
        waited.start();
        while (!out.contains("LOCKED") && waited.elapsed() < 20000 &&
               process_.state() != QProcess::NotRunning) {
            process_.waitForReadyRead(1000);
            out += process_.readAllStandardOutput();
        }
        return out.contains("LOCKED");
    }
    [[nodiscard]] bool release() {
        process_.write("go\n");
        process_.closeWriteChannel();
        return process_.waitForFinished(20000) &&
               process_.readAllStandardOutput().contains("RELEASED");
    }

  private:
    QProcess process_;
};

}  // namespace pelm::test
