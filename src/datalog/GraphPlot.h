#pragma once

#include <QColor>
#include <QDateTime>
#include <QPointF>
#include <QString>
#include <QVariant>

#include <vector>

namespace pelm {

// Where the graph draws, in twips of the strip (x to the right, y downward).
class GraphCanvas {
  public:
    virtual ~GraphCanvas() = default;
    virtual void line(QPointF from, QPointF to, const QColor& colour) = 0;
    virtual void dot(QPointF at, const QColor& colour) = 0;
};

// The y of a stored value on a strip of height h: power factors about the middle line (CAP
// above, IND below), DELTAKVAR signed about it, every other quantity up from the bottom by its
// magnitude (0 just above the edge, no value on the edge). Never more than 100 above the top.
// n receives the number read from the text (0 for no value).
[[nodiscard]] double GraphValueY(const QString& quantity, const QVariant& value, double yScale,
                                 double h, double* n = nullptr);

struct GraphChannelPlot {
    int Column = 0;     // the logged item k whose values the channel shows (Data k)
    QString Quantity;   // its measure tag in upper case
    double YScale = 0;  // twips per logged unit
    QColor Line;
    QColor Gap;
    double PerDivision = 0;  // the value per division shown for the channel
};

struct GraphFrame {
    double Width = 60000;  // W, twips
    double Height = 3000;  // H, twips
    QDateTime Start;
    QDateTime End;
    double IntervalSeconds = 10;          // the logging interval: five of them make a gap
    double TwipsPerPixel = 15;            // records within one pixel column are reduced to a span
    [[nodiscard]] double xScale() const;  // twips per second
    [[nodiscard]] double gapWidth() const;
};

// Draws records one after the other, joining each channel's points; nothing is drawn where
// the period holds no record before the first one. Records that fall into
// the same pixel column as the previous one are reduced to one vertical span from their
// lowest to their highest point, so a long period costs one span per column, and the
// extremes of every column stay visible. Keeps its state for the appends of new records.
class GraphPlotter {
  public:
    GraphPlotter() = default;
    GraphPlotter(const GraphFrame& frame, std::vector<GraphChannelPlot> channels);

    // One record: its moment and the value of each channel (null for none).
    void add(const QDateTime& when, const std::vector<QVariant>& values, GraphCanvas& canvas);
    // The same with the moment as stored (UTC milliseconds since 1970).
    void add(qint64 whenMs, const std::vector<QVariant>& values, GraphCanvas& canvas);
    // Draws the spans of the pixel column still open.
    void flush(GraphCanvas& canvas);

    [[nodiscard]] double lastX() const { return lastX_; }
    [[nodiscard]] const GraphFrame& frame() const { return frame_; }
    [[nodiscard]] const std::vector<GraphChannelPlot>& channels() const { return channels_; }

  private:
    struct Span {
        bool open = false;
        double x = 0;
        double low = 0;
        double high = 0;
    };
    [[nodiscard]] long column(double x) const;
    void closeSpan(size_t i, GraphCanvas& canvas);

    GraphFrame frame_;
    std::vector<GraphChannelPlot> channels_;
    std::vector<double> lastY_;
    std::vector<Span> spans_;
    double lastX_ = 0;
    bool first_ = true;
    qint64 startMs_ = 0;
    double xPerMs_ = 0;
    double gapWidth_ = 0;
};

}  // namespace pelm
