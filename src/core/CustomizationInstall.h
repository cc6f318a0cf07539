#pragma once

#include <QString>
#include <QStringList>

namespace pelm {

// The installation list in the folder of the installation files: one file
// name per line, blanks around a name ignored.
inline const QString kInstallListName = QStringLiteral("UNPACKED.LST");

// What CopyInstallFiles did.
struct InstallCopyResult {
    bool listFound = false;  // the source folder holds the installation list
    QStringList copied;      // names copied into the data folder
    QStringList missing;     // names listed but not present in the source folder
    QStringList failed;      // "name: reason" for each name refused or not copied
    QString listRefused;     // why a list standing there was refused (a folder, a FIFO, too large)
};

// What a refused file is kept as beside it: its name with this ending, as the settings file's.
inline const QString kKeptAsideSuffix = QStringLiteral(".bad");

// Copies the regular file source to target through a temporary file, so that target is replaced
// only by a whole copy; the reason when it fails, the empty text otherwise.
[[nodiscard]] QString CopyFileWhole(const QString& source, const QString& target);

// Copies each file named in the installation list of sourceFolder into
// dataFolder, replacing a file of that name. A listed name must be a plain file
// name (one path component) of a regular file in sourceFolder; anything else is
// refused. Each copy is written to a temporary file and renamed into place, so
// a failed copy leaves the previous file (or none) behind. Blank lines are
// skipped; the data folder is created when it does not exist.
[[nodiscard]] InstallCopyResult CopyInstallFiles(const QString& sourceFolder,
                                                 const QString& dataFolder);

}  // namespace pelm
