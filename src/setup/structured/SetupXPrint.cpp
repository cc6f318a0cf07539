/*
 * Prints the setup through one shared Document that holds the printer, its painter and the scale
 * from layout units to device pixels. ImpostaStampante must run first: it picks the printer, sets
 * portrait, scales a 5600 by 7500 unit page onto the page rectangle, resets the print settings and
 * begins painting. Drawing calls do nothing while no painter is open. Rows and columns map to
 * layout units through the margins in SetupXPrint, headers and footers are boxes of three cells,
 * and FineStampa ends the job and drops printer and painter.
 */
#include "setup/structured/SetupXPrint.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPrinter>

#include <memory>

#include "base/Clock.h"
#include "base/DebugLog.h"
#include "setup/pages/SetupPrinter.h"

namespace pelm {
namespace {

constexpr double kPageWidthUnits = 5600;
constexpr double kPageHeightUnits = 7500;
constexpr double kBoxWidth = 4600;
constexpr double kBoxHeight = 100;
constexpr double kCellOne = 1533;
constexpr double kCellTwo = 3066;

struct Document {
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<QPainter> painter;
    double sx = 1;
    double sy = 1;
};

Document& document() {
    static Document d;
    return d;
}

// For example a page 4800 pixels wide gives sx 4800 / 5600, so x 1400 lands at 1200 pixels.
QPointF toDevice(double x, double y) {
    return {x * document().sx, y * document().sy};
}

// The low byte is red, the next byte green and the third blue; for example 0x0000FF is red.
QColor rgb(uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

QFont frameFont(double pointSize, bool bold) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

void drawAt(double x, double y, const QString& text, const QFont& font, const QColor& colour) {
    QPainter* p = document().painter.get();
    if (p == nullptr) {
        return;
    }
    p->setFont(font);
    p->setPen(colour);
    const QPointF at = toDevice(x, y);
    // drawText takes a baseline, so the ascent is added to put the top of the text at y.
    p->drawText(QPointF(at.x(), at.y() + QFontMetricsF(font, p->device()).ascent()), text);
}

void frameBox(double top, double textTop, const QString& t1, const QString& t2, const QString& t3) {
    QPainter* p = document().painter.get();
    if (p == nullptr) {
        return;
    }
    // The box is 4600 units wide and 100 high from column 1, split at 1533 and 3066 into three
    // cells, and each text starts 20 units into its cell.
    const double left = ColonnaToX(1);
    QPen pen(rgb(SetupXPrint.LineColour));
    pen.setWidthF(SetupXPrint.LineWidth / 2);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    p->drawRect(QRectF(toDevice(left, top), toDevice(left + kBoxWidth, top + kBoxHeight)));
    for (const double cell : {kCellOne, kCellTwo}) {
        p->drawLine(toDevice(left + cell, top), toDevice(left + cell, top + kBoxHeight));
    }
    const QFont font = frameFont(SetupXPrint.FrameFontSize - 1, false);
    const QColor colour = rgb(SetupXPrint.TextColour);
    drawAt(left + 20, textTop, t1, font, colour);
    drawAt(left + kCellOne + 20, textTop, t2, font, colour);
    drawAt(left + kCellTwo + 20, textTop, t3, font, colour);
}

}  // namespace

PrinterSetUp ImpostaStampante() {
    Document& d = document();
    // The old painter goes before the printer is replaced, so it never outlives the device it
    // paints on.
    d.painter.reset();
    d.printer = ChoosePrinter();
    if (!d.printer) {
        return PrinterSetUp::Cancelled;
    }
    d.printer->setPageOrientation(QPageLayout::Portrait);
    const QRectF page = d.printer->pageRect(QPrinter::DevicePixel);
    d.sx = page.width() / kPageWidthUnits;
    d.sy = page.height() / kPageHeightUnits;
    // The print settings go back to their defaults for each job.
    SetupXPrint = SetupXPrintRecord{};
    d.painter = std::make_unique<QPainter>();
    if (!d.painter->begin(d.printer.get())) {
        WriteLog(QStringLiteral("ImpostaStampante: the printer did not take the document"));
        // Both are dropped on failure, so later drawing calls find no painter.
        d.painter.reset();
        d.printer.reset();
        return PrinterSetUp::Refused;
    }
    return PrinterSetUp::Ready;
}

int16_t RigaToY(uint8_t row) {
    // Each row is 120 units below the previous one; for example row 3 is TopMargin + 240.
    return static_cast<int16_t>(SetupXPrint.TopMargin + (row - 1) * 120);
}

int16_t ColonnaToX(uint8_t column) {
    return static_cast<int16_t>(SetupXPrint.LeftMargin + (column - 1) * 600);
}

void StampaIntestazione(const QString& text1, const QString& text2, const QString& text3) {
    // The header box sits 180 units above row 1, with its text 17 units below the box's top.
    frameBox(RigaToY(1) - 180, RigaToY(1) - 163, text1, text2, text3);
}

void StampaPiePagina(uint8_t page, uint8_t pages, const QString& versionText) {
    // The footer box starts 80 units below the row after the last row of the page.
    const double top = RigaToY(static_cast<uint8_t>(SetupXPrint.RowsPerPage + 1)) + 80;
    const QString date = QLocale::system().toString(clock().now().date(), QLocale::ShortFormat);
    frameBox(top, top + 17, date, QStringLiteral("Version: ") + versionText,
             QStringLiteral("Pag. %1/%2").arg(page).arg(pages));
}

void NuovaPagina() {
    if (document().printer) {
        document().printer->newPage();
    }
}

bool FineStampa() {
    Document& d = document();
    // end is called only when there is a painter; with none the result is false.
    const bool ended = d.painter && d.painter->end();
    d.painter.reset();
    d.printer.reset();
    return ended;
}

void StampaTesto(int x, int y, const QString& text, double pointSize, bool bold, uint8_t charset) {
    static_cast<void>(charset);  // Qt draws every script from Unicode text
    drawAt(x, y, text, frameFont(pointSize, bold), Qt::black);
}

}  // namespace pelm
