// The modem phone-index page of the options window: the stations of the phone book, listed
// from the table "Dial" and added, changed and removed through the boxes below the list. Each
// change is stored at once.
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "base/Cp1252Validator.h"
#include "base/NumberText.h"
#include "base/ProgramDbRefusal.h"
#include "base/Prompts.h"
#include "base/TextHelpers.h"
#include "core/PhoneBookModel.h"
#include "core/windows/frmOptions.h"
#include "core/windows/frmOptionsControls.h"
#include "texts/AskConfirm.h"
#include "texts/Texts.h"
#include "texts/TranslateForm.h"

namespace pelm {
namespace {

using options::boxNumber;
using options::captionLabel;
using options::pageButton;

QLineEdit* entryBox(QWidget* parent, const QString& name, int width) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(width);
    box->setEnabled(false);
    KeepToCp1252(box);  // a line of the settings file, shared and Windows-1252
    return box;
}

}  // namespace

// The grid lists Data1 read-only, one whole row selected at a time, and the boxes below mirror the
// current row; every change to the book goes through the boxes and the Add, Update and Delete
// buttons.
QWidget* frmOptions::buildPhoneBookPage() {
    auto* page = new QWidget;
    ModemIndex = new QGroupBox(page);
    ModemIndex->setObjectName(QStringLiteral("ModemIndex"));
    setTextId(ModemIndex, 303);

    // The model is parented to the window, not to the page, so it lives as long as the window and
    // restorePhoneBook can still reach it.
    Data1 = new PhoneBookModel(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    DBGrid1 = new QTableView(ModemIndex);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(Data1);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // With no edit triggers, a cell can't be typed into, so every stored value passes
    // ValidateMdmRecord and the model's add or update.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    // Rows are the font height plus 6 pixels: a 13-pixel font gives 19-pixel rows.
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    QHeaderView* header = DBGrid1->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    // The description column takes whatever width the fixed-width columns leave.
    header->setSectionResizeMode(PhoneBookModel::ColDesc, QHeaderView::Stretch);
    DBGrid1->setColumnWidth(PhoneBookModel::ColId, 36);
    DBGrid1->setColumnWidth(PhoneBookModel::ColCode, 72);
    DBGrid1->setColumnWidth(PhoneBookModel::ColTel, 130);
    DBGrid1->setColumnWidth(PhoneBookModel::ColStat, 40);
    DBGrid1->setColumnWidth(PhoneBookModel::ColPage, 48);

    txtMdmCode = entryBox(ModemIndex, QStringLiteral("txtMdmCode"), kPhoneCodeWidth);
    txtMdmDesc = entryBox(ModemIndex, QStringLiteral("txtMdmDesc"), kPhoneTextWidth);
    txtMdmPhone = entryBox(ModemIndex, QStringLiteral("txtMdmPhone"), kPhoneTextWidth);
    txtMdmUnits = entryBox(ModemIndex, QStringLiteral("txtMdmUnits"), kPhoneUnitsWidth);
    cmbMdmPage = new QComboBox(ModemIndex);
    cmbMdmPage->setObjectName(QStringLiteral("cmbMdmPage"));
    cmbMdmPage->setEditable(true);
    cmbMdmPage->setEnabled(false);
    QLabel* unitsCaption = captionLabel(ModemIndex, 274);
    QLabel* pageCaption = captionLabel(ModemIndex, 277);
    auto* form = new QFormLayout;
    form->addRow(captionLabel(ModemIndex, 271), txtMdmCode);
    form->addRow(captionLabel(ModemIndex, 272), txtMdmDesc);
    form->addRow(captionLabel(ModemIndex, 273), txtMdmPhone);
    form->addRow(unitsCaption, txtMdmUnits);
    form->addRow(pageCaption, cmbMdmPage);
    // The units and page rows are hidden but kept: DBGrid1_RowColChange still fills them and
    // boxesEntry still reads them, so a station's Stat and Page values carry through an update
    // unchanged.
    for (QWidget* hidden :
         {static_cast<QWidget*>(unitsCaption), static_cast<QWidget*>(txtMdmUnits),
          static_cast<QWidget*>(pageCaption), static_cast<QWidget*>(cmbMdmPage)}) {
        hidden->hide();
    }
    txtMdmCode->setMaximumWidth(120);

    Command4 = pageButton(ModemIndex, QStringLiteral("Command4"), 279);
    cmdMdmAdd = pageButton(ModemIndex, QStringLiteral("cmdMdmAdd"), 49);
    // Add is off until Command4_Click blanks the boxes, and a stored add turns it off again, so
    // each blank form stores at most one new station.
    cmdMdmAdd->setEnabled(false);
    cmdMdmDel = pageButton(ModemIndex, QStringLiteral("cmdMdmDel"), 50);
    cmdMdmUpdate = pageButton(ModemIndex, QStringLiteral("cmdMdmUpdate"), 278);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command4);
    buttons->addWidget(cmdMdmAdd);
    buttons->addStretch(1);
    buttons->addWidget(cmdMdmUpdate);
    buttons->addWidget(cmdMdmDel);

    auto* frame = new QVBoxLayout(ModemIndex);
    frame->addWidget(DBGrid1, 1);
    frame->addLayout(form);
    frame->addLayout(buttons);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(ModemIndex);

    // A change of current row, by mouse or keyboard, fills the boxes, but only a mouse click on
    // the grid enables them; once enabled, nothing in this page disables them again.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &frmOptions::DBGrid1_RowColChange);
    connect(DBGrid1, &QTableView::clicked, this, &frmOptions::EnableInput);
    connect(Command4, &QPushButton::clicked, this, &frmOptions::Command4_Click);
    connect(cmdMdmAdd, &QPushButton::clicked, this, &frmOptions::cmdMdmAdd_Click);
    connect(cmdMdmUpdate, &QPushButton::clicked, this, &frmOptions::cmdMdmUpdate_Click);
    connect(cmdMdmDel, &QPushButton::clicked, this, &frmOptions::cmdMdmDel_Click);
    return page;
}

// Returns -1 when no row is current, as in an empty list before any selection.
int frmOptions::currentPhoneRow() const {
    return DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : -1;
}

// A row for which the model gives no entry beeps and leaves the boxes as they were.
void frmOptions::DBGrid1_RowColChange() {
    const int row = currentPhoneRow();
    if (row < 0) {
        return;
    }
    const auto entry = Data1->entry(row);
    if (!entry) {
        prompts().beep();
        return;
    }
    txtMdmCode->setText(entry->Code);
    txtMdmDesc->setText(entry->Desc);
    txtMdmPhone->setText(entry->Tel);
    txtMdmUnits->setText(entry->Stat);
    cmbMdmPage->setEditText(entry->Page);
}

// All five boxes are enabled, including the two hidden ones.
void frmOptions::EnableInput() {
    for (QWidget* box : {static_cast<QWidget*>(txtMdmCode), static_cast<QWidget*>(txtMdmDesc),
                         static_cast<QWidget*>(txtMdmPhone), static_cast<QWidget*>(txtMdmUnits),
                         static_cast<QWidget*>(cmbMdmPage)}) {
        box->setEnabled(true);
    }
}

// The row that was current stays current, so pressing Update instead of Add would overwrite that
// station with the typed values.
void frmOptions::Command4_Click() {
    EnableInput();
    txtMdmCode->clear();
    txtMdmDesc->clear();
    txtMdmPhone->clear();
    txtMdmUnits->clear();
    cmbMdmPage->setEditText(QString());
    txtMdmCode->setFocus();
    cmdMdmAdd->setEnabled(true);
}

// A units value that reads as less than 1 is set to 1 before the check, even when the check then
// fails; the record passes only when code, description and phone each keep some text after
// TrimBlanks, so a code of "  " fails.
bool frmOptions::ValidateMdmRecord() {
    if (boxNumber(txtMdmUnits) < 1) {
        txtMdmUnits->setText(QStringLiteral("1"));
    }
    return !TrimBlanks(txtMdmCode->text()).isEmpty() && !TrimBlanks(txtMdmDesc->text()).isEmpty() &&
           !TrimBlanks(txtMdmPhone->text()).isEmpty();
}

// The texts are taken as typed, untrimmed; the entry's id is left at its default, because add
// assigns one and update takes the id separately.
PhoneBookEntry frmOptions::boxesEntry() const {
    PhoneBookEntry entry;
    entry.Code = txtMdmCode->text();
    entry.Desc = txtMdmDesc->text();
    entry.Tel = txtMdmPhone->text();
    entry.Stat = txtMdmUnits->text();
    entry.Page = cmbMdmPage->currentText();
    return entry;
}

// When the model refuses, Add stays enabled so the same boxes can be tried again; on success the
// new station becomes current, which refills the boxes through DBGrid1_RowColChange.
void frmOptions::cmdMdmAdd_Click() {
    if (!ValidateMdmRecord()) {
        prompts().beep();
        return;
    }
    const auto id = Data1->add(boxesEntry());
    if (!id) {
        tellBookRefusal();
        return;
    }
    cmdMdmAdd->setEnabled(false);
    DBGrid1->setCurrentIndex(Data1->index(Data1->rowOfId(*id), PhoneBookModel::ColCode));
}

// The station is found by the id of the current row and, after the update, selected again by that
// id rather than by the old row number.
void frmOptions::cmdMdmUpdate_Click() {
    if (!ValidateMdmRecord()) {
        prompts().beep();
        return;
    }
    const auto current = Data1->entry(currentPhoneRow());
    if (!current) {
        prompts().beep();
        return;
    }
    if (!Data1->update(current->Id, boxesEntry())) {
        tellBookRefusal();
        return;
    }
    DBGrid1->setCurrentIndex(Data1->index(Data1->rowOfId(current->Id), PhoneBookModel::ColCode));
}

// After a removal, the same row number becomes current: deleting row 4 of 5 leaves rows 0 to 3, so
// min(4, 3) selects row 3; an emptied book leaves nothing current.
void frmOptions::cmdMdmDel_Click() {
    const int row = currentPhoneRow();
    const auto current = Data1->entry(row);
    if (!current) {
        prompts().beep();
        return;
    }
    if (!AskConfirm(GetText(50) + QLatin1Char(' ') + current->Desc, false)) {
        return;
    }
    if (!Data1->remove(current->Id)) {
        tellBookRefusal();
        return;
    }
    const int next = std::min(row, Data1->rowCount() - 1);
    if (next >= 0) {
        DBGrid1->setCurrentIndex(Data1->index(next, PhoneBookModel::ColCode));
    }
}

// Cancel keeps no phone-book edit made in the window: the records go back as they were when it
// opened.
void frmOptions::restorePhoneBook() {
    // When the entries equal those kept at opening, nothing is written back; a failed restore is
    // reported with the model's refusal.
    if (Data1->entries() == phoneBookAtOpen_) {
        return;
    }
    if (!Data1->restore(phoneBookAtOpen_)) {
        TellProgramDbRefusal(kPhoneBookNotUndone, {}, Data1->refusal());
    }
}

// A change of the phone book the database refused is told with the file and why; one that found
// its record gone (nothing refused) gets the beep of a box left empty.
void frmOptions::tellBookRefusal() {
    if (!Data1->refusal().isValid()) {
        prompts().beep();
        return;
    }
    TellProgramDbRefusal(kPhoneBookNotChanged, {}, Data1->refusal());
}

}  // namespace pelm
