/*
 * Finds the data folder, from PELM_DATA_DIR or by a marker file beside the program, narrows it to
 * a profile, and offers small path helpers.
 */
#include "base/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include "base/SafePath.h"
#include "state/CommandLineOptions.h"

namespace pelm {
namespace {

QString baseDataFolder() {
    const QString fromEnvironment = qEnvironmentVariable("PELM_DATA_DIR");
    if (!fromEnvironment.isEmpty()) {
        // The environment's folder is cleaned but not checked for the marker.
        return QDir::cleanPath(fromEnvironment);
    }
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString found = FindDataFolder(programFolder);
    // When no candidate holds the marker, the installed location is answered anyway.
    return found.isEmpty() ? DataFolderCandidates(programFolder).constFirst() : found;
}

}  // namespace

QStringList DataFolderCandidates(const QString& programFolder) {
    return {QDir::cleanPath(programFolder + QStringLiteral("/../share/pelm")),
            QDir::cleanPath(programFolder + QStringLiteral("/../data"))};
}

QString FindDataFolder(const QString& programFolder) {
    for (const QString& folder : DataFolderCandidates(programFolder)) {
        if (QFileInfo(QDir(folder).filePath(QLatin1String(kDataFolderMarker))).isFile()) {
            return folder;
        }
    }
    return {};
}

QString DataPath() {
    const QString base = baseDataFolder();
    if (!CommandLineOptions.CustomFolderGiven) {
        return base;
    }
    // A profile fileInFolder refuses leaves the base folder.
    return fileInFolder(base + QStringLiteral("/[Files]"), CommandLineOptions.CustomFolder)
        .value_or(base);
}

bool FileExists(const QString& path) {
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool DirExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool MakeOwnerOnlyPath(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    if (DirExists(path)) {
        return true;
    }
    const QString parent = QFileInfo(path).path();
    // Parents are made first, recursively; a root is its own parent, which stops the recursion.
    if (parent != path && !DirExists(parent) && !MakeOwnerOnlyPath(parent)) {
        return false;
    }
    // A mkdir that fails because the folder appeared meanwhile still counts, since it then exists.
    return QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
           DirExists(path);
}

QString FileNameOnly(const QString& path) {
    // With neither separator both searches give -1, and mid(0) keeps the whole text.
    const qsizetype slash =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

}  // namespace pelm
