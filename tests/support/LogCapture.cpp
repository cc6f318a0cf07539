#include "support/LogCapture.h"

#include <QDirIterator>
#include <QFile>

#include <algorithm>

#include "base/Cp1252.h"
#include "base/DebugLog.h"
#include "state/CommandLineOptions.h"

namespace pelm::test {
namespace {

// "hh:mm:ss - " before each text of the debug log, "hh:mm:ss;" in the measure log.
constexpr int kTimePrefix = 11;
constexpr int kMeasureTimePrefix = 9;

// The lines of the files that match the pattern, oldest file first, without their time.
QStringList readLines(const QString& folder, const QString& pattern, int prefix) {
    // A run past midnight has a file in each day's folder; the folder names sort by date.
    QStringList files;
    QDirIterator it(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << it.next();
    }
    std::sort(files.begin(), files.end());
    QStringList lines;
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.isEmpty()) {
                continue;
            }
            lines << fromCp1252(line.chopped(line.endsWith('\r') ? 1 : 0)).mid(prefix);
        }
    }
    return lines;
}

}  // namespace

LogCapture::LogCapture()
    : previousFolder_(LogFolder()),
      previousLogging_(CommandLineOptions.DebugLog),
      previousSession_(CommandLineOptions.SessionId) {
    SetLogFolder(dir_.path());
    CommandLineOptions.DebugLog = true;
    CommandLineOptions.SessionId = QStringLiteral("capture");
}

LogCapture::~LogCapture() {
    SetLogFolder(previousFolder_);
    CommandLineOptions.DebugLog = previousLogging_;
    CommandLineOptions.SessionId = previousSession_;
}

QStringList LogCapture::all() const {
    return readLines(dir_.path(), QStringLiteral("Log *.txt"), kTimePrefix);
}

QStringList LogCapture::measures() const {
    return readLines(dir_.path(), QStringLiteral("Measure *.csv"), kMeasureTimePrefix);
}

QStringList LogCapture::lines(const QString& prefix) const {
    QStringList found;
    for (const QString& line : all()) {
        if (line.startsWith(prefix)) {
            found << line;
        }
    }
    return found;
}

}  // namespace pelm::test
