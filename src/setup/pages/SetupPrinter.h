#pragma once

// The printer of the setup printout: the system's printer dialog, or in tests a printer
// that writes a PDF file. The printout lays its lines out in columns of the printer font's
// average character width, as a line printer's tab would.

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QPrinter;

namespace pelm {

// Gives the printer chosen in the printer dialog, or nullptr when the dialog was cancelled.
using PrinterChooser = std::function<std::unique_ptr<QPrinter>()>;

// Replaces the printer dialog; an empty chooser restores it.
void SetPrinterChooser(PrinterChooser chooser);
[[nodiscard]] std::unique_ptr<QPrinter> ChoosePrinter();

// A document of lines; each field starts at a column (1-based, in average character widths
// from the left margin); a field whose column the line has passed starts a new line there.
class ColumnDocument {
  public:
    void at(int column, const QString& text, bool bold = false);
    void endLine();

    // A table: its heading is the lines written from beginTable to beginRows, its rows those
    // from beginRows to endTable (or the end). A page that opens among the rows starts with the
    // heading again, so that no page shows rows without the heading that names their columns.
    void beginTable();
    void beginRows();
    void endTable();
    // Prints the lines in a 10-point font, on as many pages as they need. A field wider than
    // the room before the next field of its line (less one column) or the paper's edge is
    // narrowed to fit, so that no two fields touch.
    [[nodiscard]] bool print(QPrinter& printer) const;

    struct Field {
        int column = 1;
        QString text;
        bool bold = false;
    };
    using Line = QList<Field>;
    [[nodiscard]] const QList<Line>& lines() const { return lines_; }

    struct Table {
        qsizetype heading = 0;  // first line of the heading
        qsizetype rows = 0;     // first row, the line after the heading
        qsizetype end = -1;     // the line after the last row; -1 while rows are written
    };
    [[nodiscard]] const QList<Table>& tables() const { return tables_; }

  private:
    // The current line: the one being written, or the next one when it is still empty.
    [[nodiscard]] qsizetype currentLine() const;
    // The table whose rows hold line n, if any.
    [[nodiscard]] const Table* tableOfRow(qsizetype n) const;

    QList<Line> lines_{Line{}};
    QList<Table> tables_;
    int used_ = 0;  // columns the current line has used
};

}  // namespace pelm
