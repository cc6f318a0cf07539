/*
 * Builds and runs the firmware loader dialog. The Firmware tab turns a chosen HEX file into an
 * image through files_ and uploads it with BootloaderDownload inside a device job. The Internet
 * tab shows the catalogue entry chosen for the current instrument and fetches it through
 * internet_. A successful fetch can be taken straight into the Firmware tab with cmdRimando. busy_
 * and internet_.running() block conflicting buttons and closing while either runs, and unload
 * deletes the image and releases the adapter once, from done or from the destructor.
 */
#include "update/IAP_Download.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "base/DebugLog.h"
#include "base/DeviceJob.h"
#include "base/FileDialogs.h"
#include "base/ModelName.h"
#include "base/NumberText.h"
#include "base/Prompts.h"
#include "base/Twips.h"
#include "base/WindowClose.h"
#include "link/UsbDevice.h"
#include "link/UsbProtocol.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/InstrumentTable.h"
#include "texts/Texts.h"
#include "texts/TranslateForm.h"
#include "update/BootloaderDownload.h"
#include "update/FirmwareCatalogue.h"
#include "update/FirmwareChecksum.h"
#include "update/UpdateCheck.h"

namespace pelm {
namespace {

// Shown in every panel that has no value yet, and restored by showNoEntry.
const QString kUnknown = QStringLiteral("- - - -");
const QString kInternetCaption = QStringLiteral("Internet upgrade");
const QString kFirmwareFilter = QStringLiteral("File Firmware (*.hex)|*.hex|");
// Result bar fills: blue when idle or fetching, green for an Ok fetch, red for any other outcome.
const QColor kResultBlue{0, 174, 239};
const QColor kResultGreen{0, 255, 0};
const QColor kResultRed{255, 0, 0};
// Tab indices in the order the constructor adds the tabs: Firmware 0, Internet 1, Options 2.
constexpr int kInternetTab = 1;
constexpr int kOptionsTab = 2;
constexpr int kNoFileText = 8470;

QLabel* captionLabel(QWidget* parent, const char* name, int textId, const QString& design) {
    auto* label = new QLabel(design, parent);
    label->setObjectName(QLatin1String(name));
    setTextId(label, textId);
    return label;
}

QLabel* panel(QWidget* parent, const char* name) {
    auto* label = new QLabel(kUnknown, parent);
    label->setObjectName(QLatin1String(name));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    return label;
}

// Adds one row: caption, a 0 to 100 bar without text, and a percent label. Returns the bar and
// label pair that display_ keeps for the upload code.
LoaderBar addBar(QGridLayout* grid, int row, QWidget* parent, const char* caption, int textId,
                 const QString& design, const char* barName, const char* percentName) {
    grid->addWidget(captionLabel(parent, caption, textId, design), row, 0);
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QLatin1String(barName));
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    auto* percent = new QLabel(QStringLiteral("0 %"), parent);
    percent->setObjectName(QLatin1String(percentName));
    percent->setMinimumWidth(48);
    grid->addWidget(bar, row, 1);
    grid->addWidget(percent, row, 2);
    return {bar, percent};
}

// Sets the Highlight colour the bar fills with, and also stores that colour under the pelmBarColor
// property.
void setFill(QProgressBar* bar, const QColor& color) {
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Highlight, color);
    bar->setPalette(palette);
    bar->setProperty("pelmBarColor", color);
}

}  // namespace

// Builds the three tabs, then the hidden trace and its Clear button, points display_ at the window
// and the trace, and only then lets load() fill the widgets. The dialog deletes itself on close.
IAP_Download::IAP_Download(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("IAP_Download"));
    setWindowTitle(QStringLiteral("Ferrolt 1.82"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(twipsToPixels(6135), twipsToPixels(7950));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    SSTab = new QTabWidget(this);
    SSTab->setObjectName(QStringLiteral("SSTab"));
    layout->addWidget(SSTab);
    auto* firmware = new QWidget(SSTab);
    auto* internet = new QWidget(SSTab);
    auto* options = new QWidget(SSTab);
    SSTab->addTab(firmware, QStringLiteral("Firmware"));
    SSTab->addTab(internet, kInternetCaption);
    SSTab->addTab(options, QStringLiteral("Options"));
    buildFirmwareTab(firmware);
    // The Options tab stays empty, and load() disables it.
    buildInternetTab(internet);

    // The trace and its Clear button are records for the developer, never shown.
    debug_text = new QPlainTextEdit(this);
    debug_text->setObjectName(QStringLiteral("debug_text"));
    debug_text->setReadOnly(true);
    debug_text->hide();
    Clear = new QPushButton(QStringLiteral("Clear"), this);
    Clear->setObjectName(QStringLiteral("Clear"));
    Clear->hide();
    connect(Clear, &QPushButton::clicked, this, &IAP_Download::Clear_Click);

    display_.Window = this;
    display_.Trace = debug_text;
    load();
    InstallClosePath(this);
}

// unload() is guarded by unloaded_, so calling it here after done() has no further effect.
IAP_Download::~IAP_Download() {
    unload();
}

void IAP_Download::buildFirmwareTab(QWidget* tab) {
    auto* grid = new QGridLayout(tab);
    Select_fun = new QComboBox(tab);
    Select_fun->setObjectName(QStringLiteral("Select_fun"));
    grid->addWidget(Select_fun, 0, 0, 1, 3);

    Load_file = new QPushButton(QStringLiteral("Open file"), tab);
    Load_file->setObjectName(QStringLiteral("Load_file"));
    setTextId(Load_file, 3600);
    connect(Load_file, &QPushButton::clicked, this, &IAP_Download::Load_file_Click);
    grid->addWidget(Load_file, 1, 0, 1, 3);

    grid->addWidget(captionLabel(tab, "Label4", 2532, QStringLiteral("File")), 2, 0);
    Name_file = new QPlainTextEdit(kUnknown, tab);
    Name_file->setObjectName(QStringLiteral("Name_file"));
    Name_file->setReadOnly(true);
    Name_file->setMaximumHeight(48);
    grid->addWidget(Name_file, 2, 1, 1, 2);
    grid->addWidget(captionLabel(tab, "Label30", 3706, QStringLiteral("Checksum")), 3, 0);
    txtChk = panel(tab, "txtChk");
    grid->addWidget(txtChk, 3, 1, 1, 2);
    grid->addWidget(captionLabel(tab, "Label31", 3707, QStringLiteral("Date")), 4, 0);
    txtData = panel(tab, "txtData");
    grid->addWidget(txtData, 4, 1, 1, 2);

    Start_Download = new QPushButton(QStringLiteral("Upload to device"), tab);
    Start_Download->setObjectName(QStringLiteral("Start_Download"));
    setTextId(Start_Download, 2563);
    connect(Start_Download, &QPushButton::clicked, this, &IAP_Download::Start_Download_Click);
    grid->addWidget(Start_Download, 5, 0, 1, 3);

    // The upload code drives these bars only through display_.
    display_.Adapter = addBar(grid, 6, tab, "LabelLEd", 2533, QStringLiteral("Adapter"),
                              "ProgressLED", "Led_Value");
    display_.Connection = addBar(grid, 7, tab, "Label1", 2534, QStringLiteral("Connection"),
                                 "Bar_Conct", "Conect_value");
    display_.Erase = addBar(grid, 8, tab, "Label3", 2535, QStringLiteral("Flash erase"),
                            "Bar_Erase", "flash_erase");
    display_.Download = addBar(grid, 9, tab, "Label2", 2563, QStringLiteral("Upload to device"),
                               "Bar_download", "Valore_down");
    auto* time = new QLabel(QStringLiteral(" 00:00"), tab);
    time->setObjectName(QStringLiteral("Time_label"));
    grid->addWidget(time, 10, 2);
    display_.Time = time;

    auto* banner = new QLabel(QStringLiteral("Upload to Device OK"), tab);
    banner->setObjectName(QStringLiteral("Download_ok"));
    banner->setAlignment(Qt::AlignCenter);
    QFont bold = banner->font();
    bold.setBold(true);
    banner->setFont(bold);
    banner->setAutoFillBackground(true);
    QPalette palette = banner->palette();
    palette.setColor(QPalette::Window, QColor(0, 255, 0));
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    banner->setPalette(palette);
    banner->hide();
    grid->addWidget(banner, 11, 0, 1, 3);
    display_.Banner = banner;
    // The bars, their figures, the time and the banner show the upload under way: they stay
    // enabled under its job (a disabled window would stop the bars).
    for (const LoaderBar* bar :
         {&display_.Adapter, &display_.Connection, &display_.Erase, &display_.Download}) {
        KeepLiveDuringJob(bar->Bar);
        KeepLiveDuringJob(bar->Percent);
    }
    KeepLiveDuringJob(time);
    KeepLiveDuringJob(banner);
    grid->setRowStretch(12, 1);
}

void IAP_Download::buildInternetTab(QWidget* tab) {
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(captionLabel(tab, "Label11", 2557, QStringLiteral("Newest firmware")));
    auto* form = new QFormLayout();
    layout->addLayout(form);
    lstDevice = new QComboBox(tab);
    lstDevice->setObjectName(QStringLiteral("lstDevice"));
    // activated fires only on a user choice, not on the addItem in load().
    connect(lstDevice, &QComboBox::activated, this, &IAP_Download::lstDevice_Click);
    form->addRow(captionLabel(tab, "Label5", 3715, QStringLiteral("Device")), lstDevice);
    pnlRevHw = panel(tab, "pnlRevHw");
    form->addRow(captionLabel(tab, "Label10", 3716, QStringLiteral("Hardware")), pnlRevHw);
    pnlRevSw = panel(tab, "pnlRevSw");
    form->addRow(captionLabel(tab, "Label9", 3717, QStringLiteral("Software")), pnlRevSw);
    pnlDimensione = panel(tab, "pnlDimensione");
    form->addRow(captionLabel(tab, "Label8", 3718, QStringLiteral("Size")), pnlDimensione);
    Label6 = captionLabel(tab, "Label6", 3719, QStringLiteral("Checksum"));
    pnlChecksum = new QPushButton(kUnknown, tab);
    pnlChecksum->setObjectName(QStringLiteral("pnlChecksum"));
    pnlChecksum->setFlat(true);
    connect(pnlChecksum, &QPushButton::clicked, this, &IAP_Download::pnlChecksum_Click);
    form->addRow(Label6, pnlChecksum);
    auto* dateRow = new QHBoxLayout();
    pnlData = panel(tab, "pnlData");
    ImageNew = new QLabel(QStringLiteral("NEW"), tab);
    ImageNew->setObjectName(QStringLiteral("ImageNew"));
    ImageNew->setStyleSheet(
        QStringLiteral("color: white; background: rgb(220, 0, 0); "
                       "font-weight: bold; padding: 1px 4px;"));
    ImageNew->hide();
    dateRow->addWidget(pnlData, 1);
    dateRow->addWidget(ImageNew);
    form->addRow(captionLabel(tab, "Label12", 3720, QStringLiteral("Date")), dateRow);
    layout->addWidget(captionLabel(tab, "Label7", 3721, QStringLiteral("Release notes")));
    txtInfo = new QPlainTextEdit(tab);
    txtInfo->setObjectName(QStringLiteral("txtInfo"));
    txtInfo->setReadOnly(true);
    layout->addWidget(txtInfo, 1);
    pnlNome = panel(tab, "pnlNome");
    pnlNome->hide();

    auto* buttons = new QHBoxLayout();
    cmdIntDownload = new QPushButton(QStringLiteral("Download"), tab);
    cmdIntDownload->setObjectName(QStringLiteral("cmdIntDownload"));
    cmdIntDownload->setEnabled(false);  // until this window offers an entry
    setTextId(cmdIntDownload, 3722);
    connect(cmdIntDownload, &QPushButton::clicked, this, &IAP_Download::cmdIntDownload_Click);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), tab);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->hide();
    // Cancel only sets the flag and aborts the reply; run() still returns through its own end.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { internet_.cancel(); });
    cmdRimando = new QPushButton(QStringLiteral("Update Device"), tab);
    cmdRimando->setObjectName(QStringLiteral("cmdRimando"));
    setTextId(cmdRimando, 3723);
    cmdRimando->hide();
    connect(cmdRimando, &QPushButton::clicked, this, &IAP_Download::cmdRimando_Click);
    buttons->addWidget(cmdIntDownload);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdRimando);
    layout->addLayout(buttons);
    pnlResult = new QProgressBar(tab);
    pnlResult->setObjectName(QStringLiteral("pnlResult"));
    pnlResult->setRange(0, 100);
    pnlResult->setTextVisible(false);
    layout->addWidget(pnlResult);
    lblResult = new QLabel(tab);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    layout->addWidget(lblResult);
    // Shows kilobytes by integer division by 1000. For example, 61440 of 122880 bytes reads 61/122
    // KB.
    internet_.setProgress([this](int percent, qint64 received, qint64 total) {
        pnlResult->setValue(percent);
        lblResult->setText(GetText(2553) + QStringLiteral(": ") + QString::number(received / 1000) +
                           QStringLiteral("/") + QString::number(total / 1000) +
                           QStringLiteral(" KB"));
    });
    resetResult();
}

// Gives 0 for an out-of-range slot instead of indexing past the table.
uint8_t IAP_Download::family() const {
    const int slot = CurrentInstrument.Slot;
    if (slot < 0 || slot >= static_cast<int>(InstrumentTable.size())) {
        return 0;
    }
    return InstrumentTable[static_cast<std::size_t>(slot)].DeviceType;
}

// Runs once, from the constructor, after all widgets exist.
void IAP_Download::load() {
    image_ = FirmwareImage{};
    Select_fun->addItem(QStringLiteral("UPDATE FIRMWARE"));
    Select_fun->setCurrentIndex(0);
    Azzera_Barre(display_);
    // The slot is clamped to 0..32 before indexing, so a slot of -1 reads row 0.
    const int slot = std::clamp<int>(CurrentInstrument.Slot, 0, 32);
    const QString model =
        CatalogueModel(family(), InstrumentTable[static_cast<std::size_t>(slot)].ModelCode);
    if (!model.isEmpty()) {
        lstDevice->addItem(model);
        lstDevice->setCurrentIndex(0);
    }
    // The Internet tab needs all three conditions: a company name equal to a non-empty update
    // company, an online gate of 1 for the family, and a catalogue model for the instrument.
    // Otherwise it stays disabled.
    const int16_t gate = Abilitazione_Online(family());
    const bool maker = !CustomSettings.UpdateCompany.isEmpty() &&
                       CustomSettings.ComName == CustomSettings.UpdateCompany;
    if (maker && gate == 1 && !model.isEmpty()) {
        offerCatalogue();
    } else {
        SSTab->setTabEnabled(kInternetTab, false);
    }
    SSTab->setTabEnabled(kOptionsTab, false);
    // Translation runs after every caption and tab is in place.
    TranslateForm(this);
    SSTab->setCurrentIndex(0);
}

// Reads the catalogue list for the shown model and family into FirmwareList, then shows the entry
// chosen for the instrument.
void IAP_Download::offerCatalogue() {
    SSTab->setTabEnabled(kInternetTab, true);
    Leggi_Lista_Firmware(lstDevice->currentText(), family());
    Mostra_Firmware();
}

// Puts every catalogue field back to the unknown mark and disables Download, so no earlier entry
// stays on offer.
void IAP_Download::showNoEntry() {
    for (QLabel* p : {pnlNome, pnlRevHw, pnlRevSw, pnlDimensione, pnlData}) {
        p->setText(kUnknown);
    }
    pnlChecksum->setText(kUnknown);
    ImageNew->hide();
    SSTab->setTabText(kInternetTab, kInternetCaption);
    txtInfo->clear();
    cmdIntDownload->setEnabled(false);
}

void IAP_Download::Mostra_Firmware() {
    // After a failed list read, the panels and offered_ keep what they had.
    if (FirmwareList.Failed) {
        return;
    }
    // The chosen index is stored back in FirmwareList.Selected, which cmdIntDownload_Click and
    // pnlChecksum_Click read later.
    const int selected =
        SelectFirmware(FirmwareList, CurrentInstrument.HwRevision, CurrentInstrument.SwRevision);
    FirmwareList.Selected = selected;
    // offered_ records that this window made the choice, since a selection can also be left over
    // from an earlier window.
    offered_ = selected >= 0;
    if (selected < 0) {
        showNoEntry();
        return;
    }
    const FirmwareEntry& e = FirmwareList.Entries[static_cast<std::size_t>(selected)];
    const int slot = std::clamp<int>(CurrentInstrument.Slot, 0, 32);
    pnlNome->setText(DeviceModelName(family(),
                                     InstrumentTable[static_cast<std::size_t>(slot)].ModelSteps,
                                     QStringLiteral("#0")));
    pnlRevHw->setText(TwoDigits(e.HwRevision));
    pnlRevSw->setText(TwoDigits(e.SwLast));
    pnlChecksum->setText(e.Crc);
    // Whole kilobytes of 1000 bytes. For example, 61440 shows 61 KB.
    pnlDimensione->setText(QString::number(e.Size / 1000) + QStringLiteral(" KB"));
    pnlData->setText(e.Date);
    const bool isNew = IsNewFirmware(e, CurrentInstrument.SwRevision, QDate::currentDate());
    ImageNew->setVisible(isNew);
    // A new entry marks the tab caption with [*], so the mark is visible from the Firmware tab
    // too.
    SSTab->setTabText(kInternetTab,
                      isNew ? kInternetCaption + QStringLiteral(" [*]") : kInternetCaption);
    txtInfo->setPlainText(Leggi_Info_Firmware(e.FileName, family()));
    // Download stays off while an upload runs; setBusy(false) turns it on again.
    cmdIntDownload->setEnabled(!busy_);
}

// Enables or disables every control that must not act during an upload. Download also needs an
// offered entry.
void IAP_Download::setBusy(bool busy) {
    busy_ = busy;
    Load_file->setEnabled(!busy);
    lstDevice->setEnabled(!busy);
    cmdIntDownload->setEnabled(!busy && offered_);
    cmdRimando->setEnabled(!busy);
}

void IAP_Download::Clear_Click() {
    debug_text->clear();
}

// Counts the press and writes its log line, then empties the trace box: a refused press too.
void IAP_Download::announceStart() {
    ++attempts_;
    WriteLog(QStringLiteral("Avvio Download [") + QString::number(attempts_) +
             QStringLiteral("]- File: ") + Name_file->toPlainText());
    Clear_Click();
}

void IAP_Download::refuseStart() {
    prompts().message(QStringLiteral("Attendere prego..."), windowTitle());
}

void IAP_Download::Start_Download_Click() {
    // A press while the upload runs, or waits for its turn, is refused.
    if (DeviceJob::RunningFor(this) || DeviceJob::QueuedFor(this)) {
        announceStart();
        refuseStart();
        return;
    }
    // The upload is a job of the window from the press on (its log line runs window events): the
    // window stays disabled under it, and a close asked meanwhile waits for its end.
    RunDeviceJob(this, QStringLiteral("Start_Download"), [this] {
        // Inside the job, the press is counted and the trace emptied before any check, so a
        // refused press is logged as well.
        announceStart();
        // An Internet fetch waits in its own event loop and can still be running when the job
        // starts; the upload is then refused.
        if (internet_.running()) {
            refuseStart();
            return;
        }
        // Without a file the length check would call the length of no file invalid.
        if (image_.Path.isEmpty()) {
            prompts().message(GetText(kNoFileText), windowTitle(), PromptIcon::Warning);
            return;
        }
        // Checks the image's length, presence and size again, since the file can change between
        // choosing it and uploading it.
        if (!Verifica_presenza_file(image_, display_)) {
            return;
        }
        setBusy(true);
        Debug_Info(display_, QStringLiteral("---------------------------"));
        Debug_Info(display_, QStringLiteral("     Inizio download       "));
        Azzera_Barre(display_);
        BootloaderDownload download(display_, image_);
        if (download.Run()) {
            display_.Banner->show();
        }
        // Tested apart from Run's result, so NoteFirmwareLoad can run even when Run returned
        // false.
        if (download.leftFirmware()) {
            NoteFirmwareLoad(CurrentInstrument.Slot);
        }
        // After setBusy(true), the adapter is released and the controls are freed on every path.
        releaseAdapter();
        setBusy(false);
    });
}

// Resets and closes the adapter only if one was found, then clears the flag so a second call does
// nothing. Reset_USB's result is ignored.
void IAP_Download::releaseAdapter() {
    if (!UsbDeviceFound) {
        return;
    }
    Debug_Info(display_, QStringLiteral("---------------------------"));
    (void)Reset_USB();
    CloseUSB();
    UsbDeviceFound = false;
}

// On a refused file, the fields keep their previous text while image_ has lost its path, so
// Start_Download then reports that there is no file.
void IAP_Download::takeFile(const QString& path) {
    if (!files_.Verifica_file(path, family(), image_)) {
        return;
    }
    Name_file->setPlainText(path);
    QString date;
    // Checksum_Hex returns the checksum text and fills date through its out parameter.
    txtChk->setText(Checksum_Hex(path, family(), date));
    txtData->setText(date);
}

void IAP_Download::Load_file_Click() {
    if (busy_) {
        return;
    }
    // Start_Download stays hidden from before the dialog opens until the chosen file has been
    // taken.
    Start_Download->hide();
    FileDialogOptions options;
    options.title = QStringLiteral("Open File");
    options.filter = kFirmwareFilter;
    const QString path = fileDialogs().openFileName(options);
    if (!path.isEmpty()) {
        takeFile(path);
    }
    Start_Download->show();
}

void IAP_Download::lstDevice_Click() {
    if (busy_) {
        return;
    }
    // Unlike load(), a new choice checks only the online gate and that the list holds a model, not
    // the company settings.
    if (Abilitazione_Online(family()) == 1 && lstDevice->count() > 0) {
        offerCatalogue();
    } else {
        SSTab->setTabEnabled(kInternetTab, false);
    }
}

// Starts in the user files folder with the proposed name. A result without a file name gives an
// empty path, and one without a suffix gets .hex, so ctrl becomes ctrl.hex.
QString IAP_Download::SelezionaDestinazione(const QString& proposed) {
    FileDialogOptions options;
    options.title = QStringLiteral("Save File");
    options.filter = kFirmwareFilter;
    options.defaultSuffix = QStringLiteral("hex");
    options.folder = UserFilesFolder();
    options.fileName = proposed;
    QString path = fileDialogs().saveFileName(options);
    if (path.isEmpty() || QFileInfo(path).fileName().isEmpty()) {
        return {};
    }
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".hex");
    }
    return path;
}

// Returns the result area to its idle look and hides Update Device until a new fetch succeeds.
void IAP_Download::resetResult() {
    cmdRimando->hide();
    lblResult->clear();
    pnlResult->setValue(0);
    setFill(pnlResult, kResultBlue);
}

void IAP_Download::cmdIntDownload_Click() {
    const int selected = FirmwareList.Selected;
    // The selection must be one this window offered and must still lie inside the list. A press
    // during a fetch is ignored.
    if (busy_ || internet_.running() || !offered_ || selected < 0 ||
        selected >= static_cast<int>(FirmwareList.Entries.size())) {
        return;
    }
    // A copy keeps the entry fixed while run() processes window events.
    const FirmwareEntry entry = FirmwareList.Entries[static_cast<std::size_t>(selected)];
    // The file name is percent-encoded as a single path segment under the family's folder, so
    // spaces or slashes in it cannot change the path.
    const QUrl url = UpdateServerUrl(FamilyUpdateFolder(family()) + QStringLiteral("fw/") +
                                     QString::fromLatin1(QUrl::toPercentEncoding(entry.FileName)));
    // Drops the last four characters as the extension, so fw12.hex proposes fw12. A name of four
    // characters or fewer gives an empty proposal and no dialog.
    const QString proposed = entry.FileName.left(std::max<qsizetype>(entry.FileName.size() - 4, 0));
    const QString target = proposed.isEmpty() ? QString() : SelezionaDestinazione(proposed);
    // The result area is reset even when the operator cancels the dialog.
    resetResult();
    if (target.isEmpty() || url.isEmpty()) {
        return;
    }
    cmdIntDownload->setEnabled(false);
    cmdCancel->show();
    lstDevice->setEnabled(false);
    const DownloadOutcome outcome = internet_.run(url, target, entry, family());
    cmdCancel->hide();
    lstDevice->setEnabled(true);
    cmdIntDownload->setEnabled(true);
    // Every outcome, Ok included, shows its text. Only Ok paints the bar green and offers Update
    // Device for that target.
    lblResult->setText(GetText(DownloadOutcomeText(outcome)));
    if (outcome != DownloadOutcome::Ok) {
        setFill(pnlResult, kResultRed);
        return;
    }
    setFill(pnlResult, kResultGreen);
    lastDownloaded_ = target;
    cmdRimando->show();
}

// Takes the last fetched file as if it had been opened by hand. If it is refused, the window stays
// on the Internet tab.
void IAP_Download::cmdRimando_Click() {
    if (busy_ || lastDownloaded_.isEmpty()) {
        return;
    }
    takeFile(lastDownloaded_);
    if (image_.Path.isEmpty()) {
        return;
    }
    Select_fun->setCurrentIndex(0);
    SSTab->setCurrentIndex(0);
}

void IAP_Download::pnlChecksum_Click() {
    const int selected = FirmwareList.Selected;
    // Only the entry this window offers (a selection left by an earlier window is not it).
    if (!offered_ || selected < 0 || selected >= static_cast<int>(FirmwareList.Entries.size())) {
        return;
    }
    const FirmwareEntry& e = FirmwareList.Entries[static_cast<std::size_t>(selected)];
    // Each click switches between the offered entry's firmware checksum and its file CRC, and the
    // caption follows.
    checksumShowsFw_ = !checksumShowsFw_;
    Label6->setText(checksumShowsFw_ ? QStringLiteral("Checksum Fw:")
                                     : QStringLiteral("Checksum File:"));
    pnlChecksum->setText(checksumShowsFw_ ? e.FwChecksum : e.Crc);
}

// Closing is refused while an upload or a fetch runs, since both keep window events running.
void IAP_Download::closeEvent(QCloseEvent* event) {
    if (busy_ || internet_.running()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Refused under the same conditions as closeEvent. Otherwise the image and the adapter are
// released before the dialog ends.
void IAP_Download::done(int result) {
    if (busy_ || internet_.running()) {
        return;
    }
    unload();
    QDialog::done(result);
}

// The guard makes done() and the destructor release only once. The image is deleted only if files_
// made it.
void IAP_Download::unload() {
    if (unloaded_) {
        return;
    }
    unloaded_ = true;
    files_.Delate_file_bin(image_.Path);
    releaseAdapter();
}

// Returns a dialog without a parent that deletes itself on close.
QWidget* Create_IAP_Download() {
    return new IAP_Download();
}

}  // namespace pelm
