/*
 * Shows the data log in a maximized window: a grid backed by DataLogGridModel, a period chosen in
 * four read-only boxes, and the buttons for the period, export and deletion. The constructor
 * registers the window with setDataLogWindow. The destructor, closeEvent and closeForRebuild
 * remove that registration again, but only while it still points to this window. Reloading goes
 * through AggiornaLog and refreshGrid. refreshGrid keeps the scroll position, and a read error is
 * reported only once until a read succeeds again. Deleting needs a login, both for the Delete
 * button's enabled state (kept up to date by FollowLoginLevel and by showing or activating the
 * window) and for the Delete key in the grid.
 */
#include "datalog/frmLog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

#include "base/LoginLevelFollowers.h"
#include "base/NumberText.h"
#include "base/ProgramDb.h"
#include "base/Prompts.h"
#include "datalog/DataLogExport.h"
#include "datalog/DataLogGridModel.h"
#include "datalog/DataLogger.h"
#include "state/AccessFlags.h"
#include "state/InstrumentTable.h"
#include "state/LogSettings.h"
#include "state/MeasureTables.h"
#include "texts/AskConfirm.h"
#include "texts/Texts.h"
#include "texts/TranslateForm.h"

namespace pelm {

namespace {

// Model column c shows logged item c - FixedColumns + 1, so column 3 shows item 1.
constexpr int FixedColumns = 3;  // ID, Date, Time

// The period boxes are read-only and are filled by ImpostaPeriodo, not typed into.
QLineEdit* periodBox(QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setFixedWidth(100);
    box->setBackgroundRole(QPalette::Midlight);
    box->setAutoFillBackground(true);
    return box;
}

}  // namespace

frmLog::frmLog(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmLog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    buildControls();
    TranslateForm(this);
    setDataLogWindow(this);
    // The boxes must be filled before SelDate reads them to load the first period.
    ImpostaPeriodo(boxes_);
    SelDate();
    setWindowState(windowState() | Qt::WindowMaximized);
    // Delete follows the login while the window stays open: it goes as the login ends.
    FollowLoginLevel(this, [this] { applyAccess(); });
}

frmLog::~frmLog() {
    // The registration is only cleared if it still points to this window.
    if (dataLogWindow() == this) {
        setDataLogWindow(nullptr);
    }
}

void frmLog::buildControls() {
    setWindowTitle(QStringLiteral("Data log"));
    setTextId(this, 26);
    resize(900, 600);
    model_ = new DataLogGridModel(this);
    dbgLog_ = new QTableView(this);
    dbgLog_->setModel(model_);
    dbgLog_->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgLog_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The row height follows the font, plus 6 pixels.
    dbgLog_->verticalHeader()->setDefaultSectionSize(dbgLog_->fontMetrics().height() + 6);
    // The filter catches the Delete key in the grid (see eventFilter).
    dbgLog_->installEventFilter(this);

    auto* fromLabel = new QLabel(QStringLiteral("From:"), this);
    auto* toLabel = new QLabel(QStringLiteral("To:"), this);
    setTextId(fromLabel, 21);
    setTextId(toLabel, 22);
    boxes_ = {periodBox(this), periodBox(this), periodBox(this), periodBox(this)};
    cmdSelect_ = new QPushButton(QStringLiteral("Select period"), this);
    btnViewAll_ = new QPushButton(QStringLiteral("View all"), this);
    btnExport_ = new QPushButton(QStringLiteral("Export"), this);
    cmdCancel_ = new QPushButton(QStringLiteral("Delete"), this);
    chkAutoRefresh_ = new QCheckBox(QStringLiteral("Auto"), this);
    chkAutoRefresh_->setChecked(true);
    setTextId(cmdSelect_, 168);
    setTextId(btnViewAll_, 200);
    setTextId(btnExport_, 10);
    setTextId(cmdCancel_, 11);
    setTextId(chkAutoRefresh_, 378);

    auto* bottom = new QGridLayout;
    bottom->addWidget(fromLabel, 0, 0);
    bottom->addWidget(toLabel, 0, 2);
    bottom->addWidget(boxes_.From, 1, 0);
    bottom->addWidget(boxes_.FromHr, 1, 1);
    bottom->addWidget(boxes_.To, 1, 2);
    bottom->addWidget(boxes_.ToHr, 1, 3);
    bottom->addWidget(cmdSelect_, 1, 4);
    bottom->addWidget(btnViewAll_, 1, 5);
    bottom->addWidget(btnExport_, 1, 6);
    bottom->addWidget(cmdCancel_, 1, 7);
    bottom->addWidget(chkAutoRefresh_, 1, 8);
    bottom->setColumnStretch(9, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dbgLog_, 1);
    layout->addLayout(bottom);

    connect(cmdSelect_, &QPushButton::clicked, this,
            [this] { ShowPeriodDialog(this, this, QStringLiteral("L")); });
    connect(btnViewAll_, &QPushButton::clicked, this, &frmLog::btnViewAll_Click);
    connect(btnExport_, &QPushButton::clicked, this,
            [] { EsportaTabella(QStringLiteral("DataLog")); });
    // The button captioned Delete calls CancellaLog(false), and its result is discarded.
    connect(cmdCancel_, &QPushButton::clicked, this, [] { static_cast<void>(CancellaLog(false)); });
}

QString frmLog::BuildColumnCaption(int item) {
    const LogItem& logged = LogSettings.Items[static_cast<size_t>(item)];
    // The slot is clamped to 0..32 before it indexes InstrumentTable. The caption is still built
    // from the unclamped slot.
    const MeasureEntryRecord& measure = MeasureEntry(
        InstrumentTable[static_cast<size_t>(std::clamp<int>(logged.Slot, 0, 32))].DeviceType,
        logged.Entry);
    QString caption =
        FormatNumber(logged.Slot, QStringLiteral("00")) + QStringLiteral(" - ") + measure.ShortText;
    const QString unit = LogItemDisplay[static_cast<size_t>(item)].Unit.trimmed();
    if (!unit.isEmpty()) {
        caption += QStringLiteral(" [") + unit + QLatin1Char(']');
    }
    return caption;
}

QStringList frmLog::exportCaptions() const {
    // Export captions are date, time and items 1..ItemCount. There is no caption for the ID
    // column.
    QStringList captions{GetText(12), GetText(13)};
    for (int i = 1; i <= LogSettings.ItemCount; ++i) {
        captions << BuildColumnCaption(i);
    }
    return captions;
}

void frmLog::layoutColumns() {
    const int columns = model_->columnCount();
    model_->setHeaderData(1, Qt::Horizontal, GetText(12));
    model_->setHeaderData(2, Qt::Horizontal, GetText(13));
    // Column 0 holds the record ID and stays hidden. Its value is used by deleteSelectedRows.
    dbgLog_->setColumnHidden(0, true);
    for (int c = FixedColumns; c < columns; ++c) {
        const int item = c - FixedColumns + 1;
        // With ItemCount 2, columns 3 and 4 are shown and captioned, and every later column is
        // hidden.
        const bool shown = item <= LogSettings.ItemCount;
        dbgLog_->setColumnHidden(c, !shown);
        if (shown) {
            model_->setHeaderData(c, Qt::Horizontal, BuildColumnCaption(item));
            dbgLog_->setColumnWidth(c, 130);
        }
    }
}

void frmLog::SelDate() {
    const auto period = ReadPeriod(boxes_);
    // An unreadable period leaves the previous period and the grid as they were.
    if (!period) {
        return;
    }
    period_ = {false, period->Start, period->End};
    AggiornaLog();
}

// The period is read back from the boxes, not from the argument.
void frmLog::periodChosen(const PeriodLimits& /*period*/) {
    SelDate();
}

void frmLog::btnViewAll_Click() {
    // A "view all" period carries no limits.
    period_ = {true, {}, {}};
    AggiornaLog();
    dbgLog_->clearSelection();
}

void frmLog::setLogCaption(const QString& caption) {
    setWindowTitle(caption);
}

void frmLog::refreshGrid() {
    // A refresh after every sample keeps the rows the operator scrolled to in view.
    const int top = dbgLog_->verticalScrollBar()->value();
    QSqlError error;
    if (!model_->select(period_, &error)) {
        cannotRead(error);
        return;
    }
    readRefusalTold_ = false;
    // Rows are fetched until the model has more than top rows, so restoring the scroll value is
    // not clipped to the rows loaded so far.
    while (model_->rowCount() <= top && model_->canFetchMore()) {
        model_->fetchMore();
    }
    layoutColumns();
    dbgLog_->doItemsLayout();
    dbgLog_->verticalScrollBar()->setValue(top);
}

// The grid shows nothing it could not read. The operator is told once, not at every sample's
// refresh or every return to the window, until the log reads again.
void frmLog::cannotRead(const QSqlError& error) {
    // The grid is emptied at every failed read, even when the operator is not told again.
    model_->clear();
    if (readRefusalTold_) {
        return;
    }
    readRefusalTold_ = true;
    DataLogWindow::cannotRead(error);
}

bool frmLog::autoRefresh() const {
    return chkAutoRefresh_->isChecked();
}

void frmLog::closeForRebuild() {
    // The grid's query must let go of the table before its fields change.
    model_->clear();
    setDataLogWindow(nullptr);
    close();
}

void frmLog::applyAccess() {
    cmdCancel_->setEnabled(UserLogin);
}

void frmLog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    applyAccess();
}

void frmLog::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        applyAccess();
        // Returning to the window also reloads the log for the current period.
        AggiornaLog();
    }
}

void frmLog::closeEvent(QCloseEvent* event) {
    model_->clear();
    if (dataLogWindow() == this) {
        setDataLogWindow(nullptr);
    }
    QWidget::closeEvent(event);
}

bool frmLog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dbgLog_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        deleteSelectedRows();
        // The Delete key is consumed even when nothing ends up deleted.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmLog::deleteSelectedRows() {
    if (!UserLogin) {
        prompts().beep();
        return;
    }
    // The set drops duplicate IDs, and negative IDs (rows without a record) are skipped.
    std::set<qint64> ids;
    for (const QModelIndex& row : dbgLog_->selectionModel()->selectedRows()) {
        if (const qint64 id = model_->recordId(row.row()); id >= 0) {
            ids.insert(id);
        }
    }
    if (ids.empty()) {
        return;
    }
    QString question = GetText(11);
    // A space is added only if text 11 is neither empty nor already ends with one. The count of
    // records and text 210 follow it.
    if (!question.isEmpty() && !question.endsWith(QLatin1Char(' '))) {
        question += QLatin1Char(' ');
    }
    question += QString::number(ids.size()) + QLatin1Char(' ') + GetText(210);
    if (!AskConfirm(question, false)) {
        return;
    }
    // A refusal is told by the deletion itself, with the file and why.
    static_cast<void>(DeleteDataLogRecords(std::vector<qint64>(ids.begin(), ids.end())));
    // The grid is reloaded after the deletion, whatever its result.
    AggiornaLog();
}

QWidget* Create_frmLog() {
    return new frmLog;
}

}  // namespace pelm
