/*
 * Shows logged channels over a period as curves on a scrollable strip, and prints them. frmGraph
 * builds a period row, eight channel rows and a drawing area made of a value axis, a GraphStrip
 * and a horizontal scroll bar. A full redraw paints the grid into the strip's kept picture, reads
 * the period from the boxes, builds a GraphPlotter from the chosen channels and feeds it the
 * DataLog rows of the period through a PictureCanvas. An append adds only rows newer than
 * lastDrawnMs_, or moves the period on once the newest row passes the shift point. The shared
 * GraphChannels, GraphChannelExtra, GraphSavedPeriod, GraphPeriodPast and GraphScrollFocus carry
 * the channel choices and period state between calls and windows.
 */
#include "datalog/frmGraph.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/Clock.h"
#include "base/DebugLog.h"
#include "base/NumberText.h"
#include "base/ProgramDb.h"
#include "base/ProgramDbRefusal.h"
#include "base/Prompts.h"
#include "base/WaitPointer.h"
#include "base/WheelGuard.h"
#include "datalog/GraphAxis.h"
#include "datalog/GraphScale.h"
#include "datalog/PeriodText.h"
#include "state/GraphChannels.h"
#include "state/InstrumentTable.h"
#include "state/LogSettings.h"
#include "state/MeasureTables.h"
#include "texts/Texts.h"
#include "texts/TranslateForm.h"

namespace pelm {

namespace {

constexpr int HeadingText = 8152;  // "1 VERTICAL DIV.="
const QColor GridColour(0x00, 0x80, 0x80);

// Empty unless setGraphPrinterFactory installs a factory; Command1_Click then falls back to
// defaultPrinter.
GraphPrinterFactory printerFactory;

// Returns nullptr when the system lists no printer, and Command1_Click then prints nothing.
std::unique_ptr<QPrinter> defaultPrinter() {
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        return nullptr;
    }
    return std::make_unique<QPrinter>(QPrinter::HighResolution);
}

// Draws twips onto the strip's picture.
class PictureCanvas final : public GraphCanvas {
  public:
    // The painter stays active on the image for as long as the canvas lives. Its callers therefore
    // keep it in a block that ends before the strip is told to repaint from the same image. With
    // antialiasing off, a curve's pixels take exactly the channel colour.
    explicit PictureCanvas(QImage& image) : painter_(&image) {
        painter_.setRenderHint(QPainter::Antialiasing, false);
    }
    // Points come in twips and px divides them by 15, so (1500, 300) twips lands on pixel (100,
    // 20). Lines are 3 pixels wide, and dots are 4.
    void line(QPointF from, QPointF to, const QColor& colour) override {
        painter_.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
        painter_.drawLine(px(from), px(to));
    }
    void dot(QPointF at, const QColor& colour) override {
        painter_.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap));
        painter_.drawPoint(px(at));
    }

  private:
    static QPointF px(QPointF twips) { return twips / GraphStrip::TwipsPerPixel; }
    QPainter painter_;
};

// k is clamped into 0..64 before indexing the log items. The channel lists only ever pass
// 1..ItemCount, because index 0 is the "none" entry.
const LogItem& item(int k) {
    return LogSettings.Items[static_cast<size_t>(std::clamp(k, 0, 64))];
}

// The slot is clamped into 0..32 before picking the instrument. That instrument's device type,
// together with the item's Entry, selects the measure record that gives the description and tag.
const MeasureEntryRecord& itemMeasure(int k) {
    const int slot = std::clamp<int>(item(k).Slot, 0, 32);
    return MeasureEntry(InstrumentTable[static_cast<size_t>(slot)].DeviceType, item(k).Entry);
}

}  // namespace

// paintEvent fills every pixel itself, so Qt need not clear the background before each repaint.
GraphStrip::GraphStrip(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumHeight(120);
}

// One and a half points below the widget font, but never below 6 points: 9 pt gives 7.5 pt, and 7
// pt gives 6 pt.
QFont GraphStrip::labelFont() const {
    QFont small = font();
    small.setPointSizeF(std::max(6.0, small.pointSizeF() - 1.5));
    return small;
}

// At least LabelBand pixels, and otherwise two label lines plus 2: with a line spacing of 15 the
// band is max(25, 32) = 32.
int GraphStrip::labelBand() const {
    return std::max(LabelBand, 2 * QFontMetrics(labelFont()).lineSpacing() + 2);
}

std::vector<GraphStrip::LabelPlace> GraphStrip::labelPlaces(const QFontMetrics& metrics, int offset,
                                                            int width) const {
    constexpr int Beside = 2;  // pixels between a line and its label
    std::vector<LabelPlace> places;
    int taken = Beside;  // where the label before ends
    for (int i = 0; i < 24; ++i) {
        // The 24 label lines stand 2500 twips apart (60000 / 24), and integer division turns that
        // into pixels before the scroll offset is subtracted. For i = 3 and an offset of 100 this
        // gives 7500 / 15 - 100 = 400.
        const int line = 2500 * i / TwipsPerPixel - offset;
        if (line < 0 || line >= width) {
            continue;
        }
        const auto n = static_cast<size_t>(i);
        const int text =
            std::max(metrics.horizontalAdvance(dates[n]), metrics.horizontalAdvance(times[n]));
        // Every label stands just right of its line, so that they stand evenly apart; one that
        // would run past the right edge is left out rather than drawn left of its line, where it
        // would crowd the label before it and read as another line's.
        const int x = line + Beside;
        // taken is the right edge of the last kept label plus the gap. A label that would overlap
        // it is skipped rather than moved.
        if (x + text + Beside > width || x < taken) {
            continue;
        }
        places.push_back({i, x});
        taken = x + text + Beside;
    }
    return places;
}

// The picture is drawn shifted left by the scroll offset. The black fill covers any part of the
// widget the picture does not reach. The band below pictureHeight is grey, and each label's first
// line has its baseline one pixel below the band's top plus the font ascent.
void GraphStrip::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.drawImage(-offset, 0, picture);
    const int band = pictureHeight();
    painter.fillRect(0, band, width(), height() - band, QColor(0x40, 0x40, 0x40));
    painter.setPen(Qt::white);
    painter.setFont(labelFont());
    const QFontMetrics metrics = painter.fontMetrics();
    const int first = band + 1 + metrics.ascent();
    for (const LabelPlace& place : labelPlaces(metrics, offset, width())) {
        const auto n = static_cast<size_t>(place.index);
        painter.drawText(place.x, first, dates[n]);
        painter.drawText(place.x, first + metrics.lineSpacing(), times[n]);
    }
}

// frmGraph answers the signal with a full redraw, because the picture's height follows the strip's
// height.
void GraphStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Q_EMIT resized();
}

// The controls must exist before TranslateForm replaces their texts, and fillLists needs the combo
// boxes. Nothing is drawn here; the first resized signal from the strip triggers the first
// drawing.
frmGraph::frmGraph(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmGraph"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    buildControls();
    TranslateForm(this);
    fillLists();
    const GraphSavedPeriodRecord& saved = GraphSavedPeriod;
    // The saved period is used only when all four texts are present. A partial one is dropped and
    // cleared together with the defaults.
    if (!saved.From.isEmpty() && !saved.FromHr.isEmpty() && !saved.To.isEmpty() &&
        !saved.ToHr.isEmpty()) {
        boxes_.From->setText(saved.From);
        boxes_.FromHr->setText(saved.FromHr);
        boxes_.To->setText(saved.To);
        boxes_.ToHr->setText(saved.ToHr);
    } else {
        ImpostaPeriodo(boxes_);
        GraphSavedPeriod = {};
    }
    // A fresh window follows the log live and moves its scroll bar, until a past period is chosen
    // or the bar takes focus.
    GraphPeriodPast = false;
    GraphScrollFocus = false;
    setDataLogGraphWindow(this);
    // The first drawing comes with the first size the strip gets.
    connect(strip_, &GraphStrip::resized, this, [this] { DrawLogGraph(true); });
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Only unregisters while this window is still the registered one, so a window closing late cannot
// clear a newer one.
frmGraph::~frmGraph() {
    if (dataLogGraphWindow() == this) {
        setDataLogGraphWindow(nullptr);
    }
}

void frmGraph::buildControls() {
    setWindowTitle(QStringLiteral("Graph"));
    setTextId(this, 20);
    // Sizes are written in twips and divided by 15. The minimum becomes 533 x 466 pixels, and the
    // scroll steps become 6 and 33 pixels.
    setMinimumSize(8000 / GraphStrip::TwipsPerPixel, 7000 / GraphStrip::TwipsPerPixel);
    resize(1100, 700);
    strip_ = new GraphStrip(this);
    scroll_ = new QScrollBar(Qt::Horizontal, this);
    LetWheelScroll(scroll_);
    scroll_->setSingleStep(100 / GraphStrip::TwipsPerPixel);
    scroll_->setPageStep(500 / GraphStrip::TwipsPerPixel);
    // The filter tracks the bar's focus, so scrollToNewest leaves alone a bar the user is working
    // with.
    scroll_->installEventFilter(this);
    // The value is the strip's pixel offset. Scrolling only repaints the kept picture and never
    // redraws it.
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
        strip_->offset = value;
        strip_->update();
    });

    auto* panel = new QGridLayout;
    auto* fromLabel = new QLabel(QStringLiteral("From:"), this);
    auto* toLabel = new QLabel(QStringLiteral("To:"), this);
    setTextId(fromLabel, 21);
    setTextId(toLabel, 22);
    // The loop fills boxes_ in the order From, FromHr, To, ToHr, and puts the To label after the
    // second box. The boxes are read-only; their texts change through the period dialog, opened
    // with Select or by a double-click in eventFilter.
    QLineEdit** edits[4] = {&boxes_.From, &boxes_.FromHr, &boxes_.To, &boxes_.ToHr};
    auto* period = new QHBoxLayout;
    period->addWidget(fromLabel);
    for (int b = 0; b < 4; ++b) {
        auto* edit = new QLineEdit(this);
        edit->setReadOnly(true);
        edit->setFixedWidth(1000 / GraphStrip::TwipsPerPixel + 20);
        edit->installEventFilter(this);
        *edits[b] = edit;
        period->addWidget(edit);
        if (b == 1) {
            period->addSpacing(12);
            period->addWidget(toLabel);
        }
    }
    cmdSelect_ = new QPushButton(QStringLiteral("Select period"), this);
    command1_ = new QPushButton(QStringLiteral("Print graph"), this);
    chkAutoRefresh_ = new QCheckBox(QStringLiteral("Auto"), this);
    chkAutoRefresh_->setChecked(true);
    setTextId(cmdSelect_, 168);
    setTextId(command1_, 192);
    setTextId(chkAutoRefresh_, 378);
    period->addWidget(cmdSelect_);
    period->addWidget(command1_);
    period->addWidget(chkAutoRefresh_);
    period->addStretch();
    connect(cmdSelect_, &QPushButton::clicked, this, &frmGraph::showPeriodDialog);
    connect(command1_, &QPushButton::clicked, this, &frmGraph::Command1_Click);

    // label3_ heads the left column of channels and label4_ the right. SetupGraphChannel shows
    // each one only while one of its four channels is chosen.
    label3_ = new QLabel(QStringLiteral("1 VERTICAL DIV.="), this);
    label4_ = new QLabel(QStringLiteral("1 VERTICAL DIV.="), this);
    setTextId(label3_, HeadingText);
    setTextId(label4_, HeadingText);
    panel->addLayout(period, 0, 0, 1, 14);
    panel->addWidget(label3_, 1, 2, 1, 4);
    panel->addWidget(label4_, 1, 9, 1, 4);
    // Channels 0 to 3 take grid rows 2 to 5 in columns 0 to 5, channels 4 to 7 take the same rows
    // in columns 7 to 12, and the separator sits in column 6. Channel 5, for example, goes to row
    // 3 at column 7.
    for (int i = 0; i < Channels; ++i) {
        ChannelRow& row = rows_[static_cast<size_t>(i)];
        row.square = new QFrame(this);
        // 315 twips make a 21-pixel square, filled with the channel's line colour and bordered
        // with its gap colour.
        row.square->setFixedSize(315 / GraphStrip::TwipsPerPixel, 315 / GraphStrip::TwipsPerPixel);
        row.square->setStyleSheet(QStringLiteral("background-color: %1; border: 2px solid %2;")
                                      .arg(GraphLineColour(i).name(), GraphGapColour(i).name()));
        row.list = new QComboBox(this);
        row.list->setMinimumContentsLength(28);
        row.dec = new QPushButton(QStringLiteral("-"), this);
        row.inc = new QPushButton(QStringLiteral("+"), this);
        row.dec->setFixedWidth(26);
        row.inc->setFixedWidth(26);
        row.div = new QLineEdit(this);
        row.div->setReadOnly(true);
        row.div->setAlignment(Qt::AlignRight);
        row.div->setFixedWidth(60);
        row.unit = new QLabel(QStringLiteral("/div"), this);
        row.unit->setMinimumWidth(40);
        const int r = 2 + i % 4;
        const int c = i < 4 ? 0 : 7;
        panel->addWidget(row.square, r, c);
        panel->addWidget(row.list, r, c + 1);
        panel->addWidget(row.dec, r, c + 2);
        panel->addWidget(row.inc, r, c + 3);
        panel->addWidget(row.div, r, c + 4);
        panel->addWidget(row.unit, r, c + 5);
        // activated fires on a choice by the user, not on the setCurrentIndex in fillLists. A new
        // choice starts again at 10 divisions and redraws the whole period.
        connect(row.list, &QComboBox::activated, this, [this, i] {
            if (!isVisible()) {
                return;
            }
            GraphChannels.Divisions[static_cast<size_t>(i)] = 10;
            SetupGraphChannel(i);
            DrawLogGraph(true);
        });
        // Each press moves the divisions by 5, and changeDivisions keeps them within 5..40.
        connect(row.dec, &QPushButton::clicked, this, [this, i] { changeDivisions(i, -5); });
        connect(row.inc, &QPushButton::clicked, this, [this, i] { changeDivisions(i, 5); });
    }
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    panel->addWidget(separator, 2, 6, 4, 1);
    panel->setColumnStretch(13, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(0);
    axis_ = new GraphValueAxis(this);
    auto* drawing = new QHBoxLayout;
    drawing->setSpacing(0);
    drawing->addWidget(axis_);
    drawing->addWidget(strip_, 1);
    layout->addLayout(drawing, 1);
    layout->addWidget(scroll_);
    auto* frame = new QFrame(this);
    frame->setLayout(panel);
    layout->addWidget(frame);
}

// Entry 0 is the "none" text, and entries 1..ItemCount follow the log items. A combo index is
// therefore the log item number k used by item(), itemMeasure() and selectedColumns. A stored
// column outside the list falls back to 0, and every channel restarts at 10 divisions.
void frmGraph::fillLists() {
    for (int i = 0; i < Channels; ++i) {
        QComboBox* list = rows_[static_cast<size_t>(i)].list;
        list->clear();
        list->addItem(GetText(167));
        for (int k = 1; k <= LogSettings.ItemCount; ++k) {
            const int slot = std::clamp<int>(item(k).Slot, 0, 32);
            list->addItem(InstrumentTable[static_cast<size_t>(slot)].SlotName + QLatin1Char('-') +
                          itemMeasure(k).Description);
        }
        const int column = GraphChannels.LogColumn[static_cast<size_t>(i)];
        list->setCurrentIndex(column >= 0 && column < list->count() ? column : 0);
        GraphChannels.Divisions[static_cast<size_t>(i)] = 10;
        SetupGraphChannel(i);
    }
}

// chosen(from) is true when any of the four channels from that index has a channel picked; it
// decides whether each column heading shows.
void frmGraph::SetupGraphChannel(int index) {
    const auto chosen = [this](int from) {
        for (int i = from; i < from + 4; ++i) {
            if (rows_[static_cast<size_t>(i)].list->currentIndex() > 0) {
                return true;
            }
        }
        return false;
    };
    label3_->setVisible(chosen(0));
    label4_->setVisible(chosen(4));
    const auto i = static_cast<size_t>(index);
    ChannelRow& row = rows_[i];
    const int k = row.list->currentIndex();
    // currentIndex is -1 for an empty list, and that is stored as 0, the same as "none".
    GraphChannels.LogColumn[i] = static_cast<int16_t>(std::max(0, k));
    const bool shown = k >= 1;
    row.div->setVisible(shown);
    row.unit->setVisible(shown);
    row.dec->setVisible(shown);
    row.inc->setVisible(shown);
    // Enabled is only ever set here, never cleared. channelPlots also checks the combo index, so a
    // channel switched back to none is not drawn.
    if (!shown) {
        return;
    }
    GraphChannelExtra.Enabled[i] = true;
    GraphChannelExtra.Quantity[i] = itemMeasure(k).Tag.toUpper();
    // ScaleForQuantity receives the previous full scale along with the divisions, and the full
    // scale it returns is stored for the next call.
    const GraphChannelScale scale =
        ScaleForQuantity(GraphChannelExtra.Quantity[i], item(k).Slot, GraphChannels.Divisions[i],
                         GraphChannelExtra.FullScale[i]);
    GraphChannelExtra.FullScale[i] = scale.FullScale;
    row.div->setText(scale.PerDivisionText);
    row.unit->setText(scale.Unit);
}

// Divisions stay within 5..40 in steps of 5: from 10 they run 15, 20 and on to 40, and pressing at
// either limit leaves the value as it is. The row is set up again and redrawn even then.
void frmGraph::changeDivisions(int index, int by) {
    int32_t& divisions = GraphChannels.Divisions[static_cast<size_t>(index)];
    if ((by < 0 && divisions > 5) || (by > 0 && divisions < 40)) {
        divisions += by;
    }
    SetupGraphChannel(index);
    DrawLogGraph(true);
}

void frmGraph::DrawGraphGrid() {
    // A full redraw always starts scrolled to the left. printOn puts back its own scroll value
    // afterwards.
    scroll_->setValue(0);
    // The picture is 60000 / 15 = 4000 pixels wide and as tall as the strip above its label band.
    // It is only reallocated when that size changes.
    const int w = GraphStrip::WidthTwips / GraphStrip::TwipsPerPixel;
    const int h = strip_->pictureHeight();
    if (strip_->picture.size() != QSize(w, h)) {
        strip_->picture = QImage(w, h, QImage::Format_RGB32);
    }
    strip_->picture.fill(printing_ ? Qt::white : Qt::black);
    QPainter painter(&strip_->picture);
    const double wTwips = GraphStrip::WidthTwips;
    const auto px = [](double twips) { return twips / GraphStrip::TwipsPerPixel; };
    // RoundHalfEven(60000 / 240) gives 250 twips, so x runs 0 to 60000 and draws 241 lines. Every
    // tenth line, once each 2500 twips where the time labels stand, is drawn twice as thick.
    const auto xStep = static_cast<double>(RoundHalfEven(wTwips / 240));
    int n = 0;
    for (double x = 0; x <= wTwips; x += xStep, ++n) {
        painter.setPen(QPen(GridColour, n % 10 == 0 ? 2 : 1));
        painter.drawLine(QPointF(px(x), 0), QPointF(px(x), h));
    }
    painter.setPen(QPen(GridColour, 1));
    // The horizontal lines use the value axis's own lineY, so the grid and the axis labels stay
    // level.
    for (int j = 0; j <= GraphDivisions; ++j) {
        const double py = GraphValueAxis::lineY(j, h);
        painter.drawLine(QPointF(0, py), QPointF(w, py));
    }
    // A strip 1000 pixels wide gives the range 0..3000. A strip wider than the picture gives 0..0.
    scroll_->setRange(0, std::max(0, w - strip_->width()));
}

// A channel is skipped unless it is enabled and chosen, and its per-division text parses in the
// current locale to a positive number.
std::vector<GraphChannelPlot> frmGraph::channelPlots(double height) const {
    std::vector<GraphChannelPlot> plots;
    for (int i = 0; i < Channels; ++i) {
        const auto c = static_cast<size_t>(i);
        const int k = rows_[c].list->currentIndex();
        if (!GraphChannelExtra.Enabled[c] || k < 1) {
            continue;
        }
        bool ok = false;
        const double perDivision = QLocale().toDouble(rows_[c].div->text(), &ok);
        if (!ok || perDivision <= 0) {
            continue;
        }
        // The height spans 10 divisions. With a height of 6000 twips and 2 per division, each unit
        // is 6000 / 20 = 300 twips. A full scale of 10000 or more divides this by a further 1000,
        // so 300 becomes 0.3.
        double yScale = height / (perDivision * 10);
        if (GraphChannelExtra.FullScale[c] >= 10000) {
            yScale /= 1000;
        }
        plots.push_back({k, GraphChannelExtra.Quantity[c], yScale, GraphLineColour(i),
                         GraphGapColour(i), perDivision});
    }
    return plots;
}

bool frmGraph::setUpFullRedraw() {
    // The grid is redrawn before the period is read, so a failed read still leaves a clean grid
    // behind.
    DrawGraphGrid();
    auto period = ReadPeriod(boxes_);
    if (!period) {
        return false;
    }
    // An empty or reversed period beeps, sets the boxes back through ImpostaPeriodo and is read
    // again.
    if (period->Start >= period->End) {
        prompts().beep();
        ImpostaPeriodo(boxes_);
        period = ReadPeriod(boxes_);
    }
    GraphFrame frame;
    frame.Width = GraphStrip::WidthTwips;
    // The frame's height is in twips: the picture's pixel height times 15.
    frame.Height = static_cast<double>(strip_->pictureHeight()) * GraphStrip::TwipsPerPixel;
    // A limit in an hour the clock repeats: the strip spans both of its passes.
    frame.Start = LocalMomentsOf(period->Start.date(), period->Start.time()).First;
    frame.End = LocalMomentsOf(period->End.date(), period->End.time()).Last;
    frame.IntervalSeconds = LogSettings.Interval;
    frame.TwipsPerPixel = GraphStrip::TwipsPerPixel;
    plotter_ = GraphPlotter(frame, channelPlots(frame.Height));
    showValueAxis();
    const qint64 step = frame.Start.msecsTo(frame.End) / 24;
    for (int i = 0; i < 24; ++i) {
        const QDateTime t = frame.Start.addMSecs(step * i);
        strip_->dates[static_cast<size_t>(i)] = ShortDateText(t.date());
        strip_->times[static_cast<size_t>(i)] = TimeOfDayText(t.time());
    }
    strip_->update();
    return true;
}

// One axis column per plotted channel, in the plotter's order, with labels derived from the
// quantity and the value per division.
void frmGraph::showValueAxis() {
    std::vector<GraphValueAxis::Column> columns;
    for (const GraphChannelPlot& plot : plotter_.channels()) {
        columns.push_back({ValueAxisLabels(plot.Quantity, plot.PerDivision), plot.Line, plot.Gap});
    }
    axis_->setColumns(std::move(columns), strip_->pictureHeight());
}

QString frmGraph::selectedColumns(const std::vector<GraphChannelPlot>& plots) const {
    // Each item's values where the stored table keeps them, also while a change of the value
    // fields is owed.
    const QStringList fields = DataLogItemColumns(LogSettings.ItemCount);
    // Column 0 is Date, and then one column follows per plot in the plots' order, so query value i
    // + 1 belongs to plots[i]. Plots of items 2 and 5 select "Date, fields[1], fields[4]". A
    // column outside the list selects NULL, which keeps the positions aligned.
    QString columns = QStringLiteral("Date");
    for (const GraphChannelPlot& plot : plots) {
        columns += QStringLiteral(", ") + (plot.Column >= 1 && plot.Column <= fields.size()
                                               ? fields[plot.Column - 1]
                                               : QStringLiteral("NULL"));
    }
    return columns;
}

void frmGraph::drawRecords(bool fullRedraw) {
    // Without a full redraw, only newer records are added to the kept picture.
    if (!fullRedraw) {
        appendRecord();
        return;
    }
    const GraphFrame& frame = plotter_.frame();
    const std::vector<GraphChannelPlot>& plots = plotter_.channels();
    const DataLogPeriod period{false, frame.Start, frame.End};
    QSqlQuery query(LogDb());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT ") + selectedColumns(plots) +
                  QStringLiteral(" FROM DataLog") + DataLogPeriodCondition(period) +
                  QStringLiteral(" ORDER BY Date, Time"));
    BindDataLogPeriod(query, period);
    if (!query.exec()) {
        readFailed(query.lastError());
        return;
    }
    // Reset before reading, so a period without rows leaves 0. The next append then asks for every
    // row from the period's start.
    lastDrawnMs_ = 0;
    bool any = false;
    {
        PictureCanvas canvas(strip_->picture);
        std::vector<QVariant> values(plots.size());
        while (query.next()) {
            for (size_t i = 0; i < plots.size(); ++i) {
                values[i] = query.value(static_cast<int>(i) + 1);
            }
            // Rows arrive ordered by Date and Time, so after the loop this holds the newest moment
            // drawn.
            lastDrawnMs_ = query.value(0).toLongLong();
            plotter_.add(lastDrawnMs_, values, canvas);
            any = true;
        }
        // flush runs after the last row, while the canvas is still alive, and the picture is shown
        // only after the canvas's painter has ended.
        plotter_.flush(canvas);
    }
    strip_->update();
    // With no rows, the scroll position stays where DrawGraphGrid left it, at 0.
    if (any) {
        scrollToNewest(plotter_.lastX());
    }
}

bool frmGraph::recordsToAppend(std::vector<LoggedPoint>* points) {
    const GraphFrame& frame = plotter_.frame();
    const std::vector<GraphChannelPlot>& plots = plotter_.channels();
    // A period confirmed in the past never moves: only its own records count.
    const DataLogPeriod period{false, frame.Start, frame.End};
    const std::vector<qint64> limits = DataLogPeriodValues(period);
    // A past period is bounded on both ends. A live one is bounded only by its start, so rows past
    // its end still come and can make appendRecord move the period on.
    const QString from = GraphPeriodPast
                             ? QStringLiteral(" FROM DataLog") + DataLogPeriodCondition(period) +
                                   QStringLiteral(" AND ")
                             : QStringLiteral(" FROM DataLog WHERE Date >= ? AND ");
    // The binds follow the placeholders in order: the period limits or the start, then
    // lastDrawnMs_ for the "Date > ?" condition of the newer-rows query. A failed exec is reported
    // through readFailed.
    const auto run = [&](QSqlQuery& query, const QString& rest, bool newer) {
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT ") + selectedColumns(plots) + from + rest);
        if (GraphPeriodPast) {
            BindDataLogPeriod(query, period);
        } else {
            query.addBindValue(limits.front());
        }
        if (newer) {
            query.addBindValue(lastDrawnMs_);
        }
        if (query.exec()) {
            return true;
        }
        readFailed(query.lastError());
        return false;
    };
    const auto read = [&](QSqlQuery& query) {
        // Reads the same column layout that selectedColumns builds: the moment first, then one
        // value per plot.
        LoggedPoint point{query.value(0).toLongLong(), std::vector<QVariant>(plots.size())};
        for (size_t i = 0; i < plots.size(); ++i) {
            point.Values[i] = query.value(static_cast<int>(i) + 1);
        }
        points->push_back(std::move(point));
    };
    // Every record stored since the newest one drawn, oldest first: the logger may store
    // several at once (samples that waited for the database).
    QSqlQuery query(LogDb());
    if (!run(query, QStringLiteral("Date > ? ORDER BY Date, Time"), true)) {
        return false;
    }
    while (query.next()) {
        read(query);
    }
    if (!points->empty()) {
        return true;
    }
    // None: the newest one, drawn already, which may still have to move the period on.
    QSqlQuery newest(LogDb());
    // "AND 1" is always true, so this takes the single newest row in range, whether or not it was
    // drawn already.
    if (!run(newest, QStringLiteral("1 ORDER BY Date DESC, Time DESC LIMIT 1"), false)) {
        return false;
    }
    if (newest.next()) {
        read(newest);
    }
    return true;
}

// The records stored since the last append join the curves, oldest first; a newest one that lies
// at the shift point or beyond the period's end (a logging interval as long as a time-axis
// step, or longer) moves the period on by as many steps as bring it back before the shift
// point, and the redraw of the moved period draws them all.
void frmGraph::appendRecord() {
    const GraphFrame& frame = plotter_.frame();
    std::vector<LoggedPoint> points;
    if (!recordsToAppend(&points)) {
        return;
    }
    // No row exists in range at all, so the strip is scrolled back to its left end.
    if (points.empty()) {
        scrollToNewest(0);
        return;
    }
    // The shift point is 60000 x 0.95933 = 57559.8 twips, close to the right edge.
    const double shiftPoint = frame.Width * 0.95933;
    const qint64 step = shiftStepSeconds();
    // The newest decides: the moved period must bring it back before the shift point.
    const double x = frame.xScale() *
                     static_cast<double>(points.back().Moment - DataLogDateValue(frame.Start)) /
                     1000.0;
    if (x >= shiftPoint && !GraphPeriodPast && step > 0) {
        const double stepTwips = frame.xScale() * static_cast<double>(step);
        // Continuing the example with a step of 3600 s, or 2500 twips: (60500 - 57559.8) / 2500 =
        // 1.18 floors to 1, and adding one gives 2 steps, which brings the row back to about
        // 55500.
        const auto steps = static_cast<int>(std::floor((x - shiftPoint) / stepTwips)) + 1;
        ShiftGraphPeriod(steps);
        return;
    }
    bool any = false;
    {
        PictureCanvas canvas(strip_->picture);
        for (const LoggedPoint& point : points) {
            // The newest-only query usually returns a row drawn already. It is then skipped, and
            // with nothing drawn there is no repaint or scroll.
            if (point.Moment <= lastDrawnMs_) {
                continue;  // drawn already: the picture stays as it is
            }
            plotter_.add(point.Moment, point.Values, canvas);
            lastDrawnMs_ = point.Moment;
            any = true;
        }
        plotter_.flush(canvas);
    }
    if (!any) {
        return;
    }
    strip_->update();
    scrollToNewest(plotter_.lastX());
}

void frmGraph::DrawLogGraph(bool fullRedraw) {
    // The wait pointer lasts for the whole full redraw. A period that cannot be read ends in
    // failed().
    if (fullRedraw) {
        const WaitPointer busy;
        if (setUpFullRedraw()) {
            drawRecords(true);
        } else {
            failed();
        }
        return;
    }
    // Appends wait until a full redraw has set up a frame with a valid start.
    if (plotter_.frame().Start.isValid()) {
        drawRecords(false);
    }
}

// While the scroll bar has focus it is left alone. Otherwise x maps proportionally: x = 30000
// twips with a maximum of 3000 gives 1500, capped at the maximum.
void frmGraph::scrollToNewest(double x) {
    if (GraphScrollFocus) {
        return;
    }
    const double value = x * scroll_->maximum() / GraphStrip::WidthTwips;
    scroll_->setValue(static_cast<int>(std::lround(std::min<double>(value, scroll_->maximum()))));
}

void frmGraph::failed() {
    // Clearing the saved period makes the next window open on the default period.
    GraphSavedPeriod = {};
    prompts().message(QStringLiteral("Error showing graph"), QApplication::applicationName(),
                      PromptIcon::None);
}

// The log could not be read for the graph: told, as every refusal of the program database,
// with the file and why.
void frmGraph::readFailed(const QSqlError& error) {
    // The saved period is cleared here too, as in failed().
    GraphSavedPeriod = {};
    TellProgramDbRefusal(kDataLogNotRead, QStringLiteral("DrawLogGraph"), error);
}

namespace {

// The period's limits as the boxes give them, as the clock on the wall reads: a day is 24 hours
// long and an hour on from 01:00 is 02:00 on the day the clocks change too. The period moves on
// so, and its step is so long, whatever the clock change within it.
QDateTime wallClock(const QDateTime& local) {
    // Relabelling the same date and time as UTC, which has no clock changes, makes secsTo and
    // addSecs count wall-clock time.
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

}  // namespace

qint64 frmGraph::shiftStepSeconds() const {
    const auto period = ReadPeriod(boxes_);
    if (!period) {
        return 0;
    }
    // One time-axis step (a 24th of the period), in whole minutes, at least one.
    const qint64 length = wallClock(period->Start).secsTo(wallClock(period->End));
    const double minutes = std::max(1.0, static_cast<double>(length) / 86400.0 * 60.0);
    return 60 * std::llround(minutes);
}

void frmGraph::ShiftGraphPeriod(int steps) {
    const auto period = ReadPeriod(boxes_);
    const qint64 step = shiftStepSeconds();
    if (!period || step <= 0) {
        return;
    }
    // A step count below 1 counts as 1. Two steps of 3600 s move 08:00 to 08:00 the next day on to
    // 10:00 to 10:00, and the result is turned back into local moments for the boxes.
    const qint64 shift = step * std::max(1, steps);
    const QDateTime start = wallClock(period->Start).addSecs(shift);
    const QDateTime end = wallClock(period->End).addSecs(shift);
    WritePeriod(boxes_, LocalMoment(start.date(), start.time()),
                LocalMoment(end.date(), end.time()));
    DrawLogGraph(true);
}

void frmGraph::periodChosen(const PeriodLimits& period) {
    // The boxes' texts are kept so that the next window reopens on the same period.
    GraphSavedPeriod = {boxes_.From->text(), boxes_.FromHr->text(), boxes_.To->text(),
                        boxes_.ToHr->text()};
    DrawLogGraph(true);
    // This is set after the redraw. A full redraw does not read it; only later appends do.
    GraphPeriodPast = period.End < clock().now();
}

void frmGraph::showPeriodDialog() {
    ShowPeriodDialog(this, this, QStringLiteral("G"));
}

bool frmGraph::autoRefresh() const {
    return chkAutoRefresh_->isChecked();
}

// Unregisters before closing, so the check in closeEvent finds this window already gone.
void frmGraph::closeForRebuild() {
    setDataLogGraphWindow(nullptr);
    close();
}

void frmGraph::closeEvent(QCloseEvent* event) {
    if (dataLogGraphWindow() == this) {
        setDataLogGraphWindow(nullptr);
    }
    QWidget::closeEvent(event);
}

bool frmGraph::eventFilter(QObject* watched, QEvent* event) {
    // Focus changes are only noted and still pass on. A double-click in a period box opens the
    // dialog and is consumed.
    if (watched == scroll_ && event->type() == QEvent::FocusIn) {
        GraphScrollFocus = true;
    } else if (watched == scroll_ && event->type() == QEvent::FocusOut) {
        GraphScrollFocus = false;
    } else if (event->type() == QEvent::MouseButtonDblClick &&
               (watched == boxes_.From || watched == boxes_.FromHr || watched == boxes_.To ||
                watched == boxes_.ToHr)) {
        showPeriodDialog();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmGraph::printOn(QPrinter& printer) {
    // The full redraw resets the scroll bar to 0, so its value is kept and restored. printing_
    // makes DrawGraphGrid paint on white.
    const int scrolled = scroll_->value();
    printing_ = true;
    DrawLogGraph(true);
    scroll_->setValue(scrolled);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (painter.begin(&printer)) {
        // Text sized in the window's pixels, which the scale maps onto the page.
        QFont text = font();
        text.setPixelSize(12);
        painter.setFont(text);
        painter.setPen(Qt::black);
        const int line = painter.fontMetrics().height();
        int shownChannels = 0;
        for (const ChannelRow& row : rows_) {
            shownChannels += row.list->currentIndex() > 0 ? 1 : 0;
        }
        // The page content is a title line plus 8 pixels, the picture, four lines that hold the
        // two label lines and the space under them, and one line plus 2 for each chosen channel.
        const int contentHeight =
            line + 8 + strip_->pictureHeight() + 4 * line + shownChannels * (line + 2);
        const QRect page = painter.viewport();
        // A single scale fits both the window's width and the content height into the page. If the
        // page is six times the window's width but only four times the content height, 4 is used.
        const double scale = std::min(page.width() / static_cast<double>(width()),
                                      page.height() / static_cast<double>(contentHeight));
        painter.scale(scale, scale);
        painter.drawText(0, line,
                         windowTitle() + QStringLiteral("   ") + boxes_.From->text() +
                             QLatin1Char(' ') + boxes_.FromHr->text() + QStringLiteral(" - ") +
                             boxes_.To->text() + QLatin1Char(' ') + boxes_.ToHr->text());
        const int top = line + 8;
        const int h = strip_->pictureHeight();
        painter.translate(0, top);
        // The axis columns are painted from the picture's top; the width they take decides where
        // the picture starts, and only the part scrolled into view is printed.
        const int left = axis_->paintColumns(painter, true);
        painter.translate(0, -top);
        painter.drawImage(QPoint(left, top), strip_->picture,
                          QRect(strip_->offset, 0, width() - left, h));
        painter.drawRect(0, top, width() - 1, h);
        for (const GraphStrip::LabelPlace& place :
             strip_->labelPlaces(painter.fontMetrics(), strip_->offset, width() - left)) {
            const auto n = static_cast<size_t>(place.index);
            painter.drawText(left + place.x, top + h + line, strip_->dates[n]);
            painter.drawText(left + place.x, top + h + 2 * line, strip_->times[n]);
        }
        // The legend shows one row per chosen channel: a square in its line colour, the channel's
        // name, the heading text, and its value and unit per division.
        int y = top + h + 4 * line;
        for (int i = 0; i < Channels; ++i) {
            const ChannelRow& row = rows_[static_cast<size_t>(i)];
            if (row.list->currentIndex() < 1) {
                continue;
            }
            painter.fillRect(0, y - line + 4, line - 4, line - 4, GraphLineColour(i));
            painter.drawRect(0, y - line + 4, line - 4, line - 4);
            painter.drawText(line + 4, y,
                             row.list->currentText() + QStringLiteral("   ") + label3_->text() +
                                 QLatin1Char(' ') + row.div->text() + QLatin1Char(' ') +
                                 row.unit->text());
            y += line + 2;
        }
        painter.end();
    }
    // After printing, the picture is drawn again on black and the earlier scroll position is
    // restored.
    printing_ = false;
    DrawLogGraph(true);
    scroll_->setValue(scrolled);
}

void frmGraph::Command1_Click() {
    // An installed factory takes precedence over the system's printers.
    std::unique_ptr<QPrinter> printer = printerFactory ? printerFactory() : defaultPrinter();
    if (printer == nullptr) {
        // No printer: nothing is printed and nothing is said.
        return;
    }
    printOn(*printer);
}

QWidget* Create_frmGraph() {
    // A new top-level window that deletes itself when closed.
    return new frmGraph;
}

void setGraphPrinterFactory(GraphPrinterFactory factory) {
    // Passing an empty function brings back defaultPrinter.
    printerFactory = std::move(factory);
}

}  // namespace pelm
