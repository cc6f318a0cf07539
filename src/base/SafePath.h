#pragma once

#include <QString>

#include <optional>

namespace pelm {

// Paths built from outside input (command-line values, names in files, names
// from a server) must stay inside the folder they are meant for.

// True when name is one plain path component: not empty, no "/" or "\", not "." or "..".
[[nodiscard]] bool isSinglePathComponent(const QString& name);

// folder + "/" + name when name is a single path component.
[[nodiscard]] std::optional<QString> fileInFolder(const QString& folder, const QString& name);

// folder + the relative path (either separator), when the result stays inside
// folder: no absolute path, no ".." that climbs out.
[[nodiscard]] std::optional<QString> pathInsideFolder(const QString& folder,
                                                      const QString& relative);

}  // namespace pelm
