/*
 * Builds and runs the window of one setup page, whose row i stands for element i of the SetupPage
 * arrays. A loader calls AddRow for each table row, AddSeparator and SetTitle, then FitScrollBar
 * with the lowest y, and ConnectRows last, so that the values set while building reach no handler.
 * Once connected, a slider, list or k/M box hands its row to TakeSetupRow or UpdateSetupValue, and
 * a value box opens frmInput. Receive and Transmit only post the page's read and write jobs.
 * ReloadSetupForm deletes every loaded setup window before it creates a fresh, hidden one.
 */
#include "setup/pages/frmSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>

#include "base/EventPump.h"
#include "base/NestedWait.h"
#include "base/NumberText.h"
#include "base/OpenWindows.h"
#include "base/Prompts.h"
#include "base/Twips.h"
#include "base/WheelGuard.h"
#include "base/WindowRequests.h"
#include "setup/pages/SetupCommands.h"
#include "setup/pages/SetupPage.h"
#include "setup/pages/SetupTransfer.h"
#include "setup/pages/frmInput.h"
#include "state/AccessFlags.h"
#include "state/SetupJobs.h"
#include "texts/TranslateForm.h"
#include "ui/main/Label.h"
#include "ui/main/LineShape.h"

namespace pelm {

namespace {

// All sizes are in twips. The sheet (Frame3) is kSheetHeight tall and slides inside Frame2, which
// shows only kFrame2Height of it.
const QString kFormName = QStringLiteral("frmSetup");
constexpr double kFrame2Height = 6735.0;
constexpr double kSheetWidth = 7000.0;
constexpr double kSheetHeight = 15000.0;
constexpr double kScrollExtra = 1000.0;

// Types 0, 1, 3 and 5 get a slider beside the value box; BasVal_DblClick also lets type 4, which
// uses the k and M boxes, open the input dialog.
bool isSliderType(uint8_t type) {
    return type == 0 || type == 1 || type == 3 || type == 5;
}

bool isListType(uint8_t type) {
    return type == 2 || type == 6;
}

}  // namespace

frmSetup::frmSetup(QWidget* parent)
    : TransferDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(kFormName);
    setTextId(this, 101);
    setFixedSize(twipsToPixels(7920), twipsToPixels(7620));

    frame1_ = new QGroupBox(QStringLiteral("Setup"), this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    placeTw(frame1_, 120, 60, 7620, 6975);

    frame2_ = new QWidget(frame1_);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    placeTw(frame2_, 120, 180, kSheetWidth, kFrame2Height);

    frame3_ = new QWidget(frame2_);
    frame3_->setObjectName(QStringLiteral("Frame3"));
    placeTw(frame3_, 0, 0, kSheetWidth, kSheetHeight);

    vscroll_ = new QScrollBar(Qt::Vertical, frame1_);
    LetWheelScroll(vscroll_);
    vscroll_->setObjectName(QStringLiteral("VScroll1"));
    placeTw(vscroll_, 7200, 180, 255, kFrame2Height);
    // A provisional range: FitScrollBar sets the maximum the page needs.
    vscroll_->setRange(0, 8000);
    vscroll_->setSingleStep(20);
    vscroll_->setPageStep(100);
    vscroll_->hide();
    connect(vscroll_, &QScrollBar::valueChanged, this, &frmSetup::VScroll1_Change);

    addTransferButtons(7140);

    rows_.append(Row{});  // element 0: the design row, never shown
    TranslateForm(this);
    fitTransferButtons();
}

frmSetup::~frmSetup() {
    ForgetSetupSecrets();
}

// The new row's index is the list's size, so the first row added is row 1. The first four
// characters of the text go to the bold label and the trimmed rest to the description: "P01
// Setpoint" gives "P01 " and "Setpoint".
void frmSetup::AddRow(const PageTableRow& t) {
    const int i = static_cast<int>(rows_.size());
    const QString n = QString::number(i);
    Row r;
    r.PLab = new Label(frame3_, QStringLiteral("PLab_") + n, t.text.left(4));
    QFont bold = r.PLab->font();
    bold.setBold(true);
    r.PLab->setFont(bold);
    r.PLab->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    placeTw(r.PLab, 60, t.top + 50, 480, 255);
    r.BasDesc = new Label(frame3_, QStringLiteral("BasDesc_") + n, t.text.mid(4).trimmed());
    r.BasDesc->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    placeTw(r.BasDesc, 540, t.top + 50, 3945, 255);
    r.BasVal = new Label(frame3_, QStringLiteral("BasVal_") + n);
    r.BasVal->setSingleBorder(true);
    r.BasVal->setOpaque(true);
    r.BasVal->setBackColor(Qt::white);
    r.BasVal->setAlignment(Qt::AlignCenter);
    placeTw(r.BasVal, 4620, t.top, 975, 285);
    r.BasScroll = new QSlider(Qt::Horizontal, frame3_);
    r.BasScroll->setObjectName(QStringLiteral("BasScroll_") + n);
    placeTw(r.BasScroll, 5580, t.top, 1300, 285);
    r.BasCombo = new QComboBox(frame3_);
    r.BasCombo->setObjectName(QStringLiteral("BasCombo_") + n);
    placeTw(r.BasCombo, 4620, t.top, 2250, 315);
    r.BasK = new QCheckBox(QStringLiteral("k"), frame3_);
    r.BasK->setObjectName(QStringLiteral("BasK_") + n);
    placeTw(r.BasK, 4620, t.top, 600, 285);
    r.BasM = new QCheckBox(QStringLiteral("M"), frame3_);
    r.BasM->setObjectName(QStringLiteral("BasM_") + n);
    placeTw(r.BasM, 5280, t.top, 600, 285);
    r.BasK->hide();
    r.BasM->hide();
    r.BasScroll->hide();
    r.BasCombo->hide();

    r.BasVal->setText(FormatNumber(t.defaultValue, t.format));
    // The box of an access code shows it masked; a slider would show it by its position.
    const bool secret = t.reg == kKeypadCodeRegister;
    // The slider's range is the limits rounded half-even, and a tick is a tenth of the span: min 0
    // and max 900 give a tick of 90, while a span of 10 or less steps by 1.
    if (isSliderType(t.ctlType)) {
        const int lo = RoundHalfEvenTo<int>(t.min);
        const int hi = RoundHalfEvenTo<int>(t.max);
        r.BasScroll->setRange(lo, hi);
        const double span = t.max - t.min;
        const int tick = span > 10.0 ? RoundHalfEvenTo<int>(span / 10.0) : 1;
        r.BasScroll->setTickInterval(tick);
        r.BasScroll->setPageStep(tick);
        r.BasScroll->setVisible(!secret);
    } else if (isListType(t.ctlType)) {
        r.BasVal->hide();
        r.BasCombo->addItems(t.entries);
        r.BasCombo->setCurrentIndex(0);
        r.BasCombo->show();
    }
    rows_.append(r);
}

void frmSetup::AddSeparator(double y) {
    auto* line =
        new LineShape(frame3_, QStringLiteral("LineSep_") + QString::number(lines_.size() + 1));
    line->setPoints(0, y, 7980, y);
    line->show();
    lines_.append(line);
}

void frmSetup::SetTitle(const QString& title, const QString& instrument) {
    frame1_->setTitle(title);
    setWindowTitle(title + QStringLiteral(" - ") + instrument);
}

// With the last row at 9000 twips the maximum is 9000 - 6735 + 1000 = 3265. A page that fits
// leaves the bar hidden.
void frmSetup::FitScrollBar(double lastY) {
    if (lastY <= kFrame2Height) {
        return;
    }
    vscroll_->setMaximum(RoundHalfEvenTo<int>(lastY - kFrame2Height + kScrollExtra));
    vscroll_->show();
}

void frmSetup::ConnectRows() {
    for (int i = 1; i < rows_.size(); ++i) {
        const Row& r = rows_[i];
        // Each lambda captures its own row index, so one handler serves every row.
        connect(r.BasScroll, &QSlider::valueChanged, this, [this, i] { Row_Changed(i); });
        connect(r.BasCombo, &QComboBox::currentIndexChanged, this, [this, i] { Row_Changed(i); });
        connect(r.BasK, &QCheckBox::clicked, this, [this, i] { BasKM_Click(i, true); });
        connect(r.BasM, &QCheckBox::clicked, this, [this, i] { BasKM_Click(i, false); });
        connect(r.BasVal, &Label::doubleClicked, this, [this, i] { BasVal_DblClick(i); });
    }
}

const frmSetup::Row* frmSetup::row(int i) const {
    // Row 0, the design row, is never handed out.
    if (i < 1 || i >= rows_.size()) {
        return nullptr;
    }
    return &rows_[i];
}

void frmSetup::SetValueText(int i, const QString& text) {
    const Row* r = row(i);
    if (r == nullptr || r->BasVal->text() == text) {
        return;
    }
    r->BasVal->setText(text);
    SetupPage.Changed = true;
}

// Every row's controls need a login. Only rows up to kMaxSetupRows have a lock entry to check, and
// the k/M boxes are not touched here.
void frmSetup::Form_Activate() {
    enableWrites(UserLogin);
    for (int i = 1; i < rows_.size(); ++i) {
        const bool editable = UserLogin && !(i <= kMaxSetupRows && SetupPage.Locked[i]);
        rows_[i].BasVal->setEnabled(editable);
        rows_[i].BasScroll->setEnabled(editable);
        rows_[i].BasCombo->setEnabled(editable);
    }
}

void frmSetup::BasVal_DblClick(int i) {
    const Row* r = row(i);
    if (r == nullptr || !r->BasVal->isEnabled()) {
        return;
    }
    // Only slider rows and type 4 can be typed into; any other type beeps and opens nothing.
    const uint8_t type = SetupPage.CtlType[i];
    if (!isSliderType(type) && type != 4) {
        prompts().beep();
        return;
    }
    frmInput dialog(this);
    dialog.PLab()->setText(r->PLab->text());
    dialog.BasDesc()->setText(r->BasDesc->text());
    dialog.BasVal()->setText(r->BasVal->text());
    dialog.BasK()->setVisible(type == 4);
    dialog.BasM()->setVisible(type == 4);
    dialog.BasK()->setChecked(type == 4 && r->BasK->isChecked());
    dialog.BasM()->setChecked(type == 4 && r->BasM->isChecked());
    // The dialog reads InputRow to know which row OK stores into, so it must be set before exec.
    InputRow = static_cast<int16_t>(i);
    {
        const NestedWait wait(WaitKind::User);
        dialog.exec();
    }
}

// Rows beyond kMaxSetupRows are left as they are.
void frmSetup::DefButton_Click() {
    for (int i = 1; i < rows_.size() && i <= kMaxSetupRows; ++i) {
        // A locked row keeps the value read from the controller.
        if (!SetupRowSettable(i)) {
            continue;
        }
        const Row& r = rows_[i];
        const uint8_t type = SetupPage.CtlType[i];
        if (isSliderType(type)) {
            // With the signals blocked, the change does not reach Row_Changed as well; the row is
            // taken once, explicitly, on the next line.
            const QSignalBlocker quiet(r.BasScroll);
            r.BasScroll->setValue(RoundHalfEvenTo<int>(SetupPage.Default[i]));
            TakeSetupRow(i);
        } else if (isListType(type)) {
            // A list's position is its value minus its minimum: Min 1 and Default 3 select entry
            // 2. A default outside the list leaves the combo as it is.
            const qint64 p = RoundHalfEven(SetupPage.Default[i] - SetupPage.Min[i]);
            if (p >= 0 && p < r.BasCombo->count()) {
                const QSignalBlocker quiet(r.BasCombo);
                r.BasCombo->setCurrentIndex(static_cast<int>(p));
                TakeSetupRow(i);
            }
        }
        // The white background is set on each settable row, whatever its type.
        r.BasVal->setBackColor(Qt::white);
    }
}

void frmSetup::RxButton_Click() {
    PostFor(this, SetupJobs.ReadPage, true);
}

void frmSetup::TxButton_Click() {
    // The set-point the advanced page is judged with is read by the write job, as it writes.
    if (!CheckSetupRules(std::nullopt)) {
        // The write job is posted only when CheckSetupRules returns false. std::nullopt passes no
        // set-point, as the comment above says.
        PostWriteFor(this, SetupJobs.WritePage, true);
    }
}

bool frmSetup::HoldsUnsentEdits() const {
    return SetupPage.Changed;
}

void frmSetup::VScroll1_Change(int value) {
    // The sheet moves up by as many twips as the bar's value.
    setTopTw(frame3_, -value);
}

void frmSetup::Row_Changed(int i) {
    TakeSetupRow(i);
}

void frmSetup::BasKM_Click(int i, bool kBox) {
    const Row* r = row(i);
    if (r == nullptr) {
        return;
    }
    // The page counts as changed before the value is rebuilt from the boxes.
    SetupPage.Changed = true;
    QCheckBox* clicked = kBox ? r->BasK : r->BasM;
    QCheckBox* other = kBox ? r->BasM : r->BasK;
    // k and M never stand checked together. Unchecking one leaves both clear.
    if (clicked->isChecked()) {
        other->setChecked(false);
    }
    UpdateSetupValue(i);
}

frmSetup* FindSetupForm() {
    return qobject_cast<frmSetup*>(FindForm(kFormName));
}

frmSetup* ReloadSetupForm() {
    // The loop deletes every setup window found, not just the first.
    while (frmSetup* old = FindSetupForm()) {
        delete old;
    }
    // Pending events are handled before the new window is made, so it does not start while work
    // queued by the old ones is still waiting.
    eventPump().processEvents();
    QWidget* owner = FindForm(QStringLiteral("frmMain"));
    auto* form = new frmSetup(owner);
    form->hide();
    return form;
}

}  // namespace pelm
