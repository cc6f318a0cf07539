/*
 * Shows the instrument's event log in a grid that is refreshed by polling. Until the first
 * showEvents, a loading label stands where the grid will go. A timer raises the EventLogPoll
 * request every kPollMs. Whatever serves it calls showEvents on the window returned by
 * OpenLiveEventsWindow. layoutFor sizes the grid and the right-aligned buttons from the window's
 * size in twips. The event text column takes whatever width is left after fitFixedColumns has
 * widened the first three columns. Closing stops the timer and drops the pending poll. Export
 * writes rowTexts through EventListExportLines.
 */
#include "datalog/frmLiveEvents.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

#include "base/Clock.h"
#include "base/DebugLog.h"
#include "base/FileDialogs.h"
#include "base/Files.h"
#include "base/FitText.h"
#include "base/OpenWindows.h"
#include "base/Prompts.h"
#include "base/RegularFile.h"
#include "base/TextFile.h"
#include "base/Twips.h"
#include "base/WindowClose.h"
#include "base/WindowRequests.h"
#include "datalog/EventListText.h"
#include "datalog/EventLog.h"
#include "datalog/ExportFiles.h"
#include "state/EventViews.h"
#include "state/PendingRequests.h"
#include "texts/TextButton.h"
#include "texts/Texts.h"
#include "texts/TranslateForm.h"

namespace pelm {
namespace {

const QString kName = QStringLiteral("frmLiveEvents");

constexpr double kDesignWidthTw = 9030;
constexpr double kDesignHeightTw = 5625;
constexpr double kGridMarginTw = 120;
// Below 1320 × 600 twips, layoutFor keeps the last layout.
constexpr double kMinHeightTw = 1320;
constexpr double kMinWidthTw = 600;
constexpr double kButtonWidthTw = 1215;
constexpr double kButtonHeightTw = 375;
// Design widths of the number, date, time and event columns. They are also the minimums that
// fitFixedColumns widens from.
constexpr std::array<double, 4> kColumnWidthsTw{400, 1000, 1000, 4000};
constexpr double kFixedColumnsTw = 2760;
constexpr double kMinTextColumnTw = 3000;

}  // namespace

frmLiveEvents::frmLiveEvents(QWidget* parent) : QDialog(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    setTextId(this, 2172);
    setWindowTitle(QStringLiteral("Live events"));

    // The grid stays hidden behind the loading label until the first rows arrive.
    grid_ = new QTableWidget(0, 4, this);
    grid_->setObjectName(QStringLiteral("FGrid1"));
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setWordWrap(false);
    grid_->hide();

    loading_ = new QLabel(QStringLiteral("Loading"), this);
    loading_->setObjectName(QStringLiteral("labLoading"));
    setTextId(loading_, 2173);
    placeTw(loading_, kGridMarginTw, kGridMarginTw, 4000, 375);

    export_ = TextButton(this, "btnExport", 10, "Export");
    print_ = TextButton(this, "btnPrint", 32, "Print");
    close_ = TextButton(this, "btnClose", 100, "Close");
    close_->setDefault(true);
    connect(export_, &QPushButton::clicked, this, &frmLiveEvents::btnExport_Click);
    connect(print_, &QPushButton::clicked, this, [] { PrintEventLog(); });
    connect(close_, &QPushButton::clicked, this, &QWidget::close);

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(kPollMs);
    connect(timer_, &QTimer::timeout, this,
            [this] { PostPoll(this, PendingRequests.EventLogPoll, true); });

    // Load: translated texts, the header row, a full reload at the first poll.
    TranslateForm(this);
    loading_->setText(GetText(2173) + QStringLiteral("..."));
    grid_->setHorizontalHeaderLabels(EventLogHeader());
    for (int c = 0; c < 4; ++c) {
        grid_->setColumnWidth(c, twipsToPixels(kColumnWidthsTw[static_cast<size_t>(c)]));
    }
    resize(twipsToPixels(kDesignWidthTw), twipsToPixels(kDesignHeightTw));
    fitFixedColumns();
    layoutFor(kDesignWidthTw, kDesignHeightTw);
    PostFor(this, PendingRequests.EventLogPoll, true);
    // The poll request is posted before EventLogHead is reset. Both only take effect when the main
    // loop serves the request.
    EventLogHead = -1;
    timer_->start();
    // Esc, the close box and Close all end in closeEvent; under a read they wait for its end.
    InstallClosePath(this);
}

void frmLiveEvents::closeEvent(QCloseEvent* event) {
    // No poll is left for a list that is no longer shown.
    timer_->stop();
    DropRequest(PendingRequests.EventLogPoll);
    QDialog::closeEvent(event);
}

void frmLiveEvents::layoutFor(double widthTw, double heightTw) {
    if (heightTw < kMinHeightTw || widthTw < kMinWidthTw) {
        return;
    }
    // At the design width of 9030, the grid is 8550 twips wide and 4425 high, and the buttons' top
    // is 120 + 4425 + 120 = 4665.
    const double gridWidth = widthTw - 480;
    const double gridHeight = heightTw - 1200;
    placeTw(grid_, kGridMarginTw, kGridMarginTw, gridWidth, gridHeight);
    // What the fixed columns were widened by comes off the event column.
    int widened = 0;
    for (int c = 0; c < 3; ++c) {
        widened += std::max(
            0, grid_->columnWidth(c) - twipsToPixels(kColumnWidthsTw[static_cast<size_t>(c)]));
    }
    // The event column gets gridWidth - 2760 twips in pixels, minus the pixels the fixed columns
    // gained, but never less than 3000 twips. At the design width and with no widening, that is
    // 5790 twips.
    grid_->setColumnWidth(3, std::max(twipsToPixels(gridWidth - kFixedColumnsTw) - widened,
                                      twipsToPixels(kMinTextColumnTw)));
    const double top = kGridMarginTw + gridHeight + 120;
    // The buttons are 1215 twips wide and right-aligned, 1320 twips apart: Close, then Print, then
    // Export towards the left.
    placeTw(close_, widthTw - 1680, top, kButtonWidthTw, kButtonHeightTw);
    placeTw(print_, widthTw - 3000, top, kButtonWidthTw, kButtonHeightTw);
    placeTw(export_, widthTw - 4320, top, kButtonWidthTw, kButtonHeightTw);
}

void frmLiveEvents::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layoutFor(pixelsToTwips(event->size().width()), pixelsToTwips(event->size().height()));
}

void frmLiveEvents::showEvents(const QString& caption, const QList<QStringList>& rows,
                               Scroll scroll) {
    setWindowTitle(caption);
    // Painting is switched off while the cells are replaced, so the grid repaints once and not
    // once per item.
    grid_->setUpdatesEnabled(false);
    grid_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList& row = rows[r];
        // Only the first four texts of a row are used. A shorter row fills only as many cells as
        // it has texts.
        for (int c = 0; c < 4 && c < row.size(); ++c) {
            auto* item = new QTableWidgetItem(row[c]);
            if (c == 1 || c == 2) {
                item->setTextAlignment(Qt::AlignCenter);
            }
            grid_->setItem(r, c, item);
        }
    }
    grid_->setUpdatesEnabled(true);
    grid_->show();
    grid_->raise();
    fitFixedColumns();
    // The layout runs again after the columns are fitted, so widening a fixed column takes width
    // from the event column.
    layoutFor(pixelsToTwips(width()), pixelsToTwips(height()));
    if (!rows.isEmpty()) {
        // The current cell is put in the date column of the first or last row. An empty list
        // leaves the selection and scroll position alone.
        const int target = scroll == Scroll::ToLast ? static_cast<int>(rows.size()) - 1 : 0;
        grid_->setCurrentCell(target, 1);
        grid_->scrollToItem(grid_->item(target, 1));
    }
}

void frmLiveEvents::fitFixedColumns() {
    for (int c = 0; c < 3; ++c) {
        // Each fixed column is widened to fit its texts, but never narrower than its design width.
        WidenGridColumn(*grid_, c, twipsToPixels(kColumnWidthsTw[static_cast<size_t>(c)]));
    }
}

QList<QStringList> frmLiveEvents::rowTexts() const {
    QList<QStringList> rows;
    QStringList header;
    for (int c = 0; c < grid_->columnCount(); ++c) {
        const QTableWidgetItem* item = grid_->horizontalHeaderItem(c);
        // A missing header item or cell is exported as an empty string, so every row has
        // columnCount entries.
        header << (item != nullptr ? item->text() : QString());
    }
    rows << header;
    for (int r = 0; r < grid_->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < grid_->columnCount(); ++c) {
            const QTableWidgetItem* item = grid_->item(r, c);
            row << (item != nullptr ? item->text() : QString());
        }
        rows << row;
    }
    return rows;
}

void frmLiveEvents::btnExport_Click() {
    FileDialogOptions options;
    options.filter = QStringLiteral("*.txt|*.txt");
    options.defaultSuffix = QStringLiteral("txt");
    options.fileName = QStringLiteral("EventLog.txt");
    options.folder = UserFilesFolder();
    options.callerAsksBeforeReplacing = true;  // text 90 below
    const QString path = fileDialogs().saveFileName(options);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) {
        return;
    }
    // Anything there, a link to nothing too, is asked about before it is written through.
    if (!NothingAt(path) && !prompts().okCancel(GetText(90), GetText(91), PromptIcon::Question)) {
        return;
    }
    // The export lines are built from the current time, the window's caption (the list's title)
    // and every row, header included.
    const QStringList lines = EventListExportLines(clock().now(), windowTitle(), rowTexts());
    QString error;
    if (!writeTextLines(path, lines, &error)) {
        // The file stays as it was.
        WriteLog(QStringLiteral("[btnExport] cannot write ") + path + QStringLiteral(": ") + error);
        ReportExportFailed(path, error);
    }
}

frmLiveEvents* OpenLiveEventsWindow() {
    // A window that was found but is hidden counts as not open.
    auto* window = qobject_cast<frmLiveEvents*>(FindForm(kName));
    return window != nullptr && window->isVisible() ? window : nullptr;
}

QWidget* Create_frmLiveEvents() {
    return new frmLiveEvents();
}

}  // namespace pelm
