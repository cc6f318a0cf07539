#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

#include "datalog/DataLogTable.h"

class QWidget;

namespace pelm {

// What an export wrote.
enum class ExportOutcome { Written, Cancelled, Failed };
struct ExportResult {
    ExportOutcome Outcome = ExportOutcome::Failed;
    qint64 Rows = 0;
    QString Error;  // why it failed
};

// The columns of an export: the date, the time and the values of items 1 to Items, captioned
// as the log window's grid.
struct ExportColumns {
    QStringList Captions;
    int Items = 0;
};

// One record as fixed-column text: column 1 from the first character, column c from
// position 20 (c - 1); a column that cannot start at its place starts on a new line, after
// the blanks that bring it there. Every line ends with CR LF.
[[nodiscard]] QString FixedColumnText(const QStringList& cells);

// A stored value read as a number: "2.50", "-1", "0,95" (the decimal comma of another
// language) and "0.95 CAP" or "0.95 IND" with the power factor's suffix.
struct StoredNumber {
    enum SuffixKind { None, Cap, Ind };
    double Value = 0;
    int Decimals = 0;  // digits after the decimal separator
    SuffixKind Suffix = None;
};
// Nothing when the text (its UTF-8 bytes) is anything else than such a number.
[[nodiscard]] std::optional<StoredNumber> ReadStoredNumber(QByteArrayView text);

// The rows of a spreadsheet sheet, the caption row included.
inline constexpr qint64 SheetRowLimit = 1048576;

// Writes the records of the period to a Windows-1252 text file: from scratch with a caption
// line, or appended to the file's present content. The file is replaced in one step, so a
// failure or a cancel leaves it as it was.
[[nodiscard]] ExportResult EsportaTesto(const QString& path, bool append,
                                        const DataLogPeriod& period, const ExportColumns& columns,
                                        QWidget* owner = nullptr);

// Writes the records of the period to a new .xlsx workbook, continuing on a further sheet
// (with its own caption row) past rowsPerSheet rows. Dates and times are texts
// ("MM-dd-yyyy", "HH:mm:ss"); a value that reads as a number is a number cell shown with the
// stored decimals and suffix, any other value its text; a missing value is an empty cell.
// A link chosen is kept: the workbook is written where it leads.
[[nodiscard]] ExportResult EsportaExcel(const QString& chosen, const DataLogPeriod& period,
                                        const ExportColumns& columns, QWidget* owner = nullptr,
                                        qint64 rowsPerSheet = SheetRowLimit);

// The log window's Export: asks for the file, whether to append or overwrite, writes the
// shown records by the file's type (".xlsx" or ".xls" a spreadsheet, anything else text) and
// reports. Only for the table "DataLog" and while the log window is open.
void EsportaTabella(const QString& table);

}  // namespace pelm
