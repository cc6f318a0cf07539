/*
 * Runs the answer window. A half-second timer moves a progress bar while the program waits for a
 * call, and a seven-column grid shows the call log read from and rewritten to the file at
 * CallLogPath(). rows_ is the in-memory copy of the log. A new call, a Checked mark or a deletion
 * changes rows_ and then calls SaveCallLog; after new calls and deletions, reloadAfter reloads the
 * grid from the file, or redraws rows_ when the write failed. A deletion is passed in
 * ModemState.RowToDelete, a 1-based row number that SaveCallLog uses and then resets to 0.
 * loadFailed_, set by each LoadCallLog, stops SaveCallLog from writing over a log it could not
 * read.
 */
#include "modem/frmMdmWait.h"

#include <algorithm>

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/Clock.h"
#include "base/DebugLog.h"
#include "base/FitText.h"
#include "base/NumberText.h"
#include "base/OpenWindows.h"
#include "base/Prompts.h"
#include "base/TellOnce.h"
#include "base/Twips.h"
#include "base/WaitPointer.h"
#include "base/WindowClose.h"
#include "link/ModBusQuery.h"
#include "modem/ModemEngine.h"
#include "modem/frmIncoming.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/DeviceStatus.h"
#include "state/Language.h"
#include "state/ModemState.h"
#include "state/QueryOk.h"
#include "texts/TextButton.h"
#include "texts/Texts.h"
#include "texts/TranslateForm.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

constexpr int kNoText = 237;
constexpr int kYesText = 238;
constexpr int kLogNotSavedText = 8291;
constexpr int kLogRefusedText = 9673;
// The bar steps 0 to 35 and then wraps, so one sweep takes 36 ticks of 500 ms, or 18 seconds.
constexpr int kBarMax = 35;
// After each logged call it is passed to ModBusQuery with 6 and the value 1, whatever the log
// write gave.
constexpr int32_t kCallAckRegister = 0x2F09;

// heading is a text id, and widthTw is the design width in twips. The seven widths add up to 11350
// twips.
struct GridColumn {
    int heading;
    double widthTw;
};
constexpr GridColumn kColumns[] = {{344, 400}, {12, 900},   {13, 900},   {1555, 3000},
                                   {1, 3400},  {1261, 850}, {1264, 1900}};
// The number, date, time, checked and phone columns: narrow by design, widened to their texts.
constexpr int kNarrowColumns[] = {0, 1, 2, 5, 6};
// The cause column gives up the pixels that fitNarrowColumns adds to the narrow columns.
constexpr int kCauseColumn = 4;

// With autoDefault off, a button does not become the default button when it takes focus, so Enter
// does not press it.
QPushButton* button(const char* name, const char* text, int id, QWidget* parent) {
    auto* b = TextButton(parent, QLatin1String(name), id, QLatin1String(text));
    b->setAutoDefault(false);
    return b;
}

// Unknown gives an empty cell.
QString checkedText(CallChecked checked) {
    switch (checked) {
        case CallChecked::Yes:
            return GetText(kYesText);
        case CallChecked::No:
            return GetText(kNoText);
        case CallChecked::Unknown:
            break;
    }
    return {};
}

}  // namespace

frmMdmWait::frmMdmWait(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmMdmWait"));
    setWindowTitle(QStringLiteral("Modem answer"));
    setTextId(this, 1549);

    waitBar_ = new QProgressBar(this);
    waitBar_->setObjectName(QStringLiteral("WaitBar"));
    waitBar_->setRange(0, kBarMax);
    waitBar_->setValue(0);
    waitBar_->setTextVisible(false);
    seeLog_ = button("SeeLog", "Show calls log", 1263, this);
    callGrid_ = new QTableWidget(this);
    callGrid_->setObjectName(QStringLiteral("CallGrid"));
    callGrid_->setColumnCount(7);
    callGrid_->verticalHeader()->setVisible(false);
    callGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    callGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    callGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
    command1_ = button("Command1", "Call back", 1262, this);
    checkButton_ = button("CheckButton", "Checked", 1261, this);
    delButton_ = button("DelButton", "Delete", 11, this);
    notSaved_ = new QLabel(this);
    notSaved_->setObjectName(QStringLiteral("NotSaved"));
    notSaved_->setWordWrap(true);
    notSaved_->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold"));
    notSaved_->setVisible(false);

    auto* top = new QHBoxLayout;
    top->addWidget(waitBar_, 1);
    top->addWidget(seeLog_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(command1_);
    buttons->addWidget(checkButton_);
    buttons->addWidget(delButton_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(callGrid_, 1);
    layout->addWidget(notSaved_);
    layout->addLayout(buttons);

    timer1_.setInterval(500);
    connect(&timer1_, &QTimer::timeout, this, &frmMdmWait::timerTick);
    connect(seeLog_, &QPushButton::clicked, this, &frmMdmWait::SeeLog_Click);
    connect(checkButton_, &QPushButton::clicked, this, &frmMdmWait::CheckButton_Click);
    connect(delButton_, &QPushButton::clicked, this, &frmMdmWait::DelButton_Click);
    connect(command1_, &QPushButton::clicked, this, &frmMdmWait::Command1_Click);

    // The width is fixed at the pixel sum of the seven design widths plus 40. fitNarrowColumns
    // keeps that sum by taking its gains from the cause column.
    int width = 0;
    for (const GridColumn& c : kColumns) {
        width += twipsToPixels(c.widthTw);
    }
    setFixedWidth(width + 40);
    // 3975 twips is below the 4000 threshold in SeeLog_Click, so the first click there takes the
    // log branch and sets 4350.
    heightTw_ = static_cast<int>(kOpenHeightTw);
    setFixedHeight(twipsToPixels(kOpenHeightTw));
    TranslateForm(this);
    LoadCallLog();
    // Made with the window, so that its answers are there, live, when a call's job begins.
    incoming_ = new frmIncoming(this);
    InstallClosePath(this);
}

void frmMdmWait::timerTick() {
    // Values run 0..35; 36 resets to 0.
    ++barPosition_;
    if (barPosition_ > kBarMax) {
        barPosition_ = 0;
    }
    waitBar_->setValue(barPosition_);
}

void frmMdmWait::SeeLog_Click() {
    // 4350 (log shown) is at least 4000, so the window shrinks to 850 and hides the grid. 3975
    // (open) and 850 (short) both lead to 4350 with the grid shown.
    if (heightTw_ >= 4000) {
        heightTw_ = static_cast<int>(kShortHeightTw);
        callGrid_->setVisible(false);
        setTextId(seeLog_, 1260);
    } else {
        heightTw_ = static_cast<int>(kLogHeightTw);
        callGrid_->setVisible(true);
        setTextId(seeLog_, 1263);
    }
    seeLog_->setText(GetText(textId(seeLog_)));
    // Call back, Checked and Delete are shown or hidden with the grid.
    for (QPushButton* b : {command1_, checkButton_, delButton_}) {
        b->setVisible(callGrid_->isVisible());
    }
    setFixedHeight(twipsToPixels(heightTw_));
}

void frmMdmWait::LoadCallLog() {
    // clear() also drops the header items, so every load rebuilds the headings and resets each
    // column to its design width before it is fitted again.
    callGrid_->clear();
    callGrid_->setRowCount(0);
    for (int c = 0; c < 7; ++c) {
        callGrid_->setColumnWidth(c, twipsToPixels(kColumns[c].widthTw));
        setColumnTextId(callGrid_, c, kColumns[c].heading);
        callGrid_->setHorizontalHeaderItem(c, new QTableWidgetItem(GetText(kColumns[c].heading)));
    }
    QString why;
    const std::optional<QList<CallLogRow>> read = ReadCallLog(CallLogPath(), &why);
    // A later load that succeeds clears this flag, and SaveCallLog may then write again.
    loadFailed_ = !read.has_value();
    if (!read) {
        // The window reloads the log after every call: the same refusal is told once.
        TellOnce(QStringLiteral("[LoadCallLog]"), GetText(kLogRefusedText).arg(CallLogPath(), why));
        // The grid has no rows here, but the columns are still fitted to their headings.
        fitNarrowColumns();
        return;
    }
    rows_ = *read;
    showRows();
}

void frmMdmWait::fitNarrowColumns() {
    int widened = 0;
    for (const int c : kNarrowColumns) {
        widened += WidenGridColumn(*callGrid_, c, twipsToPixels(kColumns[c].widthTw));
    }
    // For example, if the date column gains 20 pixels and the phone column 10, the cause column
    // gets its design width less 30. It never goes below its heading's size hint, so the window's
    // width can be exceeded.
    const int cause = twipsToPixels(kColumns[kCauseColumn].widthTw) - widened;
    callGrid_->setColumnWidth(
        kCauseColumn,
        std::max(cause, callGrid_->horizontalHeader()->sectionSizeHint(kCauseColumn)));
}

void frmMdmWait::showRows() {
    callGrid_->setRowCount(static_cast<int>(rows_.size()));
    for (int r = 0; r < rows_.size(); ++r) {
        const CallLogRow& row = rows_[r];
        // Row numbers are 1-based: the first call shows "1".
        const QString cells[] = {FormatNumber(r + 1, QStringLiteral("##0")),
                                 row.Date,
                                 row.Time,
                                 row.Id,
                                 row.Cause,
                                 checkedText(row.Checked),
                                 row.Phone};
        for (int c = 0; c < 7; ++c) {
            callGrid_->setItem(r, c, new QTableWidgetItem(cells[c]));
        }
        paintRow(r);
    }
    fitNarrowColumns();
    // The newest call becomes current, in the phone column, so Call back uses its number when
    // nothing else is chosen.
    if (!rows_.isEmpty()) {
        callGrid_->setCurrentCell(static_cast<int>(rows_.size()) - 1, 6);
    }
}

void frmMdmWait::paintRow(int r) {
    const CallChecked checked = rows_[r].Checked;
    // Rows with an unknown answer keep the grid's default colours.
    if (checked == CallChecked::Unknown) {
        return;
    }
    // Unanswered calls are blue and answered ones black. Column 0, the number, is never
    // recoloured.
    const QColor colour = checked == CallChecked::No ? QColor(0, 0, 255) : QColor(0, 0, 0);
    for (int c = 1; c < 7; ++c) {
        if (QTableWidgetItem* item = callGrid_->item(r, c)) {
            item->setForeground(colour);
        }
    }
}

bool frmMdmWait::SaveCallLog() {
    WaitPointer pointer;
    QList<CallLogRow> kept;
    // The loop is 1-based to match RowToDelete. With 5 rows and RowToDelete 3, rows 1, 2, 4 and 5
    // are kept. A value that matches no row (0, or above the count) removes nothing and is not
    // reset.
    for (int i = 1; i <= rows_.size(); ++i) {
        if (i == ModemState.RowToDelete) {
            ModemState.RowToDelete = 0;
            continue;
        }
        kept.append(rows_[i - 1]);
    }
    // The deleted row leaves rows_ even when the write below fails.
    rows_ = kept;
    // A log that could not be read is never written over: its calls would be lost.
    const bool written = !loadFailed_ && WriteCallLog(CallLogPath(), rows_);
    // The label stays up after a failed write and is hidden by the next successful one.
    notSaved_->setVisible(!written);
    if (written) {
        return true;
    }
    WriteLog(QStringLiteral("[SaveCallLog] ") + CallLogPath() +
             (loadFailed_ ? QStringLiteral(" not rewritten: it could not be read")
                          : QStringLiteral(" not written")));
    notSaved_->setText(GetText(kLogNotSavedText) + QLatin1Char('\n') + CallLogPath());
    prompts().beep();
    return false;
}

// After a rewrite the grid shows the file again; after a failed one it keeps its rows.
void frmMdmWait::reloadAfter(bool saved) {
    if (saved) {
        LoadCallLog();
    } else {
        showRows();
    }
}

void frmMdmWait::LogIncomingCall(bool alarmRead) {
    // CallStamp gives the date and time in the current language; the caller's id and phone come
    // from ModemState.
    CallLogRow row = CallStamp(clock().now(), LanguageCode);
    row.Id = ModemState.CallerId;
    row.Cause = alarmRead ? CallCause(DeviceStatus.AlarmWord, DeviceStatus.AlarmBits,
                                      CustomSettings.CustCod)
                          : GetText(kUnknownCauseText);
    // A nonzero IncomingAnswer marks the call as answered; zero marks it as not answered.
    row.Checked = ModemState.IncomingAnswer != 0 ? CallChecked::Yes : CallChecked::No;
    row.Phone = ModemState.CallerPhone;
    rows_.append(row);
    reloadAfter(SaveCallLog());
    QueryOk = ModBusQuery(CurrentInstrument.Slot, 6, kCallAckRegister, 1);
}

void frmMdmWait::CheckButton_Click() {
    const int r = callGrid_->currentRow();
    if (r < 0 || r >= rows_.size()) {
        return;
    }
    // Only the row and its cell change. The grid is not reloaded, so after a failed write the row
    // still shows Yes while NotSaved is shown.
    rows_[r].Checked = CallChecked::Yes;
    callGrid_->item(r, 5)->setText(GetText(kYesText));
    paintRow(r);
    static_cast<void>(SaveCallLog());
    callGrid_->setCurrentCell(r, 1);
}

void frmMdmWait::DelButton_Click() {
    const int r = callGrid_->currentRow();
    if (r < 0 || r >= rows_.size()) {
        return;
    }
    WaitPointer pointer;
    // The row number is 1-based for SaveCallLog.
    ModemState.RowToDelete = static_cast<int16_t>(r + 1);
    reloadAfter(SaveCallLog());
    // After the deletion, row r holds the next call. If the last row was deleted, r equals the new
    // row count and no cell is selected: with 5 rows, deleting index 4 leaves 4 rows.
    if (r < callGrid_->rowCount()) {
        callGrid_->setCurrentCell(r, 1);
    }
}

void frmMdmWait::Command1_Click() {
    const int r = callGrid_->currentRow();
    const QTableWidgetItem* phone = r >= 0 ? callGrid_->item(r, 6) : nullptr;
    const QString number = phone != nullptr ? phone->text().trimmed() : QString();
    // A row with no phone number, or no current row, only beeps.
    if (number.isEmpty()) {
        prompts().beep();
        return;
    }
    // The modem break is requested and this window closed before the call window opens. closeEvent
    // then requests the break again and shows the main window.
    RequestModemBreak();
    close();
    ShowForm(QStringLiteral("frmMdmCall"), FormShow::Owned);
    if (QWidget* call = FindForm(QStringLiteral("frmMdmCall"))) {
        // The number goes into the call window's TelNum box only if the window and the box are
        // found.
        if (auto* box = call->findChild<QLineEdit*>(QStringLiteral("TelNum"))) {
            box->setText(number);
        }
    }
}

void frmMdmWait::closeEvent(QCloseEvent* event) {
    RequestModemBreak();
    // Stopping the timer freezes the bar for as long as the window object lives.
    timer1_.stop();
    QDialog::closeEvent(event);
    if (MainWindowLoaded()) {
        MainWindow().show();
    }
}

QWidget* Create_frmMdmWait() {
    return new frmMdmWait;
}

}  // namespace pelm
