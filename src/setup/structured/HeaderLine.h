#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include "setup/structured/ParamTree.h"
#include "setup/structured/RecordFile.h"

namespace pelm {

// The "I" line that identifies a structure or value file.

// Field 4 of the "I" line: the kind of file.
inline constexpr uint8_t kStructureFileKind = 0;
inline constexpr uint8_t kValueFileKind = 1;

// A structure or value file without the "I" line that names its model: refused.
inline constexpr int kNamesNoModel = 8631;

// Whether the "I" line names that kind of file; a missing or unreadable kind names none.
[[nodiscard]] bool NamesFileKind(const RecordLine& line, uint8_t kind);

// The header an "I" line gives, with the file's name without its folder.
[[nodiscard]] FileHeaderRecord ReadHeaderLine(const RecordLine& line, const QString& path);

// The "I" line of a header, as the files write it.
[[nodiscard]] QByteArray HeaderLine(const FileHeaderRecord& header);

// The first field of the header that the readers take back as data and that its field cannot
// hold as it is (a comma, CR or LF in it), shown as "I <text>"; nothing when all can.
[[nodiscard]] std::optional<QString> HeaderTextNotHeld(const FileHeaderRecord& header);

}  // namespace pelm
