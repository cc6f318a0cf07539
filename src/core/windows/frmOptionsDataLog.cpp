// The data-log page of the options window: sampling interval, days kept and the logged items
// (instrument slot and measure). The item list is kept through the data-log table's own
// operations, so that the values of the items that stay are kept when the table is rebuilt.
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>

#include "base/NumberText.h"
#include "base/Prompts.h"
#include "base/TextHelpers.h"
#include "base/Twips.h"
#include "core/MeasureTable.h"
#include "core/windows/frmOptions.h"
#include "core/windows/frmOptionsControls.h"
#include "datalog/DataLogTable.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"
#include "state/LogSettings.h"
#include "texts/Texts.h"
#include "texts/TranslateForm.h"

namespace pelm {
namespace {

using options::boxNumber;
using options::captionLabel;
using options::pageButton;

constexpr int kMaxItems = 64;
constexpr int kValuesOfNoItemText = 8159;
constexpr int16_t kLowest = 1;
constexpr int16_t kHighest = 999;

// The family whose measure table describes a slot's items: the family the slot was identified
// as, the main family while it is not identified.
uint8_t loggingFamily(int slot) {
    const uint8_t type =
        slot >= 1 && slot <= 32 ? InstrumentTable[static_cast<size_t>(slot)].DeviceType : 0;
    return type >= 1 && type <= 4 ? type : uint8_t{1};
}

// The measure table of a slot's family, loaded from its file when nothing is loaded yet.
const MeasureTableRecord& loggingTable(int slot) {
    const uint8_t family = loggingFamily(slot);
    if (MeasureTableOf(family).LoggableCount == 0) {
        static_cast<void>(CaricaTabellaMT(family, MeasureTableFileName(family)));
    }
    return MeasureTableOf(family);
}

QString slotName(int slot) {
    if (slot < 1 || slot > SlotsConfigured()) {
        return {};
    }
    return InstrumentTable[static_cast<size_t>(slot)].SlotName;
}

QLineEdit* numberBox(QWidget* parent, const QString& name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setAlignment(Qt::AlignRight);
    box->setMaxLength(6);
    box->setFixedWidth(56);
    return box;
}

}  // namespace

QWidget* frmOptions::buildDataLogPage() {
    auto* page = new QWidget;
    Frame3 = new QGroupBox(page);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    setTextId(Frame3, 18);

    txtLogSamp = numberBox(Frame3, QStringLiteral("txtLogSamp"));
    txtLogDays = numberBox(Frame3, QStringLiteral("txtLogDays"));
    txtLogStore = numberBox(Frame3, QStringLiteral("txtLogStore"));
    chkLogStore = new QCheckBox(Frame3);
    chkLogStore->setObjectName(QStringLiteral("chkLogStore"));
    setTextId(chkLogStore, 71);
    cmbInst = new QComboBox(Frame3);
    cmbInst->setObjectName(QStringLiteral("cmbInst"));
    cmbMeas = new QComboBox(Frame3);
    cmbMeas->setObjectName(QStringLiteral("cmbMeas"));
    cmbMeas->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbMeas->setMinimumContentsLength(24);
    cmdAddLog = pageButton(Frame3, QStringLiteral("cmdAddLog"), 49);
    cmdRemoveLog = pageButton(Frame3, QStringLiteral("cmdRemoveLog"), 50);

    griLog = new QTableWidget(0, 3, Frame3);
    griLog->setObjectName(QStringLiteral("griLog"));
    griLog->setHorizontalHeaderLabels({QString(), QString(), QString()});
    setColumnTextId(griLog, 1, 72);
    setColumnTextId(griLog, 2, 73);
    griLog->verticalHeader()->hide();
    griLog->verticalHeader()->setDefaultSectionSize(griLog->fontMetrics().height() + 6);
    griLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    griLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    griLog->setSelectionMode(QAbstractItemView::SingleSelection);
    griLog->setColumnWidth(0, twipsToPixels(400));
    griLog->setColumnWidth(1, twipsToPixels(2000));
    griLog->horizontalHeader()->setStretchLastSection(true);
    griLog->setMinimumWidth(twipsToPixels(400 + 2000 + 3500) + 24);
    griLog->installEventFilter(this);

    auto* grid = new QGridLayout(Frame3);
    grid->addWidget(captionLabel(Frame3, 59), 0, 0);
    grid->addWidget(txtLogSamp, 0, 1);
    grid->addWidget(captionLabel(Frame3, 199), 0, 2);
    grid->addWidget(captionLabel(Frame3, 61), 1, 0);
    grid->addWidget(txtLogDays, 1, 1);
    grid->addWidget(captionLabel(Frame3, 62), 1, 2);
    QLabel* storeCaption = captionLabel(Frame3, 60);
    QLabel* storeUnit = captionLabel(Frame3, 199);
    grid->addWidget(storeCaption, 2, 0);
    grid->addWidget(txtLogStore, 2, 1);
    grid->addWidget(storeUnit, 2, 2);
    grid->addWidget(chkLogStore, 2, 3);
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{storeCaption, txtLogStore, storeUnit, chkLogStore}) {
        hidden->hide();
    }
    grid->setRowMinimumHeight(3, 8);
    grid->addWidget(captionLabel(Frame3, 63), 4, 0);
    grid->addWidget(cmbInst, 4, 1, 1, 3);
    grid->addWidget(captionLabel(Frame3, 64), 5, 0);
    grid->addWidget(cmbMeas, 5, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdAddLog);
    buttons->addWidget(cmdRemoveLog);
    grid->addLayout(buttons, 6, 0, 1, 4);
    grid->addWidget(griLog, 7, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(7, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Frame3);

    txtLogSamp->installEventFilter(this);
    txtLogStore->installEventFilter(this);
    connect(txtLogDays, &QLineEdit::textChanged, this, &frmOptions::txtLogDays_Change);
    connect(cmbInst, &QComboBox::currentIndexChanged, this, &frmOptions::fillMeasureList);
    connect(cmdAddLog, &QPushButton::clicked, this, &frmOptions::cmdAddLog_Click);
    connect(cmdRemoveLog, &QPushButton::clicked, this, &frmOptions::RemoveLog);
    return page;
}

bool frmOptions::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && (watched == txtLogSamp || watched == txtLogStore)) {
        clampLogBox(static_cast<QLineEdit*>(watched));
    } else if (event->type() == QEvent::KeyPress && watched == griLog &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        RemoveLog();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmOptions::clampLogBox(QLineEdit* box) {
    const qint64 value = boxNumber(box);
    if (value < kLowest) {
        box->setText(QString::number(kLowest));
        prompts().beep();
    } else if (value > kHighest) {
        box->setText(QString::number(kHighest));
        prompts().beep();
    }
}

void frmOptions::txtLogDays_Change() {
    clampLogBox(txtLogDays);
}

void frmOptions::fillInstrumentList() {
    const int chosen = cmbInst->currentIndex();
    cmbInst->clear();
    for (int slot = 1; slot <= SlotsConfigured(); ++slot) {
        cmbInst->addItem(slotName(slot));
    }
    cmbInst->setCurrentIndex(chosen >= 0 && chosen < cmbInst->count() ? chosen : 0);
}

void frmOptions::fillMeasureList() {
    const QVariant chosenEntry = cmbMeas->currentData();
    cmbMeas->clear();
    const MeasureTableRecord& table = loggingTable(cmbInst->currentIndex() + 1);
    for (int k = 0; k < table.LoggableCount; ++k) {
        const int16_t entry = table.LoggableMeasures[static_cast<size_t>(k)];
        cmbMeas->addItem(table.Entries[static_cast<size_t>(entry)].Description, entry);
    }
    // The same measure stays chosen when the new slot's family has it.
    const int same = chosenEntry.isValid() ? cmbMeas->findData(chosenEntry) : -1;
    cmbMeas->setCurrentIndex(same >= 0 ? same : 0);
}

void frmOptions::appendLogRow(const QString& number, const QString& name, const QString& measure) {
    const int row = griLog->rowCount();
    griLog->insertRow(row);
    griLog->setItem(row, 0, new QTableWidgetItem(number));
    griLog->setItem(row, 1, new QTableWidgetItem(name));
    griLog->setItem(row, 2, new QTableWidgetItem(measure));
}

void frmOptions::ShowLog() {
    txtLogSamp->setText(QString::number(LogSettings.Interval));
    txtLogStore->setText(QString::number(LogSettings.Store));
    txtLogDays->setText(QString::number(LogSettings.Days));
    cmbInst->setCurrentIndex(-1);
    fillInstrumentList();
    cmbInst->setCurrentIndex(0);
    fillMeasureList();
    cmbMeas->setCurrentIndex(0);
    griLog->setRowCount(0);
    const int count = std::clamp<int>(LogSettings.ItemCount, 0, kMaxItems);
    for (int i = 1; i <= count; ++i) {
        const LogItem& item = LogSettings.Items[static_cast<size_t>(i)];
        appendLogRow(QString::number(i), slotName(item.Slot),
                     MeasureEntry(loggingFamily(item.Slot), item.Entry).Description);
    }
}

// The measure names of the list and of the items in the language now chosen.
void frmOptions::showMeasureNames() {
    fillMeasureList();
    const int rows = std::min(griLog->rowCount(), static_cast<int>(LogSettings.ItemCount));
    for (int r = 0; r < rows; ++r) {
        const LogItem& item = LogSettings.Items[static_cast<size_t>(r + 1)];
        if (QTableWidgetItem* cell = griLog->item(r, 2)) {
            cell->setText(MeasureEntry(loggingFamily(item.Slot), item.Entry).Description);
        }
    }
}

void frmOptions::cmdAddLog_Click() {
    if (TrimBlanks(cmbInst->currentText()).isEmpty() ||
        TrimBlanks(cmbMeas->currentText()).isEmpty()) {
        prompts().beep();
        return;
    }
    if (!valuesOfNoItemMayGo()) {
        return;
    }
    const auto slot = static_cast<int16_t>(cmbInst->currentIndex() + 1);
    const auto entry = static_cast<int16_t>(cmbMeas->currentData().toInt());
    if (!AddLogItem(slot, entry)) {
        prompts().beep();
        return;
    }
    appendLogRow(QString::number(griLog->rowCount() + 1), cmbInst->currentText(),
                 cmbMeas->currentText());
}

// A log kept as it was when the settings were reset holds values in fields no item names (the
// items went with the settings): the first item added makes a new list, which leaves those
// fields out at OK. Their values go only on the operator's word; No keeps them, and the list as
// it is. The records themselves, with their dates, stay either way.
bool frmOptions::valuesOfNoItemMayGo() {
    const qint64 records = RecordsWithValuesOfNoItem();
    if (records == 0) {
        return true;
    }
    const QString count = records > 0 ? QString::number(records) : QStringLiteral("?");
    return prompts().question(GetText(kValuesOfNoItemText).arg(count), windowTitle());
}

void frmOptions::RemoveLog() {
    const int r = griLog->currentRow() + 1;
    if (r < 1 || LogSettings.ItemCount == 0) {
        return;
    }
    // The records of the log view's period go too, at OK, when the operator agrees; No keeps
    // the item and every record.
    const std::optional<DataLogPeriod> records = AskDataLogDeletion(false);
    if (!records) {
        return;
    }
    logDeletions_.push_back(*records);
    griLog->removeRow(r - 1);
    RemoveLogItem(r);
    // Empty items the removal left last went with it.
    griLog->setRowCount(LogSettings.ItemCount);
}

bool frmOptions::ResetOptions() {
    // The records go at OK when the operator agrees. An emptied item list leaves the table no
    // value field, so the item list goes only with them: No keeps the items and every value.
    const std::optional<DataLogPeriod> records = AskDataLogDeletion(true);
    if (!records) {
        return false;
    }
    logDeletions_.push_back(*records);
    griLog->setRowCount(0);
    ClearLogItems();
    return true;
}

void frmOptions::deleteAgreedLogRecords() {
    for (const DataLogPeriod& period : std::exchange(logDeletions_, {})) {
        static_cast<void>(DeleteDataLog(period));
    }
    AggiornaLog();
}

// The settings file still holds the item list the window opened with: the next start reads it,
// so the data log's fields are not rebuilt for another one, and the records the operator agreed
// to lose with a removed item stay with it.
void frmOptions::keepStoredLogItems() {
    LogSettings.ItemCount = logSettingsAtOpen_.ItemCount;
    LogSettings.Items = logSettingsAtOpen_.Items;
    LogSettings.Active = LogSettings.ItemCount > 0;
    DiscardLogTableChanges();
    logDeletions_.clear();
}

}  // namespace pelm
