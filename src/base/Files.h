#pragma once

#include <QString>
#include <QStringList>

namespace pelm {

// The data folder (tables, pictures, structure files, the customisation file),
// without a trailing separator: the folder named by PELM_DATA_DIR when set,
// else the first of DataFolderCandidates() that holds the program's files
// (the installed one when none does). With a "/CUSTOM"
// profile (CommandLineOptions.CustomFolderGiven) it is <data folder>/[Files]/
// <profile>; a profile that is not one plain folder name (empty, "..", a path)
// is refused and the data folder itself is answered.
[[nodiscard]] QString DataPath();

// The file by which a data folder is known to hold the program's files.
inline constexpr char kDataFolderMarker[] = "translations.db";

// Where the data folder is looked for when PELM_DATA_DIR is not set, in order:
// the installed one (<program folder>/../share/pelm), then the build tree's own
// (<program folder>/../data, beside src/ where the program is built).
[[nodiscard]] QStringList DataFolderCandidates(const QString& programFolder);

// The first candidate that holds the program's files; empty when none does.
[[nodiscard]] QString FindDataFolder(const QString& programFolder);

// True when the path names an existing file or folder; false on any failure.
[[nodiscard]] bool FileExists(const QString& path);

// True when the path names an existing folder; false on any failure.
[[nodiscard]] bool DirExists(const QString& path);

// Creates the folder and every missing parent with owner-only permissions; folders that
// exist keep theirs. True when the folder exists afterwards.
[[nodiscard]] bool MakeOwnerOnlyPath(const QString& path);

// The characters after the last "/" or "\"; the whole text when it has neither.
[[nodiscard]] QString FileNameOnly(const QString& path);

// Leaves the path as it is (file readers pass their path through it).
inline void FullPath(QString& /*path*/) {}

}  // namespace pelm
