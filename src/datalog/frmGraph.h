#pragma once

#include <QDateTime>
#include <QImage>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "datalog/DataLogger.h"
#include "datalog/GraphPlot.h"
#include "datalog/frmPeriod.h"

class QCheckBox;
class QFontMetrics;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPagedPaintDevice;
class QPrinter;
class QPushButton;
class QScrollBar;

namespace pelm {

class GraphValueAxis;

// The strip of the graph: the picture (grid and curves, kept between repaints) and under it
// the band of 24 date and time labels, both shifted by the scroll bar.
class GraphStrip : public QWidget {
    Q_OBJECT

  public:
    static constexpr int WidthTwips = 60000;
    static constexpr int TwipsPerPixel = 15;
    static constexpr int LabelBand = 25;  // pixels, at least

    explicit GraphStrip(QWidget* parent);

    QImage picture;
    std::array<QString, 24> dates;
    std::array<QString, 24> times;
    int offset = 0;  // pixels scrolled

    // The font of the labels, and the band under the picture that holds their two lines.
    [[nodiscard]] QFont labelFont() const;
    [[nodiscard]] int labelBand() const;
    [[nodiscard]] int pictureHeight() const { return std::max(1, height() - labelBand()); }

    // A time label drawn: which one (0 to 23) and the left edge of its texts.
    struct LabelPlace {
        int index = 0;
        int x = 0;
    };
    // The labels that show whole when `width` pixels from `offset` on are in sight, measured
    // with the metrics. A label starts just right of its line; one whose line is out of sight,
    // that would run past the right edge or that would not stand clear of the label before it
    // is left out.
    [[nodiscard]] std::vector<LabelPlace> labelPlaces(const QFontMetrics& metrics, int offset,
                                                      int width) const;

  Q_SIGNALS:
    void resized();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

// The graph window: up to eight channels of the data log over a period, each scaled by its
// quantity with a value per division, scrolled sideways, followed live while Auto is on,
// and printed.
class frmGraph : public QWidget, public DataLogGraphView, public PeriodOwnerWindow {
    Q_OBJECT

  public:
    static constexpr int Channels = 8;

    explicit frmGraph(QWidget* parent = nullptr);
    ~frmGraph() override;

    [[nodiscard]] GraphStrip* Picture1() const { return strip_; }
    [[nodiscard]] GraphValueAxis* valueAxis() const { return axis_; }
    [[nodiscard]] QScrollBar* HScroll1() const { return scroll_; }
    [[nodiscard]] QLineEdit* txtFrom() const { return boxes_.From; }
    [[nodiscard]] QLineEdit* txtFromHr() const { return boxes_.FromHr; }
    [[nodiscard]] QLineEdit* txtTo() const { return boxes_.To; }
    [[nodiscard]] QLineEdit* txtToHr() const { return boxes_.ToHr; }
    [[nodiscard]] QPushButton* cmdSelect() const { return cmdSelect_; }
    [[nodiscard]] QPushButton* Command1() const { return command1_; }
    [[nodiscard]] QCheckBox* chkAutoRefresh() const { return chkAutoRefresh_; }
    [[nodiscard]] QComboBox* cmbLog(int i) const { return rows_[static_cast<size_t>(i)].list; }
    [[nodiscard]] QPushButton* DecDiv(int i) const { return rows_[static_cast<size_t>(i)].dec; }
    [[nodiscard]] QPushButton* IncDiv(int i) const { return rows_[static_cast<size_t>(i)].inc; }
    [[nodiscard]] QLineEdit* txtDiv(int i) const { return rows_[static_cast<size_t>(i)].div; }
    [[nodiscard]] QLabel* DivLab(int i) const { return rows_[static_cast<size_t>(i)].unit; }
    [[nodiscard]] QLabel* Label3() const { return label3_; }
    [[nodiscard]] QLabel* Label4() const { return label4_; }

    // The drawing: the grid, then the whole period (full) or only its newest record.
    void DrawGraphGrid();
    void DrawLogGraph(bool fullRedraw);
    // Moves the period on by the given number of time-axis steps and draws it anew.
    void ShiftGraphPeriod(int steps = 1);
    void SetupGraphChannel(int index);
    // Prints the graph as shown on a landscape page.
    void printOn(QPrinter& printer);
    void Command1_Click();

    [[nodiscard]] const GraphPlotter& plotter() const { return plotter_; }

    // DataLogGraphView
    [[nodiscard]] bool autoRefresh() const override;
    void appendNewest() override { DrawLogGraph(false); }
    void closeForRebuild() override;

    // PeriodOwnerWindow
    [[nodiscard]] PeriodBoxes periodBoxes() const override { return boxes_; }
    void periodChosen(const PeriodLimits& period) override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct ChannelRow {
        QFrame* square = nullptr;
        QComboBox* list = nullptr;
        QPushButton* dec = nullptr;
        QPushButton* inc = nullptr;
        QLineEdit* div = nullptr;
        QLabel* unit = nullptr;
    };
    void buildControls();
    void fillLists();
    void changeDivisions(int index, int by);
    [[nodiscard]] bool setUpFullRedraw();
    [[nodiscard]] std::vector<GraphChannelPlot> channelPlots(double height) const;
    [[nodiscard]] QString selectedColumns(const std::vector<GraphChannelPlot>& plots) const;
    void drawRecords(bool fullRedraw);
    void appendRecord();
    // A stored record: its moment and the values of the channels drawn.
    struct LoggedPoint {
        qint64 Moment = 0;
        std::vector<QVariant> Values;
    };
    // The records from the start of the period drawn on that are newer than the newest drawn,
    // oldest first, or else the newest one; records beyond the period's end count unless it
    // was confirmed in the past. False when the database refuses.
    [[nodiscard]] bool recordsToAppend(std::vector<LoggedPoint>* points);
    // One time-axis step of the period in the boxes, in seconds (0 when they do not read).
    [[nodiscard]] qint64 shiftStepSeconds() const;
    void scrollToNewest(double x);
    void failed();
    void readFailed(const QSqlError& error);
    void showPeriodDialog();

    void showValueAxis();

    GraphStrip* strip_ = nullptr;
    GraphValueAxis* axis_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    PeriodBoxes boxes_;
    QPushButton* cmdSelect_ = nullptr;
    QPushButton* command1_ = nullptr;
    QCheckBox* chkAutoRefresh_ = nullptr;
    QLabel* label3_ = nullptr;
    QLabel* label4_ = nullptr;
    std::array<ChannelRow, Channels> rows_;
    GraphPlotter plotter_;
    // The stored moment of the newest record drawn; an append draws only a newer one.
    qint64 lastDrawnMs_ = 0;
    bool printing_ = false;
};

// The window factory of the command word "Graph".
[[nodiscard]] QWidget* Create_frmGraph();

// The printer of the graph: a new printer, or nullptr when none is installed. Tests install
// one that prints to a PDF file.
using GraphPrinterFactory = std::function<std::unique_ptr<QPrinter>()>;
void setGraphPrinterFactory(GraphPrinterFactory factory);

}  // namespace pelm
