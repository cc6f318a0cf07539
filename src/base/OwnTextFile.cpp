#include "base/OwnTextFile.h"

#include <QFile>
#include <QSaveFile>

#include "base/Cp1252.h"
#include "base/TextFile.h"

namespace pelm {
namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr qsizetype kUtf8MarkSize = 3;

}  // namespace

std::optional<QStringList> readOwnTextLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    const bool marked = bytes.startsWith(QByteArrayView(kUtf8Mark, kUtf8MarkSize));
    const QString text =
        marked ? QString::fromUtf8(bytes.sliced(kUtf8MarkSize)) : fromCp1252(bytes);
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
    }
    // A final line end does not start another line.
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

bool writeOwnTextLines(const QString& path, const QStringList& lines) {
    QByteArray bytes(kUtf8Mark, kUtf8MarkSize);
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return commitWhole(file);
}

}  // namespace pelm
