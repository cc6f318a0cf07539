#include "base/TextFile.h"

#include <QFile>
#include <QSaveFile>

#include "base/Cp1252.h"

namespace pelm {

std::optional<QString> readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return fromCp1252(file.readAll());
}

std::optional<QStringList> readTextLines(const QString& path) {
    const auto text = readText(path);
    if (!text) {
        return std::nullopt;
    }
    QStringList lines = text->split(QLatin1Char('\n'));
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

bool writeTextLines(const QString& path, const QStringList& lines) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    for (const QString& line : lines) {
        if (file.write(toCp1252(line)) < 0 || file.write("\r\n", 2) != 2) {
            file.cancelWriting();
            return false;
        }
    }
    // A write that fails while the buffer is flushed is not seen by commit(): flush first.
    if (!file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace pelm
