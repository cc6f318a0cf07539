#pragma once

#include <QByteArray>
#include <QString>

#include "setup/structured/ParamTree.h"
#include "setup/structured/RecordFile.h"

namespace pelm {

// The "I" line that identifies a structure or value file.

// The header an "I" line gives, with the file's name without its folder.
[[nodiscard]] FileHeaderRecord ReadHeaderLine(const RecordLine& line, const QString& path);

// The "I" line of a header, as the files write it.
[[nodiscard]] QByteArray HeaderLine(const FileHeaderRecord& header);

}  // namespace pelm
