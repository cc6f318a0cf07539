/*
 * Builds and drives the controller clock window: six visible fields from day to seconds plus a
 * hidden seventh, each under a heading, laid out from the place table. On load it raises one read
 * and starts an 800 ms timer that keeps posting polls while no write waits. A click or edit in a
 * field stops the timer, drops any queued read and makes Transmit the Enter button; StartRefresh
 * undoes all three. ShowClock and ShowNoClock fill the fields, and FieldTexts hands their texts
 * back in the same field-enum order used throughout.
 */
#include "setup/pages/frmClock.h"

#include <algorithm>

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "base/Clock.h"
#include "base/FitText.h"
#include "base/NumberText.h"
#include "base/OpenWindows.h"
#include "base/Twips.h"
#include "base/WindowRequests.h"
#include "state/AccessFlags.h"
#include "state/PendingRequests.h"
#include "texts/TranslateForm.h"
#include "ui/main/Label.h"

namespace pelm {

namespace {

const QString kFormName = QStringLiteral("frmClock");
constexpr int kRefreshMs = 800;

// Left to right on the window: day, month, year, hours, minutes, seconds; the hidden field
// last. Each with its heading's text id and design caption.
struct FieldPlace {
    // Index into fields_ and headings_, and the number in the child names RtcLabel_n and
    // RtcText_n.
    int field;
    double left;
    double width;
    int textId;
    const char* caption;
};
// Positions are in twips. Each heading sits at top 60 and its field at top 330, sharing left and
// width, so the year column is wider to hold four digits.
constexpr FieldPlace kPlaces[] = {
    {Day, 120, 465, 370, "DD"},    {Month, 630, 465, 371, "MM"},    {Year, 1140, 690, 372, "YYYY"},
    {Hours, 1875, 465, 373, "hh"}, {Minutes, 2385, 465, 374, "mm"}, {Seconds, 2895, 465, 375, "ss"},
    {Hidden, 3360, 120, 0, ""},
};

}  // namespace

frmClock::frmClock(QWidget* parent)
    : SetupDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                              Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(kFormName);
    setTextId(this, 2168);
    setFixedSize(twipsToPixels(3600), twipsToPixels(1245));
    for (const FieldPlace& p : kPlaces) {
        const QString n = QString::number(p.field);
        auto* heading =
            new Label(this, QStringLiteral("RtcLabel_") + n, QString::fromLatin1(p.caption));
        heading->setAlignment(Qt::AlignCenter);
        setTextId(heading, p.textId);
        placeTw(heading, p.left, 60, p.width, 255);
        auto* field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("RtcText_") + n);
        field->setAlignment(Qt::AlignCenter);
        QFont bold = field->font();
        bold.setBold(true);
        field->setFont(bold);
        placeTw(field, p.left, 330, p.width, 315);
        field->installEventFilter(this);
        // textEdited fires only on operator input, not on setText from ShowClock or Auto set, so
        // only typing marks unsent edits.
        connect(field, &QLineEdit::textEdited, this, [this, i = p.field] { RtcText_Change(i); });
        headings_[static_cast<size_t>(p.field)] = heading;
        fields_[static_cast<size_t>(p.field)] = field;
    }
    // The hidden field keeps its slot in the field-ordered arrays without being shown.
    headings_[Hidden]->hide();
    fields_[Hidden]->hide();

    tx_ = new QPushButton(QStringLiteral("Transmit"), this);
    tx_->setObjectName(QStringLiteral("TxButton"));
    setTextId(tx_, 97);
    placeTw(tx_, 120, 750, 1575, 375);
    auto_ = new QPushButton(QStringLiteral("Auto set"), this);
    auto_->setObjectName(QStringLiteral("AutoButton"));
    setTextId(auto_, 376);
    placeTw(auto_, 1800, 750, 1635, 375);
    auto_->setDefault(true);
    tx_->setEnabled(false);
    auto_->setEnabled(false);
    connect(tx_, &QPushButton::clicked, this, &frmClock::TxButton_Click);
    connect(auto_, &QPushButton::clicked, this, &frmClock::AutoButton_Click);

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(kRefreshMs);
    connect(timer_, &QTimer::timeout, this, &frmClock::Timer1_Timer);

    TranslateForm(this);
    // The caption says at length what the window does, in some languages at twice the width of
    // the row of fields.
    WidenToCaption(*this);
    // One read at load, so the fields can fill before the first timer tick.
    PostFor(this, PendingRequests.RtcRead, true);
    timer_->start();
}

std::array<QString, kClockFields> frmClock::FieldTexts() const {
    std::array<QString, kClockFields> texts;
    for (size_t k = 0; k < texts.size(); ++k) {
        texts[k] = fields_[k]->text();
    }
    return texts;
}

void frmClock::ShowClock(const std::array<int16_t, kClockFields>& values) {
    for (size_t k = 0; k < values.size(); ++k) {
        // Only the year is offset. A value of 7 in the minutes slot shows as 07, while the year
        // register plus 2000 shows in four digits.
        fields_[k]->setText(k == static_cast<size_t>(Year)
                                ? FormatNumber(values[k] + 2000, QStringLiteral("0000"))
                                : FormatNumber(values[k], QStringLiteral("00")));
    }
}

void frmClock::ShowNoClock() {
    for (QLineEdit* field : fields_) {
        field->clear();
    }
}

bool frmClock::Refreshing() const {
    return timer_->isActive();
}

void frmClock::StartRefresh() {
    // Clearing typed_ here means a restart after a write no longer counts the fields as unsent
    // edits.
    typed_ = false;
    timer_->start();
    chooseDefault(auto_);
}

void frmClock::StopRefresh() {
    timer_->stop();
    // A read already asked for would overwrite the field being edited.
    DropRequest(PendingRequests.RtcRead);
    // Enter sends what the operator is editing, not the PC's time.
    chooseDefault(tx_);
}

void frmClock::chooseDefault(QPushButton* button) {
    for (QPushButton* b : {tx_, auto_}) {
        b->setDefault(b == button);
    }
}

void frmClock::Form_Activate() {
    tx_->setEnabled(UserLogin);
    auto_->setEnabled(UserLogin);
    if (UserLogin) {
        auto_->setFocus();
    }
}

void frmClock::Timer1_Timer() {
    // No poll is posted while a write is pending, so a read cannot replace the field texts that
    // the write is to send.
    if (!PendingRequests.RtcWrite) {
        PostPoll(this, PendingRequests.RtcRead, true);
    }
}

void frmClock::RtcText_Click(int) {
    StopRefresh();
}

// Editing sets typed_, which HoldsUnsentEdits reports, whereas a plain click only stops the
// refresh.
void frmClock::RtcText_Change(int) {
    typed_ = true;
    StopRefresh();
}

void frmClock::TxButton_Click() {
    PostWriteFor(this, PendingRequests.RtcWrite, true);
}

// Fills the fields with the PC's current time, four-digit year included, and raises the write at
// once. The timer keeps running, but Timer1_Timer posts nothing while the write is pending.
void frmClock::AutoButton_Click() {
    const QDateTime now = clock().now();
    const QDate d = now.date();
    const QTime t = now.time();
    const QString two = QStringLiteral("00");
    fields_[Day]->setText(FormatNumber(d.day(), two));
    fields_[Month]->setText(FormatNumber(d.month(), two));
    fields_[Year]->setText(FormatNumber(d.year(), QStringLiteral("0000")));
    fields_[Hours]->setText(FormatNumber(t.hour(), two));
    fields_[Minutes]->setText(FormatNumber(t.minute(), two));
    fields_[Seconds]->setText(FormatNumber(t.second(), two));
    PostWriteFor(this, PendingRequests.RtcWrite, true);
    // A read queued before the click would otherwise overwrite the PC time in the fields.
    DropRequest(PendingRequests.RtcRead);
}

bool frmClock::eventFilter(QObject* watched, QEvent* e) {
    // Only the clock fields are handled here; any other object goes straight to the base filter.
    const auto it = std::find(fields_.begin(), fields_.end(), watched);
    if (it == fields_.end()) {
        return SetupDialog::eventFilter(watched, e);
    }
    const int i = static_cast<int>(it - fields_.begin());
    if (e->type() == QEvent::MouseButtonPress) {
        RtcText_Click(i);
    } else if (e->type() == QEvent::FocusIn) {
        // After the click that gave the focus has placed the cursor.
        QTimer::singleShot(0, *it, &QLineEdit::selectAll);
    }
    // The event is always passed on, so the click still reaches the field and places the cursor.
    return SetupDialog::eventFilter(watched, e);
}

frmClock* FindClockForm() {
    return qobject_cast<frmClock*>(FindForm(kFormName));
}

QWidget* Create_frmClock() {
    auto* form = new frmClock();
    form->hide();
    return form;
}

}  // namespace pelm
