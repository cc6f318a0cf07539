#pragma once

// The fixed-column table of a Pelm setup page (NN_BS.DAT, AS.DAT, FS.DAT, SS.DAT): a title,
// parameter rows with their limits, register and control type, list entries, separators and
// revision markers. The loader reads it into a PageTable; building the window and the page
// record from it is ShowSetup's work.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace pelm {

// Twips: rows are 320 apart and the first row's top is 100; each separator moves the rows
// after it down by 320 and lies 220 above the next row's top.
inline constexpr double kSetupRowPitch = 320.0;

struct PageTableRow {
    QString text;  // code in 1-4, description from 5, in the current language
    double min = 0.0;
    double max = 0.0;
    double defaultValue = 0.0;
    int32_t reg = 0;
    int16_t words = 1;
    uint8_t ctlType = 0;
    QString format;
    bool locked = false;
    QStringList entries;  // list rows (types 2 and 6): entry k stands for min + k
    double top = 0.0;     // twips from the top of the sheet
};

struct PageTable {
    QList<PageTableRow> rows;
    QList<double> separators;      // the y of each separator line, in order
    std::optional<QString> title;  // the last title line, without its brackets
    QList<int> revisions;          // the revision each revision marker states, in order
    double lastY = 0.0;            // the last row top or separator position
    QString error;                 // empty when the whole table was read
};

// What the loader needs besides the lines.
struct PageTableOptions {
    bool staticSetup = false;  // rows coded "P.05" take the range 1 to 8 and the default 1
};

inline constexpr int kMaxTableRows = 40;

// Reads the lines (the current language's texts through GetLangText). On the first error the
// result holds what was read before it and error tells why.
[[nodiscard]] PageTable ParsePageTable(const QStringList& lines, const PageTableOptions& options);

// The file name of a page's table: "NN_BS.DAT" for page B with the step count, else the
// letter and "S.DAT".
[[nodiscard]] QString PageTableName(const QString& page, int stepCount);

// The page's table in the data folder, for the current instrument's step count and model; a
// file that cannot be read gives a table with no rows whose error says so. The error of a table
// that failed names the file and why, for the operator.
[[nodiscard]] PageTable LoadPageTable(const QString& page);

// The tables' own readers (this and the alarm table's): the error of a table whose line
// lineNumber (from 1) does not read, in the operator's language.
[[nodiscard]] QString TableLineFault(int lineNumber);

// The lines of the named table file of the data folder; nullopt when it cannot be read, with
// why in error (the file missing, or the reason it was refused).
[[nodiscard]] std::optional<QStringList> ReadTableFile(const QString& name, QString& error);

// What the operator is told of the named table file that failed for why.
[[nodiscard]] QString TableFault(const QString& name, const QString& why);

// The register of a register column: four hexadecimal digits naming a register from 1 to 7FFF;
// anything else (a NUL or other junk among the digits) gives nullopt.
[[nodiscard]] std::optional<int32_t> TableRegister(const QString& field);

// A number of a limit or default column: blank or not a number gives nullopt.
[[nodiscard]] std::optional<double> TableNumber(const QString& field);

}  // namespace pelm
