/*
 * Builds the FFT window in twips: harmonic bars above a value grid on one tab, waveforms on the
 * other, date and time boxes, a legend and four buttons. Auto drives a one-second timer that posts
 * live capture polls, Refresh posts one request, and closing drops any pending capture and stops
 * the timer. panel hands the base view its controls for panel 8 only. cmdPrint_Click switches the
 * chart to printing colours around a render to the default printer.
 */
#include "datalog/frmFFT.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <memory>

#include "base/EventPump.h"
#include "base/FitText.h"
#include "base/NumberText.h"
#include "base/Prompts.h"
#include "base/Twips.h"
#include "base/WindowClose.h"
#include "base/WindowRequests.h"
#include "datalog/EventChart.h"
#include "datalog/PrinterChoice.h"
#include "state/DeviceStatus.h"
#include "state/PendingRequests.h"
#include "texts/TextButton.h"
#include "texts/Texts.h"
#include "texts/TranslateForm.h"

namespace pelm {
namespace {

constexpr double kWidthTw = 12120;
constexpr double kHeightTw = 8430;
// Column 0 names the row, columns 1 to 30 hold orders 2 to 31 and column 31 holds THD: 31 value
// columns, like the chart's 31 categories.
constexpr int kGridColumns = 32;
constexpr double kValueColumnTw = 350;
constexpr double kThdColumnTw = 450;
constexpr double kNameColumnTw = 680;

QLabel* MakeBox(QWidget* parent, const char* name) {
    // "---" stays until a value is written into the box.
    auto* label = new QLabel(QStringLiteral("---"), parent);
    label->setObjectName(QLatin1String(name));
    label->setFrameShape(QFrame::Box);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel* MakeCaption(QWidget* parent, const char* name, int textId, const char* design) {
    auto* label = new QLabel(QLatin1String(design), parent);
    label->setObjectName(QLatin1String(name));
    setTextId(label, textId);
    return label;
}

// The screen colours of a chart, or those of a printout.
void SetChartColours(EventChart* chart, bool printing) {
    // Black backdrop with white text on screen; the reverse on paper.
    chart->setBackdrop(printing ? QColor(255, 255, 255) : QColor(0, 0, 0));
    chart->setTextColour(printing ? QColor(0, 0, 0) : QColor(255, 255, 255));
}

}  // namespace

frmFFT::frmFFT(QWidget* parent) : HarmonicEventView(parent) {
    // The window is deleted once closed, so pointers taken from its accessors must not be used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setTextId(this, 2171);
    setWindowTitle(QStringLiteral("FFT"));
    setFixedSize(twipsToPixels(kWidthTw), twipsToPixels(kHeightTw));

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    placeTw(tabs_, 120, 120, 11880, 6900);
    auto* spectrum = new QWidget();
    spectrum->setObjectName(QStringLiteral("SSPanel1"));
    auto* waves = new QWidget();
    waves->setObjectName(QStringLiteral("SSPanel2"));
    tabs_->addTab(spectrum, QStringLiteral("FFT HARMONIC SPECTRUM"));
    tabs_->addTab(waves, QStringLiteral("WAVEFORM CAPTURE"));
    setTabTextId(tabs_, 0, 2180);
    setTabTextId(tabs_, 1, 2179);

    fft_ = new EventChart(EventChart::Style::Bars, spectrum);
    fft_->setObjectName(QStringLiteral("grpFFT_8"));
    placeTw(fft_, 60, 60, 11628, 5000);
    QStringList categories;
    // Orders 2 to 31 give thirty categories; THD makes 31, as in the grid's header row and the
    // chart's row count.
    for (int order = 2; order <= 31; ++order) {
        categories << FormatNumber(order, QStringLiteral("\\H00"));
    }
    categories << QStringLiteral("THD");
    fft_->setCategoryLabels(categories);
    fft_->setRowCount(31);
    wave_ = new EventChart(EventChart::Style::Lines, waves);
    wave_->setObjectName(QStringLiteral("grpWave_8"));
    placeTw(wave_, 60, 60, 11640, 5500);

    grid_ = new QTableWidget(3, kGridColumns, spectrum);
    grid_->setObjectName(QStringLiteral("GriFFT"));
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setDefaultSectionSize(twipsToPixels(240));
    grid_->verticalHeader()->setMinimumSectionSize(1);
    grid_->horizontalHeader()->setMinimumSectionSize(1);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Three digits in a column of 350 twips.
    QFont small = grid_->font();
    small.setPointSizeF(6.5);
    grid_->setFont(small);
    // With no eliding and no padding, a value wider than its column is clipped instead of being
    // replaced by an ellipsis.
    grid_->setTextElideMode(Qt::ElideNone);
    grid_->setStyleSheet(QStringLiteral("QTableWidget::item { padding: 0px; }"));
    placeTw(grid_, 60, 5100, 11628, 1320);

    auto* dateCaption = MakeCaption(this, "Label4_0", 12, "Date");
    placeTw(dateCaption, 120, 7140, 600, 285);
    date_ = MakeBox(this, "OvrlDate_8");
    placeTw(date_, 720, 7110, 1100, 300);
    auto* timeCaption = MakeCaption(this, "Label5_0", 13, "Time");
    placeTw(timeCaption, 120, 7560, 600, 285);
    time_ = MakeBox(this, "OvrlTime_8");
    placeTw(time_, 720, 7530, 1100, 300);
    amp_ = MakeBox(this, "OvrlAmp_8");
    duration_ = MakeBox(this, "OvrlDura_8");
    type_ = MakeCaption(this, "Label2_8", 0, "");
    // Hidden, but still returned by panel for the base view to fill.
    for (QWidget* hidden : std::initializer_list<QWidget*>{amp_, duration_, type_}) {
        hidden->hide();
    }
    // The chart style choice is never shown.
    for (const char* name : {"Option1_0", "Option1_1"}) {
        // name[8] is the digit after "Option1_": the first option reads "2D" and is checked, the
        // second reads "3D".
        auto* option = new QRadioButton(QLatin1String(name[8] == '0' ? "2D" : "3D"), this);
        option->setObjectName(QLatin1String(name));
        option->setChecked(name[8] == '0');
        option->hide();
    }
    MakeCaption(this, "Label1", 2185, "Graph style")->hide();

    legend_ =
        EventLegend::build(this, 2100, 7300, {"Label5_1", "Label5_2", "Label5_3", "Label5_4"});

    auto_ = TextButton(this, "chkAutoRefresh", 378, "Auto");
    auto_->setCheckable(true);
    placeTw(auto_, 7200, 7200, 1000, 420);
    refresh_ = TextButton(this, "cmdRefresh", 0, "Refresh");
    placeTw(refresh_, 8300, 7200, 1100, 420);
    print_ = TextButton(this, "cmdPrint", 32, "Print");
    placeTw(print_, 9500, 7200, 1100, 420);
    exit_ = TextButton(this, "cmdExit", 100, "Exit");
    placeTw(exit_, 10700, 7200, 1100, 420);

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(kRefreshMs);
    connect(timer_, &QTimer::timeout, this,
            [this] { PostPoll(this, PendingRequests.LiveFft, true); });
    connect(auto_, &QPushButton::toggled, this, [this](bool on) {
        // The poll state is set before the timer starts or stops.
        window_requests::SetPollsOnItsOwn(this, on);
        if (on) {
            timer_->start();
        } else {
            timer_->stop();
        }
    });
    connect(refresh_, &QPushButton::clicked, this,
            [this] { PostFor(this, PendingRequests.LiveFft, true); });
    connect(print_, &QPushButton::clicked, this, &frmFFT::cmdPrint_Click);
    connect(exit_, &QPushButton::clicked, this, &QWidget::close);

    // Load.
    TranslateForm(this);
    // Widening comes after TranslateForm, so it measures the texts the window shows.
    WidenColumnToText({dateCaption, timeCaption}, {date_, time_});
    WidenRowToText({auto_, refresh_, print_, exit_});
    // Three voltage rows for a three-phase device, one otherwise.
    layoutGrid(DeviceStatus.ThreePhase ? 3 : 1);
    showPhasesOfController();
    // Esc, the close box and Exit all end in closeEvent; under a capture they wait for its end.
    InstallClosePath(this);
}

void frmFFT::closeEvent(QCloseEvent* event) {
    // A capture asked for before the close must not open the window again.
    DropRequest(PendingRequests.LiveFft);
    // Stopped so that no tick posts a new poll while the window closes.
    timer_->stop();
    QDialog::closeEvent(event);
}

void frmFFT::showPhasesOfController() {
    legend_.applyOfController();
}

EventPanelControls frmFFT::panel(int q) const {
    // Only panel 8 has controls here; any other number gets an empty set.
    if (q != 8) {
        return {};
    }
    return {type_, amp_, date_, time_, duration_, fft_, wave_};
}

void frmFFT::layoutGrid(int voltageChannels) {
    // Three channels give five rows: the header, text 381 in row 1, then V L1-L2, V L2-L3 and V
    // L3-L1; one channel gives three rows with V L1-L2 only.
    const int rows = voltageChannels + 2;
    grid_->setRowCount(rows);
    grid_->setColumnWidth(0, twipsToPixels(kNameColumnTw));
    for (int c = 1; c < kGridColumns; ++c) {
        const bool thd = c == kGridColumns - 1;
        grid_->setColumnWidth(c, twipsToPixels(thd ? kThdColumnTw : kValueColumnTw));
        // The header follows the chart's categories: c = 1 shows order 2, c = 30 order 31 and c =
        // 31 THD.
        auto* item = new QTableWidgetItem(thd ? QStringLiteral("THD")
                                              : FormatNumber(c + 1, QStringLiteral("\\H00")));
        item->setTextAlignment(Qt::AlignCenter);
        grid_->setItem(0, c, item);
    }
    const QStringList names{GetText(381), QStringLiteral("V L1-L2"), QStringLiteral("V L2-L3"),
                            QStringLiteral("V L3-L1")};
    for (int r = 1; r < rows; ++r) {
        // names.value gives an empty name for a row past the four in the list.
        grid_->setItem(r, 0, new QTableWidgetItem(names.value(r - 1)));
    }
}

void frmFFT::setLiveMode(bool live) {
    refresh_->setVisible(live);
    auto_->setVisible(live);
    // setChecked emits toggled only when the state changes, and the constructor's handler then
    // starts or stops the timer; an unchanged state leaves the timer as it is.
    auto_->setChecked(live);
}

void frmFFT::cmdPrint_Click() {
    EventChart* chart = tabs_->currentIndex() == 1 ? wave_ : fft_;
    // Each control's visibility is kept, so restoring it after printing leaves hidden ones hidden,
    // as Refresh and Auto are for a stored event.
    const std::array<std::pair<QWidget*, bool>, 3> controls{{{auto_, auto_->isVisible()},
                                                             {print_, print_->isVisible()},
                                                             {refresh_, refresh_->isVisible()}}};
    for (const auto& [control, visible] : controls) {
        control->hide();
    }
    SetChartColours(chart, true);
    bool printed = false;
    if (std::unique_ptr<QPrinter> printer = printerChoice().defaultPrinter()) {
        printer->setPageOrientation(QPageLayout::Landscape);
        QPainter painter;
        if (painter.begin(printer.get())) {
            // The chart at its size on the screen, from the top left corner of the page.
            const double scale = printer->logicalDpiX() / static_cast<double>(logicalDpiX());
            chart->render(painter, QRectF(0, 0, chart->width() * scale, chart->height() * scale));
            // Printed only if the painter also ends well; no printer, a failed begin or a failed
            // end all lead to the beep.
            printed = painter.end();
        }
    }
    for (const auto& [control, visible] : controls) {
        control->setVisible(visible);
    }
    // Pending events run with the controls back in place, before the screen colours return.
    eventPump().processEvents();
    SetChartColours(chart, false);
    if (!printed) {
        prompts().beep();
    }
}

QWidget* Create_frmFFT() {
    // Only builds the window; it is nullptr unless a live FFT request is pending or an event
    // detail is set.
    if (!PendingRequests.LiveFft && PendingRequests.EventDetail == 0) {
        return nullptr;
    }
    return new frmFFT();
}

}  // namespace pelm
