/*
 * Draws the graph's value scale as one right-aligned column of labels per channel, each label
 * level with a horizontal grid line. setColumns stores the labels and the picture height and sizes
 * the widget to every column. paintColumns draws the labels for the screen or for a page, and
 * lineY places each label where the grid draws its line.
 */
#include "datalog/GraphAxis.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

#include "base/NumberText.h"
#include "base/Twips.h"

namespace pelm {

namespace {

constexpr int Padding = 4;  // pixels on each side of a column

}  // namespace

GraphValueAxis::GraphValueAxis(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("GraphValueAxis"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // An axis without columns takes no room until setColumns sizes it.
    setFixedWidth(0);
}

double GraphValueAxis::lineY(int j, int pictureHeight) {
    const double heightTwips = pixelsToTwips(pictureHeight);
    // The step is the picture height in twips split into GraphDivisions, rounded half-even and at
    // least one twip, so the labels follow the grid's rounded lines. The last line is held on the
    // bottom pixel.
    const auto step =
        static_cast<double>(std::max<qint64>(1, RoundHalfEven(heightTwips / GraphDivisions)));
    return std::min(j * step / kTwipsPerPixel, static_cast<double>(pictureHeight - 1));
}

void GraphValueAxis::setColumns(std::vector<Column> columns, int pictureHeight) {
    columns_ = std::move(columns);
    pictureHeight_ = pictureHeight;
    // Every column has the same width: the widest label of any column plus padding on both sides.
    setFixedWidth(static_cast<int>(columns_.size()) * columnWidth(QFontMetrics(font())));
    update();
}

int GraphValueAxis::columnWidth(const QFontMetrics& metrics) const {
    int widest = 0;
    for (const Column& column : columns_) {
        for (const QString& label : column.labels) {
            widest = std::max(widest, metrics.horizontalAdvance(label));
        }
    }
    return widest + 2 * Padding;
}

int GraphValueAxis::paintColumns(QPainter& painter, bool printing) const {
    const QFontMetrics metrics = painter.fontMetrics();
    const int width = columnWidth(metrics);
    const int total = static_cast<int>(columns_.size()) * width;
    painter.fillRect(0, 0, total, pictureHeight_, printing ? Qt::white : Qt::black);
    for (size_t c = 0; c < columns_.size(); ++c) {
        const Column& column = columns_[c];
        painter.setPen(printing ? column.paper : column.screen);
        const int right = static_cast<int>(c + 1) * width - Padding;
        for (int j = 0; j <= GraphDivisions; ++j) {
            const QString& label = column.labels[static_cast<size_t>(j)];
            // Each value stands level with its line; the first and the last inside the picture.
            const double centre = lineY(j, pictureHeight_) + metrics.ascent() / 2.0 - 1;
            const double baseline = std::max<double>(
                metrics.ascent(), std::min<double>(centre, pictureHeight_ - metrics.descent() - 1));
            painter.drawText(QPointF(right - metrics.horizontalAdvance(label), baseline), label);
        }
    }
    return total;
}

void GraphValueAxis::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x40, 0x40, 0x40));
    paintColumns(painter, false);
}

}  // namespace pelm
