/*
 * Holds a row-major grid of values and paints it as grouped bars or as polylines, on screen
 * through paintEvent and onto any painter through render. setRowCount and setColumnCount
 * reallocate the grid and zero every value, so the counts must be set before setValue. render
 * fills the backdrop, sizes the font to the area, lays out the value ticks and the plot rectangle,
 * then hands the plot and the scale top to drawBars or drawLines. Lines use a fixed 0 to 255
 * scale, while bars scale to their highest value rounded up. A left-button release inside the
 * widget emits clicked.
 */
#include "datalog/EventChart.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>

namespace pelm {
namespace {

constexpr double kWaveTop = 255;     // samples are bytes
constexpr double kLeastBarTop = 10;  // a spectrum of small values still shows a scale
constexpr int kValueTicks = 4;

// Rounds a bar scale up to 1, 2, 2.5, 5 or 10 times its power of ten, so the four ticks fall on
// readable values: 370 gives magnitude 100 and returns 500, 1200 returns 2000, and anything up to
// 10 returns 10.
double NiceTop(double top) {
    if (top <= kLeastBarTop) {
        return kLeastBarTop;
    }
    const double magnitude = std::pow(10.0, std::floor(std::log10(top)));
    for (const double step : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (top <= step * magnitude) {
            return step * magnitude;
        }
    }
    return top;
}

}  // namespace

QColor EventSeriesColour(int series) {
    static const std::array<QColor, 4> kColours{QColor(0, 255, 255), QColor(255, 0, 0),
                                                QColor(255, 128, 0), QColor(255, 255, 0)};
    // A series outside 0 to 3 takes the nearest end colour.
    return kColours[static_cast<size_t>(std::clamp(series, 0, 3))];
}

EventChart::EventChart(Style style, QWidget* parent) : QWidget(parent), style_(style) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
}

void EventChart::setRowCount(int rows) {
    // A negative count becomes 0, which leaves only the axes and the grid to draw.
    rows_ = std::max(rows, 0);
    resizeData();
}

void EventChart::setColumnCount(int columns) {
    // Two to four channels fit a group; each change of either count wipes the stored values.
    columns_ = std::clamp(columns, 1, 4);
    resizeData();
}

void EventChart::resizeData() {
    data_.assign(static_cast<size_t>(rows_) * static_cast<size_t>(columns_), 0.0);
    update();
}

void EventChart::setValue(int row, int column, double value) {
    if (row < 1 || row > rows_ || column < 1 || column > columns_) {
        return;
    }
    // Row 2, column 3 of a four-column grid lands at index (1*4)+2 = 6.
    data_[static_cast<size_t>((row - 1) * columns_ + column - 1)] = value;
    update();
}

double EventChart::value(int row, int column) const {
    if (row < 1 || row > rows_ || column < 1 || column > columns_) {
        return 0;
    }
    return data_[static_cast<size_t>((row - 1) * columns_ + column - 1)];
}

void EventChart::setBackdrop(const QColor& colour) {
    backdrop_ = colour;
    update();
}

void EventChart::setTextColour(const QColor& colour) {
    text_ = colour;
    update();
}

double EventChart::scaleTop() const {
    if (style_ == Style::Lines) {
        return kWaveTop;
    }
    const auto highest = std::max_element(data_.begin(), data_.end());
    // An empty or all-negative grid still gets the least scale of 10.
    return NiceTop(highest != data_.end() ? *highest : 0);
}

void EventChart::render(QPainter& painter, const QRectF& area) const {
    painter.save();
    painter.fillRect(area, backdrop_);
    QFont font = painter.font();
    // A twenty-eighth of the area's height, converted from pixels to points: 560 px at 96 dpi
    // gives 20 px, or 15 pt, and the size never drops below 6 pt.
    font.setPointSizeF(
        std::max(6.0, area.height() / 28.0 * 72.0 / painter.device()->logicalDpiY()));
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    const double top = scaleTop();
    // Samples are whole numbers; a spectrum scale may step by fractions.
    const auto tickText = [this, top](int t) {
        // With a top of 500 the five ticks read 0, 125, 250, 375 and 500.
        const double v = top * t / kValueTicks;
        return style_ == Style::Lines ? QString::number(std::lround(v))
                                      : QString::number(v, 'g', 4);
    };
    double left = 0;
    for (int t = 0; t <= kValueTicks; ++t) {
        left = std::max(left, metrics.horizontalAdvance(tickText(t)));
    }
    // The left margin is the widest tick text plus 8 px; the text box ends 4 px short of the plot.
    left += 8;
    // Bars keep a text line under the axis for their category labels.
    const double bottom = style_ == Style::Bars ? metrics.height() + 4 : 4;
    const QRectF plot = area.adjusted(left, metrics.height() / 2 + 2, -4, -bottom);

    painter.setPen(text_);
    for (int t = 0; t <= kValueTicks; ++t) {
        const double y = plot.bottom() - plot.height() * t / kValueTicks;
        painter.drawText(QRectF(area.left(), y - metrics.height() / 2, left - 4, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, tickText(t));
        QPen grid(text_);
        grid.setStyle(Qt::DotLine);
        painter.setPen(grid);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(text_);
    }
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    // Skipping an empty grid also keeps drawBars from dividing by zero rows.
    if (rows_ > 0) {
        if (style_ == Style::Bars) {
            drawBars(painter, plot, top);
        } else {
            drawLines(painter, plot, top);
        }
    }
    painter.restore();
}

void EventChart::drawBars(QPainter& painter, const QRectF& plot, double top) const {
    // Each row gets an equal slot, 10% left empty on each side and the middle 80% split among the
    // columns.
    const double slot = plot.width() / rows_;
    const double bar = slot * 0.8 / columns_;
    const QFontMetricsF metrics(painter.font(), painter.device());
    // Counts how many slots one label needs: a 30 px label over 12 px slots gives 3, so rows 1, 4,
    // 7 and the last are labelled.
    const double labelEvery =
        std::ceil(metrics.horizontalAdvance(QStringLiteral("H00 ")) / std::max(slot, 1.0));
    for (int r = 1; r <= rows_; ++r) {
        const double x0 = plot.left() + slot * (r - 1) + slot * 0.1;
        for (int c = 1; c <= columns_; ++c) {
            // Values above the top or below zero are held to the plot's edges.
            const double h = plot.height() * std::clamp(value(r, c) / top, 0.0, 1.0);
            painter.fillRect(QRectF(x0 + bar * (c - 1), plot.bottom() - h, bar, h),
                             EventSeriesColour(c - 1));
        }
        const bool labelled =
            (r - 1) % static_cast<int>(std::max(labelEvery, 1.0)) == 0 || r == rows_;
        if (labelled && r <= categories_.size()) {
            painter.setPen(text_);
            // The label box spans three slots centred on its own slot, so a wide label can
            // overhang its neighbours.
            painter.drawText(QRectF(plot.left() + slot * (r - 1) - slot, plot.bottom() + 2,
                                    slot * 3, metrics.height()),
                             Qt::AlignHCenter | Qt::AlignTop, categories_[r - 1]);
        }
    }
}

void EventChart::drawLines(QPainter& painter, const QRectF& plot, double top) const {
    // A single row gets step 0, and its one point sits at the left edge.
    const double step = rows_ > 1 ? plot.width() / (rows_ - 1) : 0;
    // A polyline of a thin pen takes the painter's fast path; a stroked path of a wide
    // antialiased pen cost a whole frame per redraw.
    QPolygonF line(rows_);
    for (int c = 1; c <= columns_; ++c) {
        for (int r = 1; r <= rows_; ++r) {
            line[r - 1] =
                QPointF(plot.left() + step * (r - 1),
                        plot.bottom() - plot.height() * std::clamp(value(r, c) / top, 0.0, 1.0));
        }
        QPen pen(EventSeriesColour(c - 1));
        // The pen widens with the plot, 600 px high giving 2 px, and never drops below 1 px.
        pen.setWidthF(std::max(1.0, plot.height() / 300.0));
        painter.setPen(pen);
        painter.drawPolyline(line);
    }
}

void EventChart::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    render(painter, QRectF(rect()));
}

void EventChart::mouseReleaseEvent(QMouseEvent* event) {
    // A press dragged out of the widget before its release does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked();
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace pelm
