#pragma once

#include <QString>

namespace pelm {

// The data folder (tables, pictures, structure files, the customisation file),
// without a trailing separator: the folder named by PELM_DATA_DIR when set,
// else the installed one (<executable folder>/../share/pelm). With a "/CUSTOM"
// profile (CommandLineOptions.CustomFolderGiven) it is <data folder>/[Files]/
// <profile>; a profile that is not one plain folder name (empty, "..", a path)
// is refused and the data folder itself is answered.
[[nodiscard]] QString DataPath();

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
