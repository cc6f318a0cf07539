// The instruments page of the options window: the number of slots and, one at a time, each
// slot's enable box and name; and the records taken from and shown in the pages.
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "base/Cp1252.h"
#include "base/Cp1252Validator.h"
#include "base/NumberText.h"
#include "base/Prompts.h"
#include "core/windows/frmOptions.h"
#include "core/windows/frmOptionsControls.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/InstrumentTable.h"
#include "state/LogSettings.h"
#include "state/SlotLinesKept.h"
#include "texts/Texts.h"
#include "texts/TranslateForm.h"

namespace pelm {
namespace {

using options::captionLabel;
using options::pageButton;

constexpr int16_t kMaxSlots = 32;
constexpr int kNameWidth = 50;

QLineEdit* readOnlyBox(QWidget* parent, const QString& name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignCenter);
    box->setFixedWidth(48);
    return box;
}

// A slot number or count shown in a box.
int16_t boxNumber(const QLineEdit* box) {
    return static_cast<int16_t>(std::clamp<qint64>(options::boxNumber(box), -1, 999));
}

}  // namespace

QWidget* frmOptions::buildInstrumentsPage() {
    auto* page = new QWidget;
    Instruments = new QGroupBox(page);
    Instruments->setObjectName(QStringLiteral("Instruments"));
    setTextId(Instruments, 42);

    txtNumN = readOnlyBox(Instruments, QStringLiteral("txtNumN"));
    btnAddN = pageButton(Instruments, QStringLiteral("btnAddN"), 49);
    btnRemN = pageButton(Instruments, QStringLiteral("btnRemN"), 50);
    txtActN = readOnlyBox(Instruments, QStringLiteral("txtActN"));
    btnBack = pageButton(Instruments, QStringLiteral("btnBack"), 0, QStringLiteral("<"));
    btnFwd = pageButton(Instruments, QStringLiteral("btnFwd"), 0, QStringLiteral(">"));
    btnBack->setFixedWidth(32);
    btnFwd->setFixedWidth(32);
    chkEnableN = new QCheckBox(Instruments);
    chkEnableN->setObjectName(QStringLiteral("chkEnableN"));
    setTextId(chkEnableN, 66);
    txtDesc = new QLineEdit(Instruments);
    txtDesc->setObjectName(QStringLiteral("txtDesc"));
    txtDesc->setMaxLength(kNameWidth);
    KeepToCp1252(txtDesc);  // the settings file is Windows-1252

    auto* grid = new QGridLayout(Instruments);
    grid->addWidget(captionLabel(Instruments, 48), 0, 0);
    grid->addWidget(txtNumN, 0, 1);
    auto* countButtons = new QHBoxLayout;
    countButtons->addWidget(btnAddN);
    countButtons->addWidget(btnRemN);
    countButtons->addStretch(1);
    grid->addLayout(countButtons, 0, 2);
    grid->setRowMinimumHeight(1, 12);
    grid->addWidget(captionLabel(Instruments, 65), 2, 0);
    grid->addWidget(txtActN, 2, 1);
    auto* moveButtons = new QHBoxLayout;
    moveButtons->addWidget(btnBack);
    moveButtons->addWidget(btnFwd);
    moveButtons->addStretch(1);
    grid->addLayout(moveButtons, 2, 2);
    grid->addWidget(chkEnableN, 3, 1, 1, 2);
    grid->addWidget(captionLabel(Instruments, 67), 4, 0);
    grid->addWidget(txtDesc, 4, 1, 1, 2);
    grid->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Instruments);
    layout->addStretch(1);

    connect(btnAddN, &QPushButton::clicked, this, &frmOptions::btnAddN_Click);
    connect(btnRemN, &QPushButton::clicked, this, &frmOptions::btnRemN_Click);
    connect(btnBack, &QPushButton::clicked, this, &frmOptions::btnBack_Click);
    connect(btnFwd, &QPushButton::clicked, this, &frmOptions::btnFwd_Click);
    return page;
}

int16_t frmOptions::shownSlot() const {
    return boxNumber(txtActN);
}

int16_t frmOptions::editedCount() const {
    return boxNumber(txtNumN);
}

void frmOptions::ShowAct() {
    txtNumN->setText(QString::number(CurrentInstrument.SlotCount));
    const int16_t s = shownSlot();
    if (s >= 1 && s <= kMaxSlots) {
        const InstrumentRecord& slot = InstrumentTable[static_cast<size_t>(s)];
        chkEnableN->setChecked(slot.SlotEnable > 0);
        txtDesc->setText(slot.SlotName);
    }
    txtLogSamp->setText(QString::number(LogSettings.Interval));
    txtLogStore->setText(QString::number(LogSettings.Store));
    txtLogDays->setText(QString::number(LogSettings.Days));
}

void frmOptions::SaveAct() {
    if (editedCount() < CurrentInstrument.SlotCount) {
        // Fewer slots empty the item list; No to either question undoes the removal.
        if (!prompts().question(GetText(76), QCoreApplication::applicationName()) ||
            !ResetOptions()) {
            txtNumN->setText(QString::number(CurrentInstrument.SlotCount));
        }
    }
    const int16_t count = std::clamp<int16_t>(editedCount(), 1, kMaxSlots);
    bool slotsSet = count != CurrentInstrument.SlotCount;
    const int16_t s = shownSlot();
    if (s >= 1 && s <= kMaxSlots) {
        InstrumentRecord& slot = InstrumentTable[static_cast<size_t>(s)];
        // The tick shows any enable value but 0 as ticked: only a change of the tick changes the
        // value, so that a slot whose value the file gives otherwise is no edit as it is shown.
        const bool ticked = chkEnableN->isChecked();
        const int16_t enable = ticked == (slot.SlotEnable > 0) ? slot.SlotEnable : int16_t{ticked};
        const QString name = toUpperCp1252(txtDesc->text().left(kNameWidth));
        slotsSet = slotsSet || slot.SlotEnable != enable || toUpperCp1252(slot.SlotName) != name;
        slot.SlotEnable = enable;
        slot.SlotName = name;
    }
    // Until the operator sets a slot, the file's slot lines that did not read stay as they were
    // (an unchanged count is the one already in place).
    if (slotsSet) {
        SetSlotCount(count);
    }
    LogSettings.Interval = std::clamp<int16_t>(boxNumber(txtLogSamp), 1, 999);
    LogSettings.Store = std::clamp<int16_t>(boxNumber(txtLogStore), 1, 999);
    LogSettings.Days = std::clamp<int16_t>(boxNumber(txtLogDays), 1, 999);
}

void frmOptions::btnAddN_Click() {
    SaveAct();
    const int16_t n = editedCount();
    if (n >= kMaxSlots) {
        prompts().beep();
        return;
    }
    const int16_t added = static_cast<int16_t>(n + 1);
    txtNumN->setText(QString::number(added));
    txtActN->setText(QString::number(added));
    chkEnableN->setChecked(true);
    txtDesc->setText(CustomSettings.FamilyNameB[1] + QLatin1Char(' ') +
                     QStringLiteral("%1").arg(added, 2, 10, QLatin1Char('0')));
}

// The added slot stands only in the page's boxes until the next SaveAct takes them (a page shown,
// OK): what that would take differs from the settings, though nothing was typed.
bool frmOptions::slotBoxesDiffer() const {
    if (editedCount() != CurrentInstrument.SlotCount) {
        return true;
    }
    const int16_t s = shownSlot();
    if (s < 1 || s > kMaxSlots) {
        return false;
    }
    const InstrumentRecord& slot = InstrumentTable[static_cast<size_t>(s)];
    return (slot.SlotEnable > 0) != chkEnableN->isChecked() ||
           toUpperCp1252(slot.SlotName) != toUpperCp1252(txtDesc->text().left(kNameWidth));
}

void frmOptions::btnRemN_Click() {
    const int16_t n = editedCount();
    if (n <= 1) {
        prompts().beep();
        return;
    }
    txtNumN->setText(QString::number(n - 1));
    SaveAct();
    txtActN->setText(QStringLiteral("1"));
    ShowAct();
}

void frmOptions::btnBack_Click() {
    showNeighbourSlot(-1);
}

void frmOptions::btnFwd_Click() {
    showNeighbourSlot(+1);
}

void frmOptions::showNeighbourSlot(int step) {
    SaveAct();
    const int next = shownSlot() + step;
    if (next >= 1 && next <= editedCount()) {
        txtActN->setText(QString::number(next));
    } else {
        prompts().beep();
    }
    ShowAct();
}

}  // namespace pelm
