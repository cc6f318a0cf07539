#pragma once

#include <QPixmap>
#include <QString>

namespace pelm {

// A picture from a file through the one reader of every file (RegularFile.h): only a regular
// file, and not beyond a size far above any picture pelm shows. A null picture when the file
// is refused or is no picture; a file refused (not one that is missing) is told to the operator
// once, with its name and why.
[[nodiscard]] QPixmap ReadPicture(const QString& path);

}  // namespace pelm
