#include "support/LogCapture.h"

#include <QDirIterator>
#include <QFile>

#include <algorithm>

#include "base/Cp1252.h"
#include "base/DebugLog.h"
#include "state/CommandLineOptions.h"

namespace pelm::test {
namespace {

// "hh:mm:ss - " before each text.
constexpr int kTimePrefix = 11;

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
    // A run past midnight has a file in each day's folder; the folder names sort by date.
    QStringList files;
    QDirIterator it(dir_.path(), {QStringLiteral("Log *.txt")}, QDir::Files,
                    QDirIterator::Subdirectories);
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
            lines << fromCp1252(line.chopped(line.endsWith('\r') ? 1 : 0)).mid(kTimePrefix);
        }
    }
    return lines;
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
