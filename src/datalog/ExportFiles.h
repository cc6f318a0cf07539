#pragma once

#include <QString>

namespace pelm {

// What the exports of the data log and of the event list share about their files.

// The text that says the export to the path was not written, and why.
[[nodiscard]] QString ExportFailedText(const QString& path, const QString& why);

// Tells the operator that the export to the path was not written, and why.
void ReportExportFailed(const QString& path, const QString& why);

}  // namespace pelm
