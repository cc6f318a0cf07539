#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace pelm {

// Text files shared with the controllers' world: Windows-1252, lines ended by
// CR LF when written; LF alone is accepted when read.

// The lines of the file, without their line ends; nullopt when it cannot be read.
[[nodiscard]] std::optional<QStringList> readTextLines(const QString& path);

// The whole text of the file (line ends kept as they are); nullopt when it cannot be read.
[[nodiscard]] std::optional<QString> readText(const QString& path);

// Writes the lines, each ended by CR LF, through a temporary file renamed into
// place: on failure the previous file is left as it was.
[[nodiscard]] bool writeTextLines(const QString& path, const QStringList& lines);

}  // namespace pelm
