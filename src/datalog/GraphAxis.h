#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>
#include <vector>

#include "datalog/GraphScale.h"

class QFontMetrics;
class QPainter;

namespace pelm {

// The value scale of the graph, beside the strip: for every drawn channel a column of the
// values at the picture's horizontal lines, in the channel's colour. It does not scroll.
class GraphValueAxis : public QWidget {
    Q_OBJECT

  public:
    struct Column {
        std::array<QString, GraphDivisions + 1> labels;
        QColor screen;  // the curve colour, on the black picture
        QColor paper;   // the gap colour, on a printed page
    };

    explicit GraphValueAxis(QWidget* parent);

    // The channels to show and the height of the picture whose lines they label (pixels).
    void setColumns(std::vector<Column> columns, int pictureHeight);
    [[nodiscard]] const std::vector<Column>& columns() const { return columns_; }

    // Draws the columns from the painter's origin down the picture's height, in the painter's
    // font: on black for the screen, on white for the printout. Answers the width they took.
    int paintColumns(QPainter& painter, bool printing) const;

    // The y of horizontal line j (0 the top) on a picture of the given height, in pixels, as
    // the grid draws it.
    [[nodiscard]] static double lineY(int j, int pictureHeight);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    [[nodiscard]] int columnWidth(const QFontMetrics& metrics) const;

    std::vector<Column> columns_;
    int pictureHeight_ = 0;
};

}  // namespace pelm
