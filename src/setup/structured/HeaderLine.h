#pragma once

#include <QByteArray>
#include <QString>

#include "setup/structured/ParamTree.h"
#include "setup/structured/RecordFile.h"

namespace pelm {

// The "I" line that identifies a structure or value file.

// Takes the fields of an "I" line, and the file's name without its folder, into the header.
void ReadHeaderLine(FileHeaderRecord& header, const RecordLine& line, const QString& path);

// The "I" line of a header, as the files write it.
[[nodiscard]] QByteArray HeaderLine(const FileHeaderRecord& header);

}  // namespace pelm
