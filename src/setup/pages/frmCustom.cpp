/*
 * Builds the custom values window: a bold name label and a bordered value label per custom value,
 * on a tall sheet that a scroll bar slides inside a fixed viewport. Labels are created for every
 * index, so list position i always means value i, but only the values that exist are placed, shown
 * and numbered in order. ShowValues copies CustomValues into the labels and marks unsent edits
 * when a visible label changes. A click opens the input dialog, which writes back into
 * CustomValues, and Transmit raises the custom write job.
 */
#include "setup/pages/frmCustom.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "base/DeviceJob.h"
#include "base/FitText.h"
#include "base/NestedWait.h"
#include "base/NumberText.h"
#include "base/OpenWindows.h"
#include "base/Twips.h"
#include "base/WheelGuard.h"
#include "base/WindowRequests.h"
#include "setup/pages/CustomTransfer.h"
#include "setup/pages/SetupPage.h"
#include "setup/pages/frmInput.h"
#include "state/AccessFlags.h"
#include "state/SetupJobs.h"
#include "texts/TranslateForm.h"
#include "ui/main/Label.h"

namespace pelm {

namespace {

const QString kFormName = QStringLiteral("frmCustom");
// Height of the visible viewport in twips; the sheet slides under it.
constexpr double kFrame2Height = 5900.0;
constexpr double kRowPitch = 400.0;

Label* rowLabel(QWidget* sheet, const QString& name, int i) {
    auto* l = new Label(sheet, name + QString::number(i));
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    l->hide();
    return l;
}

}  // namespace

frmCustom::frmCustom(QWidget* parent)
    : SetupDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                              Qt::WindowTitleHint) {
    setObjectName(kFormName);
    setTextId(this, 2196);
    setFixedSize(twipsToPixels(3300), twipsToPixels(6840));
    frame1_ = new QGroupBox(this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    placeTw(frame1_, 120, 60, 3060, 6135);
    frame2_ = new QWidget(frame1_);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    placeTw(frame2_, 120, 150, 2535, kFrame2Height);
    frame3_ = new QWidget(frame2_);
    frame3_->setObjectName(QStringLiteral("Frame3"));
    placeTw(frame3_, 0, 0, 2500, 12000);
    vscroll_ = new QScrollBar(Qt::Vertical, frame1_);
    LetWheelScroll(vscroll_);
    vscroll_->setObjectName(QStringLiteral("VScroll1"));
    placeTw(vscroll_, 2700, 150, 255, kFrame2Height);
    vscroll_->setMaximum(6000);
    connect(vscroll_, &QScrollBar::valueChanged, this,
            [this](int value) { setTopTw(frame3_, -value); });

    tx_ = new QPushButton(QStringLiteral("Transmit"), this);
    tx_->setObjectName(QStringLiteral("cmdTx"));
    setTextId(tx_, 97);
    placeTw(tx_, 120, 6330, 1455, 375);
    exit_ = new QPushButton(QStringLiteral("Exit"), this);
    exit_->setObjectName(QStringLiteral("ExitButton"));
    setTextId(exit_, 100);
    placeTw(exit_, 1725, 6330, 1455, 375);
    connect(tx_, &QPushButton::clicked, this, &frmCustom::cmdTx_Click);
    connect(exit_, &QPushButton::clicked, this, &frmCustom::ExitButton_Click);
    KeepWayOutWhileWorkWaits(exit_);

    TranslateForm(this);
    WidenToCaption(*this);
    // The window opens on the current controller: values read from another one are not shown.
    static_cast<void>(ForgetOtherControllersCustomValues());
    buildRows();
    // Cleared after the first fill, so loading the window never counts as an unsent edit.
    CustomValuesChanged = false;
}

void frmCustom::buildRows() {
    // Element 0 is a hidden placeholder, which makes names_[i] and values_[i] belong to custom
    // value i.
    names_.append(rowLabel(frame3_, QStringLiteral("labCusD_"), 0));
    values_.append(rowLabel(frame3_, QStringLiteral("CusVal_"), 0));
    int n = 0;
    for (int i = 1; i <= kCustomValueCount; ++i) {
        Label* name = rowLabel(frame3_, QStringLiteral("labCusD_"), i);
        Label* value = rowLabel(frame3_, QStringLiteral("CusVal_"), i);
        value->setSingleBorder(true);
        value->setAlignment(Qt::AlignCenter);
        names_.append(name);
        values_.append(value);
        connect(value, &Label::clicked, this, [this, i] { CusVal_Click(i); });
        // Absent values keep their hidden labels so the indexes stay aligned; they get no place
        // and no number.
        if (!CustomValueExists(i)) {
            continue;
        }
        ++n;
        // Rows are numbered by shown position. With only values 2 and 5 present, they land at 400
        // and 800 twips as CU01 and CU02.
        const double top = kRowPitch * n;
        placeTw(name, 200, top, 700, 255);
        name->setText(QStringLiteral("CU") + FormatNumber(n, QStringLiteral("00")));
        // The taller bordered value box starts 50 twips higher to line up with its name.
        placeTw(value, 1000, top - 50, 1200, 315);
        name->setEnabled(AdvancedLogin);
        value->setEnabled(AdvancedLogin);
        name->show();
        value->show();
        // The sheet ends 450 twips below the last shown row's top, which is 400n + 450 for n rows.
        setHeightTw(frame3_, top - 50 + 500);
    }
    // The scroll range is how far the sheet overhangs the 5900-twip viewport. 13 rows give 5650
    // and no scroll bar; 14 rows give 6050, a range of 150, a page step of 30 and a single step of
    // 7.
    const int d = static_cast<int>(heightTw(frame3_) - heightTw(frame2_));
    if (d < 1) {
        vscroll_->hide();
    } else {
        vscroll_->setMaximum(d);
        vscroll_->setPageStep(d / 5);
        vscroll_->setSingleStep(d / 20);
        vscroll_->show();
    }
    ShowValues();
}

void frmCustom::ShowValues() {
    // The size check keeps the loop inside the labels built so far.
    for (int i = 1; i <= kCustomValueCount && i < values_.size(); ++i) {
        const QString text =
            FormatNumber(CustomValues[static_cast<size_t>(i)], QStringLiteral("####0"));
        if (values_[i]->text() == text) {
            continue;
        }
        values_[i]->setText(text);
        // Only changes while visible count. The fill during construction marks nothing, while a
        // change after an edit in the dialog does.
        if (isVisible()) {
            CustomValuesChanged = true;
        }
    }
}

void frmCustom::Form_Activate() {
    // The rows follow the login of the moment, so a logout closes editing here too.
    for (int i = 1; i < values_.size(); ++i) {
        names_[i]->setEnabled(AdvancedLogin);
        values_[i]->setEnabled(AdvancedLogin);
    }
}

void frmCustom::CusVal_Click(int i) {
    Label* value = CusVal(i);
    // QList::value gives null for an index outside the list; disabled or hidden rows ignore clicks
    // too.
    if (value == nullptr || !value->isEnabled() || !value->isVisible()) {
        return;
    }
    frmInput dialog(this);
    dialog.PLab()->setText(labCusD(i)->text());
    dialog.BasDesc()->clear();
    dialog.BasVal()->setText(value->text());
    dialog.BasK()->hide();
    dialog.BasM()->hide();
    // The negative row tells the input dialog's OK that this is custom value i, not a setup row.
    InputRow = static_cast<int16_t>(-i);
    {
        const NestedWait wait(WaitKind::User);
        dialog.exec();
    }
    // Picks up the value stored by the dialog; a changed label marks the values changed.
    ShowValues();
}

void frmCustom::cmdTx_Click() {
    PostWriteFor(this, SetupJobs.WriteCustom, true);
}

bool frmCustom::HoldsUnsentEdits() const {
    return CustomValuesChanged;
}

frmCustom* FindCustomForm() {
    return qobject_cast<frmCustom*>(FindForm(kFormName));
}

void ShowCustom() {
    // Does nothing when the window is not loaded.
    if (frmCustom* form = FindCustomForm()) {
        form->ShowValues();
    }
}

QWidget* Create_frmCustom() {
    auto* form = new frmCustom();
    form->hide();
    return form;
}

}  // namespace pelm
