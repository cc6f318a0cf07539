/*
 * Copies each file named in a source folder's installation list into a data folder, and records
 * every name as copied, missing or failed. CopyInstallFiles reads the list, checks each name and
 * its source file, then hands the copy to CopyFileWhole, which writes through a QSaveFile and
 * commits only a complete copy.
 */
#include "core/CustomizationInstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "base/RegularFile.h"
#include "base/SafePath.h"
#include "base/TextFile.h"

namespace pelm {
namespace {

// Far above any installation file (the translations database is the largest).
constexpr qint64 kMaxInstallFileBytes = qint64{256} * 1024 * 1024;

}  // namespace

QString CopyFileWhole(const QString& source, const QString& target) {
    QFile in;
    QString why;
    if (!OpenRegularFile(in, source, kMaxInstallFileBytes, &why)) {
        return why;
    }
    // The copies go into the program's own folders: a link at the name is refused, not followed.
    if (RefuseOwnFileLink(target, &why)) {
        return why;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        return out.errorString();
    }
    // The cap holds for a file that grows while it is copied, as on opening.
    if (!CopyOpenedFile(in, source, out, kMaxInstallFileBytes, &why)) {
        // Discards the temporary file, so the existing target, if there is one, is left untouched.
        out.cancelWriting();
        return why;
    }
    QString reason;
    if (!commitWhole(out, &reason)) {
        return reason;
    }
    // The empty text means success; CopyInstallFiles tests it with isEmpty.
    return QString();
}

InstallCopyResult CopyInstallFiles(const QString& sourceFolder, const QString& dataFolder) {
    InstallCopyResult result;
    const QString listPath = QDir(sourceFolder).filePath(kInstallListName);
    QString why;
    const auto lines = readTextLines(listPath, kMaxTextFileBytes, &why);
    if (!lines) {
        // A missing list is not an error: listFound stays false and listRefused stays empty. A
        // list that exists but is refused records the reason.
        if (!NothingAt(listPath)) {
            result.listRefused = why;
        }
        return result;
    }
    result.listFound = true;
    // The folder is made first because canonicalFilePath gives an empty text for a folder that
    // does not exist.
    QDir().mkpath(dataFolder);
    const QString sourceRoot = QFileInfo(sourceFolder).canonicalFilePath();
    const QString dataRoot = QFileInfo(dataFolder).canonicalFilePath();
    for (const QString& line : *lines) {
        const QString name = line.trimmed();
        if (name.isEmpty()) {
            continue;
        }
        const auto source = fileInFolder(sourceFolder, name);
        const auto target = fileInFolder(dataFolder, name);
        if (!source || !target) {
            result.failed << name + QStringLiteral(": not a plain file name");
            continue;
        }
        const QFileInfo info(*source);
        if (!info.exists()) {
            result.missing << name;
            continue;
        }
        // isSymLink is tested separately because isFile follows a link to its target.
        if (info.isSymLink() || !info.isFile()) {
            result.failed << name + QStringLiteral(": not a regular file");
            continue;
        }
        // If both folders resolve to the same place, the file is already where it belongs. The
        // empty check stops two unresolvable folders from matching.
        if (!sourceRoot.isEmpty() && sourceRoot == dataRoot) {
            result.copied << name;  // already in place
            continue;
        }
        const QString reason = CopyFileWhole(*source, *target);
        if (reason.isEmpty()) {
            result.copied << name;
        } else {
            result.failed << name + QStringLiteral(": ") + reason;
        }
    }
    return result;
}

}  // namespace pelm
