#include "base/DebugLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "base/Clock.h"
#include "base/Cp1252.h"
#include "base/EventPump.h"
#include "base/Files.h"
#include "base/RegularFile.h"
#include "state/CommandLineOptions.h"

namespace pelm {
namespace {

constexpr QFile::Permissions kOwnerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;

QString& logFolder() {
    static QString folder;
    return folder;
}

QString dayFolder(const QDate& day) {
    return logFolder() + QLatin1Char('/') + day.toString(QStringLiteral("yyyy-MM")) +
           QLatin1Char('/') + day.toString(QStringLiteral("dd"));
}

void makeLogDirs(const QDate& day) {
    if (!logFolder().isEmpty()) {
        (void)MakeOwnerOnlyPath(dayFolder(day));
    }
}

void appendLine(const QString& baseName, const QString& separator, const QString& text) {
    if (!CommandLineOptions.DebugLog || logFolder().isEmpty()) {
        return;
    }
    const QDateTime now = clock().now();
    makeLogDirs(now.date());
    // Never through a link in the log's place: the log grows no file outside its folder.
    QFile file;
    if (!OpenToAppend(file, dayFolder(now.date()) + QLatin1Char('/') + baseName, kOwnerOnlyFile)) {
        return;
    }
    file.write(toCp1252(now.toString(QStringLiteral("HH:mm:ss")) + separator + text +
                        QStringLiteral("\r\n")));
    file.close();
}

}  // namespace

void SetLogFolder(const QString& folder) {
    logFolder() = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString LogFolder() {
    return logFolder();
}

QString MakeSessionId() {
    const qint64 ticks = clock().monotonicMs() % 1000;
    return clock().now().toString(QStringLiteral("HH-mm-ss")) + QLatin1Char('.') +
           QStringLiteral("%1").arg(ticks, 3, 10, QLatin1Char('0'));
}

void MakeLogDirs() {
    makeLogDirs(clock().now().date());
}

void WriteLog(const QString& text) {
    // Off, the log is no round of window events either: most device steps write a line, and a
    // round each would cost more than the steps themselves. Their waits serve the windows.
    if (!CommandLineOptions.DebugLog) {
        return;
    }
    eventPump().processEvents();
    appendLine(QStringLiteral("Log ") + CommandLineOptions.SessionId + QStringLiteral(".txt"),
               QStringLiteral(" - "), text);
}

void WriteMeasure(const QString& text) {
    appendLine(QStringLiteral("Measure ") + CommandLineOptions.SessionId + QStringLiteral(".csv"),
               QStringLiteral(";"), text);
}

}  // namespace pelm
