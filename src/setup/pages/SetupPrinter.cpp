#include "setup/pages/SetupPrinter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "base/NestedWait.h"

namespace pelm {

namespace {

constexpr double kColumnsPerLine = 106.0;

PrinterChooser& chooser() {
    static PrinterChooser c;
    return c;
}

}  // namespace

void SetPrinterChooser(PrinterChooser c) {
    chooser() = std::move(c);
}

std::unique_ptr<QPrinter> ChoosePrinter() {
    if (chooser()) {
        return chooser()();
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get());
    // A wait for the operator: a session's end closes it as it closes a message box.
    const NestedWait wait(WaitKind::User);
    if (dialog.exec() != QDialog::Accepted) {
        return nullptr;
    }
    return printer;
}

void ColumnDocument::at(int column, const QString& text, bool bold) {
    if (column <= used_) {
        endLine();
    }
    const int start = std::max(column, used_ + 1);
    lines_.last().append({start, text, bold});
    used_ = start - 1 + static_cast<int>(text.size());
}

void ColumnDocument::endLine() {
    lines_.append(Line{});
    used_ = 0;
}

qsizetype ColumnDocument::currentLine() const {
    return lines_.size() - 1;
}

void ColumnDocument::beginTable() {
    endTable();
    if (!lines_.last().isEmpty()) {
        endLine();
    }
    tables_.append({currentLine(), currentLine(), -1});
}

void ColumnDocument::beginRows() {
    if (!lines_.last().isEmpty()) {
        endLine();
    }
    if (!tables_.isEmpty() && tables_.last().end < 0) {
        tables_.last().rows = currentLine();
    }
}

void ColumnDocument::endTable() {
    if (!tables_.isEmpty() && tables_.last().end < 0) {
        tables_.last().end = lines_.last().isEmpty() ? currentLine() : currentLine() + 1;
    }
}

const ColumnDocument::Table* ColumnDocument::tableOfRow(qsizetype n) const {
    for (const Table& t : tables_) {
        const qsizetype end = t.end < 0 ? lines_.size() : t.end;
        if (t.rows > t.heading && n >= t.rows && n < end) {
            return &t;
        }
    }
    return nullptr;
}

bool ColumnDocument::print(QPrinter& printer) const {
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    font.setStyleStrategy(QFont::PreferNoShaping);  // no ligatures: the text stays searchable
    painter.setFont(font);
    const QFontMetricsF metrics(font, &printer);
    const double height = metrics.lineSpacing();
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    // The last field of the setup printout starts at column 100: the columns narrow where the
    // paper would not hold them at the font's average width.
    const double column = std::min(metrics.averageCharWidth(), page.width() / kColumnsPerLine);
    double y = metrics.ascent();
    const auto draw = [&](const Line& line) {
        for (qsizetype k = 0; k < line.size(); ++k) {
            const Field& f = line[k];
            QFont face = font;
            face.setBold(f.bold);
            painter.setFont(face);
            const double x = (f.column - 1) * column;
            // A text wider than the room before the next field (a column is left between
            // them) or the paper's edge is narrowed to fit: "Desconexión" at column 78 ends
            // before "Retardo" at 90 instead of running into it.
            const double room = k + 1 < line.size() ? (line[k + 1].column - f.column - 1) * column
                                                    : page.width() - x;
            const double width = QFontMetricsF(face, &printer).horizontalAdvance(f.text);
            painter.save();
            painter.translate(x, y);
            if (width > room && room > 0) {
                painter.scale(room / width, 1.0);
            }
            painter.drawText(QPointF(0, 0), f.text);
            painter.restore();
        }
        y += height;
    };
    // The last line is the one being written; it is printed only when it holds something.
    for (qsizetype n = 0; n < lines_.size(); ++n) {
        const Line& line = lines_[n];
        if (n == lines_.size() - 1 && line.isEmpty()) {
            break;
        }
        if (y > page.height() - height) {
            printer.newPage();
            y = metrics.ascent();
            if (const Table* table = tableOfRow(n)) {
                for (qsizetype h = table->heading; h < table->rows; ++h) {
                    draw(lines_[h]);
                }
            }
        }
        draw(line);
    }
    return painter.end();
}

}  // namespace pelm
