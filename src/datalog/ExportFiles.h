#pragma once

#include <QString>

namespace pelm {

// What the exports of the data log and of the event list share about their files.

// The folder the save dialogs start in: the data folder (DataPath), or the per-user folder
// when the program may not write into the data folder (an installed one).
[[nodiscard]] QString ExportFolder();

// Tells the operator that the export to the path was not written, and why.
void ReportExportFailed(const QString& path, const QString& why);

}  // namespace pelm
