#pragma once

#include <QString>

#include <vector>

namespace pelm {

// Reads a finished .xlsx workbook back and tells whether it holds every row. libxlsxwriter
// writes each sheet's rows, and at its close every part of the workbook, to temporary files of
// its own whose failed writes it does not check: on a full disk it closes without an error a
// workbook whose parts are cut short. A part is whole when it inflates to the size and
// checksum its zip entry gives and ends with the closing tag of its first element; sheet n
// (from 1) must also hold sheetRows[n - 1] rows. False, with the reason in error, otherwise.
[[nodiscard]] bool WorkbookWhole(const QString& path, const std::vector<qint64>& sheetRows,
                                 QString* error);

}  // namespace pelm
