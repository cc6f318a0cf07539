/*
 * Checks names and relative paths from outside input before they are joined to a folder.
 * fileInFolder accepts only one plain component. pathInsideFolder turns backslashes into slashes,
 * cleans the joined path, and accepts it only when it lies strictly below the folder's absolute
 * path.
 */
#include "base/SafePath.h"

#include <QDir>

namespace pelm {

bool isSinglePathComponent(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        return false;
    }
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QChar(0));
}

std::optional<QString> fileInFolder(const QString& folder, const QString& name) {
    if (!isSinglePathComponent(name)) {
        return std::nullopt;
    }
    return QDir(folder).filePath(name);
}

std::optional<QString> pathInsideFolder(const QString& folder, const QString& relative) {
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A ':' as the second character refuses drive-style paths such as "C:x".
    if (rel.isEmpty() || rel.startsWith(QLatin1Char('/')) || rel.contains(QChar(0)) ||
        (rel.size() >= 2 && rel[1] == QLatin1Char(':'))) {
        return std::nullopt;
    }
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString joined = QDir::cleanPath(base + QLatin1Char('/') + rel);
    // With folder /d, "a/../.." cleans to / and fails the prefix test, and "a/.." cleans to /d
    // itself and is refused as well.
    if (joined == base || !joined.startsWith(base + QLatin1Char('/'))) {
        return std::nullopt;
    }
    return joined;
}

}  // namespace pelm
