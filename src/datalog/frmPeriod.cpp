/*
 * Builds the period dialog: four boxes (start date, start time, end date, end time), each with its
 * own - and + step buttons, normalized when editing finishes. The constructor copies the owner's
 * four boxes only when the global PeriodOwner is "G" or "L", so ShowPeriodDialog sets that code
 * before building the dialog. OK parses the boxes with ReadPeriod, writes the result into the
 * owner's boxes and calls periodChosen. The dialog then closes and, having WA_DeleteOnClose,
 * deletes itself.
 */
#include "datalog/frmPeriod.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "base/Clock.h"
#include "texts/TranslateForm.h"

namespace pelm {

namespace {

// The local date of the program clock, used as the fallback for dates that do not read.
QDate today() {
    return clock().now().toLocalTime().date();
}

}  // namespace

frmPeriod::frmPeriod(PeriodOwnerWindow* owner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), owner_(owner) {
    setObjectName(QStringLiteral("frmPeriod"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Select period"));
    setTextId(this, 168);
    auto* grid = new QGridLayout(this);
    auto* fromLabel = new QLabel(QStringLiteral("From:"), this);
    auto* toLabel = new QLabel(QStringLiteral("To:"), this);
    setTextId(fromLabel, 21);
    setTextId(toLabel, 22);
    grid->addWidget(fromLabel, 0, 0);
    grid->addWidget(toLabel, 0, 2);
    // Pointers to the boxes_ members, so one loop fills From, FromHr, To and ToHr in that order;
    // index b also picks the grid column, the tooltip and the step pair.
    QLineEdit** edits[4] = {&boxes_.From, &boxes_.FromHr, &boxes_.To, &boxes_.ToHr};
    const int tips[4] = {169, 170, 171, 172};
    for (int b = 0; b < 4; ++b) {
        auto* edit = new QLineEdit(this);
        edit->setMinimumWidth(90);
        setToolTipId(edit, tips[b]);
        *edits[b] = edit;
        grid->addWidget(edit, 1, b);
        auto* row = new QHBoxLayout;
        for (int forward = 0; forward < 2; ++forward) {
            auto* button =
                new QPushButton(forward != 0 ? QStringLiteral("+") : QStringLiteral("-"), this);
            // Not auto-default, so the step buttons never take Enter from the default OK button.
            button->setAutoDefault(false);
            button->setFixedWidth(32);
            steps_[b][forward] = button;
            row->addWidget(button);
            connect(button, &QPushButton::clicked, this,
                    [this, b, forward] { step(b, forward != 0 ? 1 : -1); });
        }
        row->addStretch();
        grid->addLayout(row, 2, b);
    }
    // Even indexes are dates and odd ones times; finishing any date box runs ValidDate, which
    // rechecks both date boxes, not only the one edited.
    const bool isDate[4] = {true, false, true, false};
    for (int b = 0; b < 4; ++b) {
        connect(*edits[b], &QLineEdit::editingFinished, this,
                isDate[b] ? &frmPeriod::ValidDate : &frmPeriod::ValidTime);
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    setTextId(cancel, 28);
    ok->setDefault(true);
    cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 3, 0, 1, 4);
    connect(ok, &QPushButton::clicked, this, &frmPeriod::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    TranslateForm(this);

    // PeriodOwner is global and read here, after ShowPeriodDialog set it; any other code leaves
    // the boxes empty.
    const QString code = PeriodOwner;
    if (owner_ != nullptr && (code == QLatin1String("G") || code == QLatin1String("L"))) {
        const PeriodBoxes source = owner_->periodBoxes();
        boxes_.From->setText(source.From->text());
        boxes_.FromHr->setText(source.FromHr->text());
        boxes_.To->setText(source.To->text());
        boxes_.ToHr->setText(source.ToHr->text());
    }
}

QPushButton* frmPeriod::stepButton(int box, bool forward) const {
    return steps_[box][forward ? 1 : 0];
}

void frmPeriod::ValidDate() {
    if (const auto from = ReadShortDate(boxes_.From->text())) {
        boxes_.From->setText(ShortDateText(*from));
    } else {
        boxes_.From->setText(ShortDateText(today()));
        return;
    }
    // Reached only when the start date read; an end date that does not read becomes tomorrow.
    const auto to = ReadShortDate(boxes_.To->text());
    boxes_.To->setText(ShortDateText(to ? *to : today().addDays(1)));
}

void frmPeriod::ValidTime() {
    if (const auto from = ReadTimeOfDay(boxes_.FromHr->text())) {
        boxes_.FromHr->setText(TimeOfDayText(*from));
    } else {
        boxes_.FromHr->setText(QStringLiteral("00:00:00"));
        return;
    }
    const auto to = ReadTimeOfDay(boxes_.ToHr->text());
    boxes_.ToHr->setText(to ? TimeOfDayText(*to) : QStringLiteral("00:00:00"));
}

void frmPeriod::step(int box, int direction) {
    QLineEdit* edit = (box == 0   ? boxes_.From
                       : box == 1 ? boxes_.FromHr
                       : box == 2 ? boxes_.To
                                  : boxes_.ToHr);
    // Boxes 0 and 2 hold dates: "-" on a date moves it one day back; text that does not read is
    // left as it is.
    if (box % 2 == 0) {
        if (const auto date = ReadShortDate(edit->text())) {
            edit->setText(ShortDateText(date->addDays(direction)));
        }
        return;
    }
    // A time steps by one hour, e.g. 23:30 forward becomes 00:30.
    if (const auto time = ReadTimeOfDay(edit->text())) {
        // The time wraps within the day; the date is not touched.
        edit->setText(TimeOfDayText(time->addSecs(3600 * direction)));
    }
}

void frmPeriod::cmdOK_Click() {
    const auto period = ReadPeriod(boxes_);
    // When the boxes do not read or there is no owner, nothing is written, yet the dialog still
    // closes.
    if (period && owner_ != nullptr) {
        WritePeriod(owner_->periodBoxes(), period->Start, period->End);
        owner_->periodChosen(*period);
    }
    close();
}

frmPeriod* ShowPeriodDialog(QWidget* ownerWidget, PeriodOwnerWindow* owner,
                            const QString& ownerCode) {
    // Must come before the constructor, which reads it to decide whether to copy the owner's
    // boxes.
    PeriodOwner = ownerCode;
    auto* dialog = new frmPeriod(owner, ownerWidget);
    // Modeless, so the owner window stays usable while the dialog is open.
    dialog->setModal(false);
    dialog->show();
    return dialog;
}

}  // namespace pelm
