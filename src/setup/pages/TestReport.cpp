/*
 * Builds the bank-test report into a ColumnDocument from the test window and the test's state,
 * then prints it or saves it as text lines. WriteTestReport writes the body. PrintTestReport puts
 * a title block before it and sends it to the printer given by reportPrinter. SaveTestReport
 * flattens the document with PlainLines and writes the file only if every line fits Windows-1252.
 * The printer chosen at the first print is remembered in a function-local static until
 * ForgetTestPrinter clears it.
 */
#include "setup/pages/TestReport.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QLocale>
#include <QPageLayout>
#include <QPrinter>

#include <algorithm>
#include <array>
#include <memory>

#include "base/Clock.h"
#include "base/Cp1252Validator.h"
#include "base/EventPump.h"
#include "base/FileDialogs.h"
#include "base/Files.h"
#include "base/LoopOperations.h"
#include "base/NumberText.h"
#include "base/Prompts.h"
#include "base/RegularFile.h"
#include "base/TextFile.h"
#include "base/WaitPointer.h"
#include "setup/pages/BankTest.h"
#include "setup/pages/SaveDialog.h"
#include "setup/pages/frmTest.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"
#include "texts/Texts.h"
#include "ui/main/Label.h"
#include "ui/main/frmMain.h"

namespace pelm {

namespace {

// Columns passed to doc.at: the input values, then the four figure columns of the step table. The
// step names go at the caller's left column.
constexpr int kValueColumn = 30;
constexpr int kNominalColumn = 20;
constexpr int kMeasuredColumn = 35;
constexpr int kRatioColumn = 50;
constexpr int kVerdictColumn = 65;
// Length of the '=' rules around the printed title.
constexpr int kTitleRule = 60;
constexpr int kFailedText = 345;
constexpr int kNotJudgedText = 353;
constexpr int kTitleText = 344;
constexpr int kOverwriteQuestion = 2138;
constexpr int kNotWrittenText = 7404;
constexpr int kNotReadBackText = 8633;
constexpr int kReportTitle = 342;
// FormatNumber patterns: one decimal, and for the ratio a literal percent sign (escaped).
const QString kPower = QStringLiteral("#0.0");
const QString kRatio = QStringLiteral("#0.0\\%");

// The printer of the first print of the run, kept as its settings.
struct ChosenPrinter {
    bool chosen = false;
    QString name;
    QPrinter::OutputFormat format = QPrinter::NativeFormat;
    QString outputFile;
    QPageLayout layout;
};

ChosenPrinter& chosenPrinter() {
    static ChosenPrinter p;
    return p;
}

std::unique_ptr<QPrinter> reportPrinter() {
    ChosenPrinter& c = chosenPrinter();
    // The first call shows the dialog. A cancelled dialog returns null and leaves chosen false, so
    // the next print asks again.
    if (!c.chosen) {
        std::unique_ptr<QPrinter> printer = ChoosePrinter();
        if (printer) {
            // Only the settings are kept, because the QPrinter object itself goes to the caller.
            c = {true, printer->printerName(), printer->outputFormat(), printer->outputFileName(),
                 printer->pageLayout()};
        }
        return printer;
    }
    // Later prints rebuild the printer from those settings without a dialog. The native format
    // prints to the named printer, and any other format prints to the saved file.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(c.format);
    if (c.format == QPrinter::NativeFormat) {
        printer->setPrinterName(c.name);
    } else {
        printer->setOutputFileName(c.outputFile);
    }
    printer->setPageLayout(c.layout);
    return printer;
}

// Only kStepInside and kStepOutside get a verdict. Every other result, not judged included, gets
// the same text.
QString verdict(int16_t result) {
    switch (result) {
        case kStepInside:
            return QStringLiteral("OK");
        case kStepOutside:
            return GetText(kFailedText);
        default:
            return GetText(kNotJudgedText);
    }
}

QString stepName(int i) {
    // With the main window loaded, the step's own label is used. Otherwise a number from 1 is
    // used, e.g. i = 0 gives "STEP 01".
    if (MainWindowLoaded()) {
        return MainWindow().labStep(i)->text();
    }
    return QStringLiteral("STEP ") + FormatNumber(i + 1, QStringLiteral("00"));
}

void writeInputs(ColumnDocument& doc, int left, const frmTest& form) {
    // Each input line puts its heading at the left column and its value at column 30.
    const auto row = [&doc, left](const Label* heading, const QString& value) {
        doc.at(left, heading->text());
        doc.at(kValueColumn, value);
        doc.endLine();
    };
    // The inputs the verdicts were judged with; before any verdict, those the window shows.
    TestJudgedInputs used = TestJudgedWith;
    if (!used.Known) {
        used = {true, form.txtParFile()->text(), form.txtTestCT()->currentText(),
                form.txtTestTolerancePlu()->text(), form.txtTestToleranceMin()->text()};
    }
    row(form.Label1(), used.ParFile);
    row(form.labTestCT(), used.Ct + QLatin1Char('A'));
    row(form.labmaxtol(), QLatin1Char('+') + used.TolerancePlu + QLatin1Char('%'));
    row(form.labmintol(), QLatin1Char('-') + used.ToleranceMin + QLatin1Char('%'));
    row(form.labTestNotes(), form.txtNotes(0)->text());
    // The second and third note lines go under the value column with no heading.
    for (int i = 1; i < 3; ++i) {
        doc.at(kValueColumn, form.txtNotes(i)->text());
        doc.endLine();
    }
}

void writeSteps(ColumnDocument& doc, int left) {
    // Bounded by both the instrument's step count and the size of the step arrays.
    for (int i = 0; i < CurrentInstrument.StepCount && i < kTestSteps; ++i) {
        const auto s = static_cast<size_t>(i);
        doc.at(left, stepName(i));
        // A step that the last test did not judge (its nominal power unknown, or no test) has
        // no figures of that test to show.
        const bool judged = TestStepResult[s] != kStepNotJudged;
        doc.at(kNominalColumn,
               judged ? FormatNumber(TestStepNominal[s] / 10.0, kPower) : QStringLiteral("---"));
        // The measured power is shown even for a step that was not judged.
        doc.at(kMeasuredColumn, FormatNumber(TestStepMeasured[s] / 10.0F, kPower));
        doc.at(kRatioColumn,
               judged ? FormatNumber(TestStepRatio[s] * 100.0F, kRatio) : QStringLiteral("---"));
        doc.at(kVerdictColumn, verdict(TestStepResult[s]));
        doc.endLine();
    }
}

}  // namespace

void WriteTestReport(ColumnDocument& doc, int left, int rule) {
    const frmTest* form = FindTestForm();
    const QString ruleLine(rule, QLatin1Char('-'));
    doc.endLine();
    // Without a test window, the inputs and the overall result are left out, but the step table is
    // still written from the test's state.
    if (form != nullptr) {
        writeInputs(doc, left, *form);
    }
    doc.endLine();
    doc.endLine();
    // The heading columns match those of writeSteps, with the step heading at the left column.
    const std::array<int, kReportColumnTexts.count()> columns = {
        left, kNominalColumn, kMeasuredColumn, kRatioColumn, kVerdictColumn};
    for (int k = 0; k < kReportColumnTexts.count(); ++k) {
        doc.at(columns.at(static_cast<size_t>(k)), GetText(kReportColumnTexts.idOf(k)));
    }
    doc.endLine();
    doc.at(left, ruleLine);
    doc.endLine();
    writeSteps(doc, left);
    doc.at(left, ruleLine);
    doc.endLine();
    doc.endLine();
    doc.endLine();
    // The verdict, then each note of it (the steps it could not judge) on a line of its own.
    const QString result = form != nullptr ? form->labTestResult()->text() : QString();
    for (const QString& line : result.split(QLatin1Char('\n'))) {
        doc.at(left, line);
        doc.endLine();
    }
    doc.endLine();
    doc.endLine();
}

QStringList PlainLines(const ColumnDocument& doc) {
    QStringList out;
    const QList<ColumnDocument::Line>& lines = doc.lines();
    for (qsizetype n = 0; n < lines.size(); ++n) {
        // Only an empty last line is dropped. Empty lines before it stay as blank lines.
        if (n == lines.size() - 1 && lines[n].isEmpty()) {
            break;  // the line being written, still empty
        }
        QString text;
        for (const ColumnDocument::Field& f : lines[n]) {
            // Columns count from 1, so padding to column - 1 starts the field at its column:
            // column 30 gets 29 characters before it. leftJustified does not truncate, so a field
            // past the next column pushes that one right.
            text = text.leftJustified(f.column - 1) + f.text;
        }
        out << text;
    }
    return out;
}

void PrintTestReport() {
    std::unique_ptr<QPrinter> printer = reportPrinter();
    if (!printer) {
        return;
    }
    const WaitPointer busy;
    ColumnDocument doc;
    const QString rule(kTitleRule, QLatin1Char('='));
    const QDateTime now = clock().now();
    const QLocale locale;
    // The third argument makes the title block bold.
    doc.at(kReportPrinterLeft, rule, true);
    doc.endLine();
    doc.at(kReportPrinterLeft,
           locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
               locale.toString(now.time(), QLocale::LongFormat) + GetText(kTitleText),
           true);
    doc.endLine();
    doc.at(kReportPrinterLeft, rule, true);
    doc.endLine();
    WriteTestReport(doc, kReportPrinterLeft, kReportRule);
    static_cast<void>(doc.print(*printer));
}

void SaveTestReport() {
    FileDialogOptions options = SaveDialogOptions(QStringLiteral("rep"), QStringLiteral("Report"));
    options.callerAsksBeforeReplacing = true;  // the overwrite question below
    QString path;
    // The dialog is shown again after a No to the overwrite question. An empty path means the
    // dialog was cancelled.
    for (;;) {
        eventPump().processEvents();
        path = fileDialogs().saveFileName(options);
        if (path.isEmpty()) {
            return;
        }
        // Anything there, a link to nothing too, is asked about before it is written through.
        if (NothingAt(path) ||
            loopOps().AskConfirm(GetText(kOverwriteQuestion) + QLatin1Char(' ') + path, false)) {
            break;
        }
    }
    ColumnDocument doc;
    // The report is built only once a path is settled, with the file's left column and rule
    // length.
    WriteTestReport(doc, kReportFileLeft, kReportFileRule);
    const QStringList lines = PlainLines(doc);
    // The report file is Windows-1252: a line it cannot hold (notes typed in another script)
    // would come back changed, so the file is not written and the operator is told which.
    const auto lost = std::find_if_not(lines.begin(), lines.end(), &FitsCp1252);
    if (lost != lines.end()) {
        // The message gives the path and the first line that does not fit, trimmed.
        prompts().message(GetText(kNotReadBackText) + QStringLiteral(" <") + path +
                              QStringLiteral(">\n") + lost->trimmed(),
                          GetText(kReportTitle), PromptIcon::Critical);
        return;
    }
    if (!writeTextLines(path, lines)) {
        prompts().message(GetText(kNotWrittenText) + QStringLiteral(" <") + path + QLatin1Char('>'),
                          GetText(kReportTitle), PromptIcon::Critical);
    }
}

void ForgetTestPrinter() {
    // Resets chosen to false, so the next print shows the dialog again.
    chosenPrinter() = {};
}

}  // namespace pelm
