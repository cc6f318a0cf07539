#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <vector>

class QPainter;

namespace pelm {

// The series colours of the event charts: current, voltage 1, voltage 2, voltage 3.
[[nodiscard]] QColor EventSeriesColour(int series);

// A chart of the harmonic-event views, drawn with our own painter code: a data grid of rows
// (categories or points) by columns (one series per channel), rows and columns counted from
// 1, shown as grouped bars (a spectrum) or as lines (waveforms). On screen it has a black
// backdrop with white texts; for a printout the backdrop turns white and the texts black.
// It paints every pixel itself, so nothing is erased before a repaint and a chart redrawn
// every second does not flicker.
class EventChart : public QWidget {
    Q_OBJECT

  public:
    enum class Style { Bars, Lines };

    EventChart(Style style, QWidget* parent = nullptr);

    void setRowCount(int rows);
    void setColumnCount(int columns);
    [[nodiscard]] int rowCount() const { return rows_; }
    [[nodiscard]] int columnCount() const { return columns_; }
    // Values outside the grid are ignored (set) or read as 0 (value).
    void setValue(int row, int column, double value);
    [[nodiscard]] double value(int row, int column) const;
    // The labels of the categories along the X axis (bars).
    void setCategoryLabels(const QStringList& labels) { categories_ = labels; }

    void setBackdrop(const QColor& colour);
    void setTextColour(const QColor& colour);
    [[nodiscard]] QColor backdrop() const { return backdrop_; }
    [[nodiscard]] QColor textColour() const { return text_; }

    // Draws the chart into the rectangle (the screen and the printer share this).
    void render(QPainter& painter, const QRectF& area) const;

  Q_SIGNALS:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void resizeData();
    [[nodiscard]] double scaleTop() const;
    void drawBars(QPainter& painter, const QRectF& plot, double top) const;
    void drawLines(QPainter& painter, const QRectF& plot, double top) const;

    Style style_;
    int rows_ = 0;
    int columns_ = 1;
    std::vector<double> data_;  // row-major, rows_ x columns_
    QStringList categories_;
    QColor backdrop_{0, 0, 0};
    QColor text_{255, 255, 255};
};

}  // namespace pelm
