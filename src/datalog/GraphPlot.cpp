/*
 * Turns logged records into drawing on the graph strip. GraphValueY maps each stored text to a y
 * in twips. GraphPlotter keeps, for each channel, its last y and an open span, and it keeps the
 * last x for all channels. Each add places a record by its time and then draws a dot, a bridge
 * over a gap or a segment, or it widens the span of the current pixel column. flush must follow
 * the last add.
 */
#include "datalog/GraphPlot.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

#include "datalog/GraphScale.h"

namespace pelm {

namespace {

const QColor NegativeGrey(0x80, 0x80, 0x80);

// The leading number of the first `limit` characters of a stored value, "." the decimal
// point: a decimal comma (not the first character) is read as a point, and a blank (not the
// first character) ends the number, which drops a unit or the " CAP"/" IND" suffix. Read
// without copying the text: a redraw reads every record of the period.
double leadingNumber(QStringView text, qsizetype limit) {
    std::array<char, 32> digits{};
    size_t n = 0;
    qsizetype i = 0;
    const qsizetype end = std::min(text.size(), limit);
    while (i < end && text[i] == QLatin1Char(' ')) {
        ++i;
    }
    bool comma = false;
    for (; i < end && n + 1 < digits.size(); ++i) {
        char16_t c = text[i].unicode();
        // Only the first comma becomes a point, so a second comma ends the number; "230,5 V" reads
        // as 230.5.
        if (c == u',' && i > 0 && !comma) {
            comma = true;
            c = u'.';
        }
        const bool numeric = (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' ||
                             c == u'e' || c == u'E';
        if (!numeric) {
            break;
        }
        digits[n++] = static_cast<char>(c);
    }
    double value = 0;
    // from_chars parses the longest valid prefix of what was kept, so "1.2.3" gives 1.2. An empty
    // or unparsable run such as "-" gives 0.
    const auto [ptr, error] = std::from_chars(digits.data(), digits.data() + n, value);
    static_cast<void>(ptr);
    return error == std::errc() ? value : 0.0;
}

}  // namespace

double GraphValueY(const QString& quantity, const QVariant& value, double yScale, double h,
                   double* n) {
    const QString text = value.isNull() ? QString() : value.toString();
    double number = 0;
    double y = h;
    if (!text.isEmpty()) {
        if (CentredOnPowerFactor(quantity)) {
            // Only the first four characters are read. With h 3000 and yScale 1000, "0.95 CAP"
            // gives an offset of 50 and a y of 1450, and "0.95 IND" gives 1550.
            number = leadingNumber(text, 4);
            const double offset = std::fabs((1 - number) * yScale);
            y = text.contains(QLatin1String("CAP")) ? h / 2 - offset : h / 2 + offset;
        } else if (quantity == QLatin1String("DELTAKVAR")) {
            number = leadingNumber(text, text.size());
            y = h / 2 - yScale * number;
        } else {
            number = leadingNumber(text, text.size());
            // Plotted by magnitude, so -120 sits where 120 does. A zero sits 25 twips above the
            // bottom, apart from no value, which stays on the edge at h.
            y = number != 0 ? h - std::fabs(yScale * number) : h - 25;
        }
    }
    if (n != nullptr) {
        *n = number;
    }
    return std::max(y, -100.0);
}

double GraphFrame::xScale() const {
    const double seconds = static_cast<double>(Start.secsTo(End));
    // A period that is empty or reversed gives 0, which puts every record at x 0.
    return seconds > 0 ? Width / seconds : 0;
}

double GraphFrame::gapWidth() const {
    return IntervalSeconds * xScale() * 5;
}

GraphPlotter::GraphPlotter(const GraphFrame& frame, std::vector<GraphChannelPlot> channels)
    : frame_(frame),
      channels_(std::move(channels)),
      lastY_(channels_.size(), frame.Height),
      spans_(channels_.size()),
      startMs_(frame.Start.toMSecsSinceEpoch()),
      xPerMs_(frame.xScale() / 1000.0),
      gapWidth_(frame.gapWidth()) {}

long GraphPlotter::column(double x) const {
    // At 15 twips per pixel, x 16 and x 29 both fall in column 1.
    return static_cast<long>(std::floor(x / frame_.TwipsPerPixel));
}

void GraphPlotter::closeSpan(size_t i, GraphCanvas& canvas) {
    Span& span = spans_[i];
    if (span.open && span.high > span.low) {
        canvas.line({span.x, span.low}, {span.x, span.high}, channels_[i].Line);
    }
    span.open = false;
}

void GraphPlotter::add(const QDateTime& when, const std::vector<QVariant>& values,
                       GraphCanvas& canvas) {
    add(when.toMSecsSinceEpoch(), values, canvas);
}

void GraphPlotter::add(qint64 whenMs, const std::vector<QVariant>& values, GraphCanvas& canvas) {
    const double x = xPerMs_ * static_cast<double>(whenMs - startMs_);
    // On the first record lastX_ is 0, so a record far from the start takes the gap branch, which
    // draws the same single dot.
    const bool sameColumn = !first_ && column(x) == column(lastX_);
    const bool gap = x - lastX_ > gapWidth_;
    for (size_t i = 0; i < channels_.size(); ++i) {
        const GraphChannelPlot& channel = channels_[i];
        double n = 0;
        const QVariant value = i < values.size() ? values[i] : QVariant();
        const double y = GraphValueY(channel.Quantity, value, channel.YScale, frame_.Height, &n);
        double& lastY = lastY_[i];
        Span& span = spans_[i];
        if (gap) {
            closeSpan(i, canvas);
            // A gap between two records is bridged; before the first one nothing is drawn, so
            // no level line leads in from the left edge where no sample was logged.
            if (!first_) {
                canvas.line({lastX_, lastY}, {x, y}, channel.Gap);
            }
            canvas.dot({x, y}, channel.Line);
        } else if (first_) {
            canvas.dot({x, y}, channel.Line);
        } else if (sameColumn) {
            if (!span.open) {
                // The span opens at the x of the previous point and includes its y, so it covers
                // every y that falls in this column.
                span = {true, lastX_, std::min(lastY, y), std::max(lastY, y)};
            }
            span.low = std::min(span.low, y);
            span.high = std::max(span.high, y);
        } else {
            closeSpan(i, canvas);
            // A segment ending at a negative value turns grey when its rounded end x lies in the
            // upper half of a 200-twip stretch.
            const bool grey = n < 0 && static_cast<long>(std::lround(x)) % 200 > 100;
            canvas.line({lastX_, lastY}, {x, y}, grey ? NegativeGrey : channel.Line);
        }
        lastY = y;
    }
    first_ = false;
    // Set on every record, including those inside a span, so the next segment starts from the
    // column's last point.
    lastX_ = x;
}

void GraphPlotter::flush(GraphCanvas& canvas) {
    // Without this call, the span of the last column is never drawn.
    for (size_t i = 0; i < channels_.size(); ++i) {
        closeSpan(i, canvas);
    }
}

}  // namespace pelm
