#pragma once

// The report of the capacitor-bank test: the test's inputs, one line per step with its
// nominal and measured power, ratio and verdict, and the overall result. The same layout goes
// to the report window (left column 2), the printer (5, under a bold title block) and a
// "*.rep" file (1, with longer rules). It is built from the test window and the test's state
// when it is written; the measured powers are those the verdicts were given on.

#include <QString>
#include <QStringList>

#include "setup/pages/SetupPrinter.h"
#include "texts/TextIdTable.h"

namespace pelm {

inline constexpr int kReportWindowLeft = 2;
inline constexpr int kReportPrinterLeft = 5;
inline constexpr int kReportFileLeft = 1;
inline constexpr int kReportRule = 80;
inline constexpr int kReportFileRule = 90;

// The headings of the step table's columns 0 to 4: step, nominal kvar, measured kvar, ratio,
// result.
inline constexpr TextIdTable kReportColumnTexts{.first = 0, .last = 4, .firstId = 347};

// Appends the report's lines to the document, with the left column and the rule length.
void WriteTestReport(ColumnDocument& doc, int left, int rule);

// The lines of a document as text: each field at its column, blanks before it.
[[nodiscard]] QStringList PlainLines(const ColumnDocument& doc);

// The printer's title block (bold), then the report. The printer dialog is shown at the first
// print of the run only; a cancelled dialog prints nothing and is shown again next time.
void PrintTestReport();

// Asks for a "*.rep" file (an existing one is overwritten only after a Yes) and writes the
// report into it; a cancelled dialog writes nothing, a file that cannot be written says so.
void SaveTestReport();

// Forgets the printer chosen in this run (tests).
void ForgetTestPrinter();

}  // namespace pelm
