/*
 * The alarm-properties window is a scrolled grid with a row per alarm: enable, relay and slow
 * check boxes, a delay box and a seconds/minutes choice. Every operator edit sets
 * AlarmTable.Changed, which HoldsUnsentEdits reports. The constructor works out the column shifts
 * after translation, and AddRow, called for each alarm, places its controls with them. Receive and
 * Transmit post the read and write jobs, and Transmit first takes the grid into the table.
 * ReloadAlarmForm deletes every open window of this kind and builds a hidden new one under the
 * main window.
 */
#include "setup/pages/frmAlarmProp.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>

#include "base/EventPump.h"
#include "base/FitText.h"
#include "base/NumberText.h"
#include "base/OpenWindows.h"
#include "base/Twips.h"
#include "base/WheelGuard.h"
#include "base/WindowRequests.h"
#include "setup/pages/AlarmTable.h"
#include "setup/pages/AlarmTransfer.h"
#include "state/AccessFlags.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/SetupJobs.h"
#include "texts/TranslateForm.h"
#include "ui/main/Label.h"
#include "ui/main/LineShape.h"

namespace pelm {

namespace {

const QString kFormName = QStringLiteral("frmAlarmProp");
// Visible height of the scrolled area, in twips. FitScrollBar measures the content against it.
constexpr double kFrame2Height = 6015.0;

// Headings go at a fixed top of 240 twips in Frame1, above the scrolled rows.
Label* heading(QWidget* parent, int textId, double left, double width) {
    auto* l = new Label(parent, QStringLiteral("labHead%1").arg(textId));
    setTextId(l, textId);
    placeTw(l, left, 240, width, 255);
    return l;
}

// The one slot for every kind of edit.
void markChanged() {
    AlarmTable.Changed = true;
}

}  // namespace

frmAlarmProp::frmAlarmProp(QWidget* parent)
    : TransferDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(kFormName);
    setTextId(this, 2131);
    setFixedSize(twipsToPixels(7890), twipsToPixels(7740));
    frame1_ = new QGroupBox(this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    setTextId(frame1_, 2131);
    placeTw(frame1_, 120, 60, 7650, 6975);
    heading(frame1_, 78, 180, 2000);
    heading(frame1_, 2147, 3270, 600);
    heading(frame1_, 2148, 3900, 600);
    Label* slowHeading = heading(frame1_, 2149, 4500, 600);
    Label* delayHeading = heading(frame1_, 2161, 5130, 1200);
    // Frame2 is the visible window onto Frame3, which is 12000 twips tall and holds the rows.
    // Scrolling moves Frame3 up by the bar's value.
    frame2_ = new QWidget(frame1_);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    placeTw(frame2_, 60, 540, 7275, kFrame2Height);
    frame3_ = new QWidget(frame2_);
    frame3_->setObjectName(QStringLiteral("Frame3"));
    placeTw(frame3_, 0, 0, 7395, 12000);
    vscroll_ = new QScrollBar(Qt::Vertical, frame1_);
    LetWheelScroll(vscroll_);
    vscroll_->setObjectName(QStringLiteral("VScroll1"));
    placeTw(vscroll_, 7350, 540, 255, kFrame2Height);
    // The steps are in twips, because the bar's value is used directly as the twips offset.
    vscroll_->setSingleStep(50);
    vscroll_->setPageStep(500);
    vscroll_->hide();
    connect(vscroll_, &QScrollBar::valueChanged, this,
            [this](int value) { setTopTw(frame3_, -value); });

    labOvrSte_ = new Label(this, QStringLiteral("labOvrSte"));
    setTextId(labOvrSte_, 2201);
    placeTw(labOvrSte_, 240, 6840, 3500, 285);
    txtOvrSte_ = new QLineEdit(QStringLiteral("000"), this);
    txtOvrSte_->setObjectName(QStringLiteral("txtOvrSte"));
    // textEdited comes only from typing, so text set by code does not count as an edit.
    connect(txtOvrSte_, &QLineEdit::textEdited, this, &markChanged);
    placeTw(txtOvrSte_, 3840, 6810, 495, 315);
    // The override field is shown only for an instrument with that option.
    labOvrSte_->setVisible(CurrentInstrument.OvrSteOption);
    txtOvrSte_->setVisible(CurrentInstrument.OvrSteOption);

    addTransferButtons(7260);

    // A placeholder at index 0 makes rows_[i] alarm i, matching the table's 1-based indices. row()
    // rejects 0.
    rows_.append(Row{});
    TranslateForm(this);
    fitTransferButtons();
    // A long switch-off heading takes room from the slack at the right: the delay columns move
    // right by what it lacks, its check boxes by half, to stay under its middle.
    delayShiftTw_ = pixelsToTwips(WidenColumnToText({slowHeading}, {delayHeading}));
    // For example, a heading 200 twips too narrow moves the delay columns 200 twips and the slow
    // check boxes 100.
    slowShiftTw_ = delayShiftTw_ / 2;
    // The new window starts with no unsent edits.
    AlarmTable.Changed = false;
}

void frmAlarmProp::AddRow(const AlarmTableRow& t) {
    // The size before append is the new row's index. Because of the placeholder, the first AddRow
    // gets 1.
    const int i = static_cast<int>(rows_.size());
    const QString n = QString::number(i);
    Row r;
    // The row text is split at character 4: the number before it in bold, the description after
    // it.
    r.labAlaNum = new Label(frame3_, QStringLiteral("labAlaNum_") + n, t.text.left(4).trimmed());
    QFont bold = r.labAlaNum->font();
    bold.setBold(true);
    r.labAlaNum->setFont(bold);
    r.labAlaNum->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Labels and check boxes sit 50 twips below t.top, the delay box at t.top and the unit frame
    // 50 above it, so they line up across the row.
    placeTw(r.labAlaNum, 180, t.top + 50, 540, 255);
    r.labAlaDesc = new Label(frame3_, QStringLiteral("labAlaDesc_") + n, t.text.mid(4).trimmed());
    r.labAlaDesc->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    placeTw(r.labAlaDesc, 720, t.top + 50, 2640, 255);
    auto box = [&](const QString& name, double left) {
        auto* c = new QCheckBox(frame3_);
        c->setObjectName(name + n);
        placeTw(c, left, t.top + 50, 300, 255);
        connect(c, &QCheckBox::toggled, this, &markChanged);
        return c;
    };
    r.chkAlaEnable = box(QStringLiteral("chkAlaEnable_"), 3390);
    r.chkAlaRelay = box(QStringLiteral("chkAlaRelay_"), 4020);
    // The shifts from the constructor apply here, so rows must be added after construction.
    r.chkAlaSlow = box(QStringLiteral("chkAlaSlow_"), 4620 + slowShiftTw_);
    r.txtAlaDelay = new QLineEdit(QStringLiteral("000"), frame3_);
    r.txtAlaDelay->setObjectName(QStringLiteral("txtAlaDelay_") + n);
    r.txtAlaDelay->setAlignment(Qt::AlignCenter);
    placeTw(r.txtAlaDelay, 5130 + delayShiftTw_, t.top, 495, 315);
    // A delay typed counts as an edit at the keystroke, before the box is left.
    connect(r.txtAlaDelay, &QLineEdit::textEdited, this, &markChanged);
    connect(r.txtAlaDelay, &QLineEdit::editingFinished, this,
            [this, i] { txtAlaDelay_Validate(i); });
    r.FrameOpt = new QWidget(frame3_);
    r.FrameOpt->setObjectName(QStringLiteral("FrameOpt_") + n);
    placeTw(r.FrameOpt, 5640 + delayShiftTw_, t.top - 50, 1500, 345);
    r.optAlaSec = new QRadioButton(QStringLiteral("sec"), r.FrameOpt);
    r.optAlaSec->setObjectName(QStringLiteral("optAlaSec_") + n);
    placeTw(r.optAlaSec, 0, 30, 720, 285);
    r.optAlaMin = new QRadioButton(QStringLiteral("min"), r.FrameOpt);
    r.optAlaMin->setObjectName(QStringLiteral("optAlaMin_") + n);
    placeTw(r.optAlaMin, 720, 30, 720, 285);
    // Seconds is the default unit. Only the seconds button is connected, but within the pair
    // either choice toggles it.
    r.optAlaSec->setChecked(true);
    connect(r.optAlaSec, &QRadioButton::toggled, this, &markChanged);
    rows_.append(r);
}

void frmAlarmProp::AddSeparator(double y) {
    auto* line =
        new LineShape(frame3_, QStringLiteral("LineSep_") + QString::number(lines_.size() + 1));
    line->setPoints(0, y, 7380, y);
    lines_.append(line);
}

void frmAlarmProp::SetTitle(const QString& title) {
    frame2_->setWindowTitle(title);
    setWindowTitle(title);
}

void frmAlarmProp::FitScrollBar(double lastY) {
    // No scroll bar when the content fits. Otherwise the range goes 1000 twips past the end: lastY
    // 8000 gives a maximum of 2985.
    if (lastY <= kFrame2Height) {
        return;
    }
    vscroll_->setMaximum(RoundHalfEvenTo<int>(lastY - kFrame2Height + 1000.0));
    vscroll_->show();
}

const frmAlarmProp::Row* frmAlarmProp::row(int i) const {
    // Index 0, the placeholder, and any index past the last row give nullptr.
    return i >= 1 && i < rows_.size() ? &rows_[i] : nullptr;
}

void frmAlarmProp::Form_Activate() {
    // The write buttons follow the login each time the window is activated.
    enableWrites(UserLogin);
}

void frmAlarmProp::txtAlaDelay_Validate(int i) {
    const Row* r = row(i);
    // A delay the box shows as the row holds it stays, also one beyond what could be typed.
    if (r == nullptr || !DelayTyped(i, r->txtAlaDelay->text())) {
        return;
    }
    // The value is rounded half to even, then clamped to 0 through kMaxAlarmDelay: "12.5" becomes
    // 12 and "-3" becomes 0. It is shown with at least three digits, so 7 is shown as "007".
    const int32_t v = std::clamp<int32_t>(RoundHalfEvenTo<int32_t>(Val(r->txtAlaDelay->text())), 0,
                                          kMaxAlarmDelay);
    r->txtAlaDelay->setText(FormatNumber(v, QStringLiteral("000")));
    // Set by hand, because setText does not raise textEdited.
    AlarmTable.Changed = true;
}

void frmAlarmProp::DefButton_Click() {
    // Only what the row lets the operator set takes its default: the flags its edit mask locks,
    // the flags it does not show and a locked delay keep what was read from the controller.
    for (int i = 1; i <= AlarmCount && i <= kMaxAlarmRows; ++i) {
        TakeAlarmSettings(i, AlarmTable.DefFlags[i], AlarmTable.DefDelay[i]);
        DisplayAlarmProp(i);
    }
}

void frmAlarmProp::RxButton_Click() {
    PostFor(this, SetupJobs.ReadAlarms, true);
}

void frmAlarmProp::TxButton_Click() {
    // The grid's values go into the table before the write job is posted.
    GetAlarmPropFromForm();
    PostWriteFor(this, SetupJobs.WriteAlarms, true);
}

bool frmAlarmProp::HoldsUnsentEdits() const {
    return AlarmTable.Changed;
}

frmAlarmProp* FindAlarmForm() {
    return qobject_cast<frmAlarmProp*>(FindForm(kFormName));
}

frmAlarmProp* ReloadAlarmForm() {
    // The loop deletes every open window of this name, not only the first.
    while (frmAlarmProp* old = FindAlarmForm()) {
        delete old;
    }
    // Pending events run before the new window is built.
    eventPump().processEvents();
    auto* form = new frmAlarmProp(FindForm(QStringLiteral("frmMain")));
    // The new window is built hidden, and the caller decides when to show it.
    form->hide();
    return form;
}

}  // namespace pelm
