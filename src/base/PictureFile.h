#pragma once

#include <QPixmap>
#include <QString>

namespace pelm {

// A picture from a file through the one reader of every file (RegularFile.h): only a regular
// file, and not beyond a size far above any picture pelm shows. A null picture when the file
// is refused or is no picture; a file refused (not one that is missing) is told to the operator
// with its name and why, once for its folder (the others refused there are logged).
[[nodiscard]] QPixmap ReadPicture(const QString& path);

}  // namespace pelm
