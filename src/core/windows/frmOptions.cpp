#include "core/windows/frmOptions.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "base/DebugLog.h"
#include "base/DeviceJob.h"
#include "base/DroppedWork.h"
#include "base/LoopOperations.h"
#include "base/NumberText.h"
#include "base/OpenWindows.h"
#include "base/OperatorEdits.h"
#include "base/Prompts.h"
#include "base/WindowClose.h"
#include "core/LanguageFlags.h"
#include "core/LinkSwitch.h"
#include "core/MeasureTable.h"
#include "core/PhoneBookModel.h"
#include "core/SettingsAtEnd.h"
#include "core/SettingsFile.h"
#include "core/windows/frmOptionsControls.h"
#include "datalog/DataLogTable.h"
#include "setup/pages/BankTest.h"
#include "state/CoreFlags.h"
#include "state/CurrentInstrument.h"
#include "state/LinkSettings.h"
#include "texts/DropEdits.h"
#include "texts/Texts.h"
#include "texts/TranslateForm.h"
#include "ui/main/AccessLevelDisplay.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

constexpr uint8_t kTcpLink = 3;

QWidget* buildLanguagePage(QWidget* parent, QGroupBox*& frame,
                           std::array<QPushButton*, 5>& buttons) {
    auto* page = new QWidget(parent);
    frame = new QGroupBox(page);
    frame->setObjectName(QStringLiteral("Frame2"));
    setTextId(frame, 34);
    auto* row = new QHBoxLayout(frame);
    for (int k = 0; k < 5; ++k) {
        QPushButton* button = LanguageButton(frame, k, kOptionsLanguageTexts);
        button->setMinimumHeight(40);
        row->addWidget(button);
        buttons[static_cast<size_t>(k)] = button;
    }
    buttons[3]->setVisible(false);
    buttons[3]->setEnabled(false);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    layout->addStretch(1);
    return page;
}

// Shows a message only once while it lives and passes everything else on. OK applies the
// connection page, which opens a serial link's port, and then reads the settings back, which
// opens it again: a port that cannot be opened is reported once for the one OK.
class OncePerMessage final : public Prompts {
  public:
    OncePerMessage() : next_(prompts()) { setPrompts(this); }
    ~OncePerMessage() override { setPrompts(&next_); }
    OncePerMessage(const OncePerMessage&) = delete;
    OncePerMessage& operator=(const OncePerMessage&) = delete;

    void message(const QString& text, const QString& title, PromptIcon icon) override {
        const QString key = title + QLatin1Char('\n') + text;
        if (shown_.contains(key)) {
            return;
        }
        shown_.append(key);
        next_.message(text, title, icon);
    }
    bool question(const QString& text, const QString& title) override {
        return next_.question(text, title);
    }
    PromptAnswer questionWithCancel(const QString& text, const QString& title) override {
        return next_.questionWithCancel(text, title);
    }
    bool okCancel(const QString& text, const QString& title, PromptIcon icon) override {
        return next_.okCancel(text, title, icon);
    }
    void beep() override { next_.beep(); }

  private:
    Prompts& next_;
    QStringList shown_;
};

}  // namespace

frmOptions::frmOptions(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmOptions"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Options"));
    setTextId(this, 35);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setUsesScrollButtons(false);
    SSTab1->addTab(buildLanguagePage(SSTab1, Frame2, Command1), QString());
    SSTab1->addTab(buildConnectionPage(), QString());
    SSTab1->addTab(buildInstrumentsPage(), QString());
    SSTab1->addTab(buildDataLogPage(), QString());
    SSTab1->addTab(buildPhoneBookPage(), QString());
    const int tabTexts[] = {43, 2008, 45, 46, 303};
    for (int t = 0; t < SSTab1->count(); ++t) {
        setTabTextId(SSTab1, t, tabTexts[t]);
    }

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    setTextId(cmdCancel, 28);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(buttons);
    resize(560, 500);

    for (int k = 0; k < 5; ++k) {
        connect(Command1[static_cast<size_t>(k)], &QPushButton::clicked, this,
                [this, k] { Command1_Click(k); });
    }
    connect(SSTab1, &QTabWidget::currentChanged, this, &frmOptions::SSTab1_Click);
    // The adapter's status, the ping and SET are device jobs of this window. OK and Cancel stay
    // usable under them and wait for their end; Esc and the close box wait as well.
    KeepLiveDuringJob(cmdOK);
    KeepLiveDuringJob(cmdCancel);
    // The tabs stay usable too, and do not grey under the adapter's reset: what a change of page
    // or of link does is work of the window that waits for the job's end.
    KeepLiveDuringJob(SSTab1->tabBar());
    KeepLiveDuringJob(SSTabCom->tabBar());
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // A refused box takes the focus at once, outside the job that would disable it.
        if (!tcpBoxesValid()) {
            prompts().beep();
            return;
        }
        RunDeviceJob(this, QStringLiteral("cmdOK"), [this] { cmdOK_Click(); });
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        RunDeviceJob(this, QStringLiteral("cmdCancel"), [this] { cmdCancel_Click(); });
    });
    InstallClosePath(this);

    Form_Load();
    // The data-log page's lists only choose what Add adds: the item added is the change.
    edits_ = new OperatorEdits(this, {cmbInst, cmbMeas});
}

// What the boxes, lists and ticks hold is not in the settings until OK takes it: what the operator
// typed, picked or ticked there counts as it is done, and a slot added stands in the slot boxes.
// Everything else the window changes (its buttons remove slots, add and remove logged items and
// change phone-book entries, its pages change the language and the link) stands in memory and in
// the phone book: it is judged against what Cancel puts back, whatever control made it.
bool frmOptions::WouldAskAtClose() const {
    return (edits_ != nullptr && edits_->Any()) || changedSinceOpen();
}

bool frmOptions::changedSinceOpen() const {
    if (!logDeletions_.empty() || Data1->entries() != phoneBookAtOpen_ || slotBoxesDiffer()) {
        return true;
    }
    // Compared without the password, which the window does not change: a key that cannot be made
    // hides no change.
    return SettingsSnapshot() != settingsAtOpen_;
}

bool frmOptions::AskAtClose() {
    return AgreesToDropEdits();
}

frmOptions::~frmOptions() {
    ConnectionPageWindow = ConnectionPageHooks{};
    if (!unloading_) {
        SettingsConfirmedOrPutBack();
    }
}

void frmOptions::Form_Load() {
    loading_ = true;
    TranslateForm(this);
    SSTab1->setCurrentIndex(TabLanguage);
    shownTab_ = TabLanguage;
    txtActN->setText(QStringLiteral("1"));
    ShowAct();
    ShowLog();
    fillConnectionLists();
    installConnectionHooks();
    // The link switching fills the page when it runs with the window loaded; the command word
    // asks for it before the window exists, so the page is filled here from the same values.
    showConnectionPage(ConnectionPageFromSettings());
    LoadPhoneBook(nullptr);
    phoneBookAtOpen_ = Data1->entries();
    settingsAtOpen_ = SettingsSnapshot();
    logSettingsAtOpen_ = LogSettings;
    // The window's buttons change the settings in memory before OK: until the operator confirms
    // them, an end (a session's, the display gone) writes what Cancel would put back.
    SettingsStandAsTakenUntilConfirmed(settingsAtOpen_);
    AggiornaCaptionModem();
    chkModem_Toggled(chkModem->isChecked());
    loading_ = false;
    // After a serial port that failed to open, the operator comes here to choose another.
    if (LinkSettings.ComOpenError) {
        SSTab1->setCurrentIndex(TabConnection);
    }
}

void frmOptions::SSTab1_Click(int tab) {
    if (loading_) {
        return;
    }
    RunDeviceJob(this, QStringLiteral("SSTab1 %1").arg(tab), [this, tab] { pageShown(tab); });
}

void frmOptions::pageShown(int tab) {
    if (tab != shownTab_) {
        SaveAct();
    }
    shownTab_ = tab;
    if (tab == TabConnection) {
        timerUSB->start();
    } else {
        timerUSB->stop();
    }
    if (tab == TabDataLog) {
        // The slots may have changed on the instruments page.
        fillInstrumentList();
    }
}

void frmOptions::Command1_Click(int k) {
    if (k == 3) {
        return;
    }
    SetLanguage(QLatin1String(kLanguageCodes[static_cast<size_t>(k)]));
    TranslateForm(this);
    fillConnectionLists();
    AggiornaCaptionModem();
    RetranslateMeasureTables();
    showMeasureNames();
}

// Address boxes and port of the TCP link that OK would apply are refused as SET refuses them.
bool frmOptions::tcpBoxesValid() {
    if (LinkSettings.LinkType != kTcpLink) {
        return true;
    }
    const auto refused = [this](QLineEdit* box, qint64 highest) {
        const qint64 value = options::boxNumber(box);
        if (value >= 0 && value <= highest) {
            return false;
        }
        box->setText(QStringLiteral("0"));
        SSTab1->setCurrentIndex(TabConnection);
        box->setFocus();
        return true;
    };
    for (QLineEdit* box : txtIP) {
        if (refused(box, 255)) {
            return false;
        }
    }
    return !refused(txtPort, 65535);
}

void frmOptions::cmdOK_Click() {
    if (!tcpBoxesValid()) {
        prompts().beep();
        return;
    }
    hide();
    SaveAct();
    const OncePerMessage once;
    const int16_t slotInUse = CurrentInstrument.Slot;
    const ConnectionPage page = connectionPage();
    // A bank test that holds its controller ends, with its restores, before the link leaves it.
    if (connectionChanges()) {
        EndTestBeforeLinkSwitch();
    }
    LinkSettings.ComDevice = boundDevice();
    ApplicaOpzioniConnessione(page);
    if (SaveSettingsOrTell(kUnsavedOptionsMeaning)) {
        // The settings as the file now has them, from memory (never the first installation,
        // should the file be gone already).
        RestoreSettings(SettingsSnapshot());
        RetranslateMeasureTables();
        keepSlotInUse(slotInUse);
    } else {
        // Reading the old file back would throw the changes away: they stay in memory until a
        // later save writes them. The data log's fields follow only a list the file holds.
        WriteLog(
            QStringLiteral("[frmOptions] settings not written, changes kept in memory, "
                           "the data log keeps its items"));
        keepStoredLogItems();
    }
    LoadPhoneBook(nullptr);
    deleteAgreedLogRecords();
    RicreaTabellaLog();
    // Confirmed, and the data log's fields follow them: an end writes the settings in memory.
    SettingsConfirmedOrPutBack();
    loopOps().CalcolaUnitaLog();
    if (QWidget* main = FindForm(QStringLiteral("frmMain"))) {
        TranslateForm(main);
    }
    MostraLivelloUtente();
    unload();
    // On line before, the next pass goes on line again; off line before, the change the options
    // began is over here, as at Cancel.
    if (OnlineBeforeOptions) {
        InitialConnectionDone = false;
    } else {
        DropOccasionSettled();
    }
    loopOps().AbilitaMenu();
}

// Reading the settings makes slot 1 current, as at start-up; after OK or Cancel the instrument
// that was in use stays current as long as its slot is still configured.
void frmOptions::keepSlotInUse(int16_t slot) {
    if (slot < 1 || slot > SlotsConfigured()) {
        return;
    }
    CurrentInstrument.Slot = slot;
    CurrentInstrument.RequestedSlot = slot;
    if (MainWindowLoaded()) {
        QComboBox* list = MainWindow().InstList();
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(slot - 1);
    }
}

void frmOptions::cmdCancel_Click() {
    discardChanges();
    unload();
    goOnlineAgain();
}

void frmOptions::discardChanges() {
    const uint8_t liveLink = LinkSettings.LinkType;
    const int16_t slotInUse = CurrentInstrument.Slot;
    // The settings the window opened with, from memory: the file may be gone meanwhile, and
    // reading it back would then run the first installation, which empties the data log.
    RestoreSettings(settingsAtOpen_);
    // The language chosen on the language page goes back with the measure names it gave.
    RetranslateMeasureTables();
    keepSlotInUse(slotInUse);
    DiscardLogTableChanges();
    logDeletions_.clear();
    restorePhoneBook();
    LoadPhoneBook(nullptr);
    // The link the tabs made live goes back to the one the settings name (a TCP address set
    // with SET as well).
    const uint8_t storedLink = LinkSettings.LinkType;
    if (storedLink != liveLink || storedLink == kTcpLink) {
        LinkSettings.LinkType = liveLink;
        CambiaConnessione(storedLink);
    }
}

void frmOptions::goOnlineAgain() {
    if (OnlineBeforeOptions) {
        loopOps().GoOnline();
        return;
    }
    // Off line before, off line after: the change the options began (keys let go ahead of them)
    // is over, so a later pick is a change of its own and its drops are told.
    DropOccasionSettled();
}

void frmOptions::stopPage() {
    unloading_ = true;
    // Confirmed with OK or put back by Cancel: the settings in memory are the ones to keep.
    SettingsConfirmedOrPutBack();
    timerUSB->stop();
    timerTCP->stop();
    ConnectionPageWindow = ConnectionPageHooks{};
}

void frmOptions::unload() {
    stopPage();
    close();
}

void frmOptions::closeEvent(QCloseEvent* event) {
    if (unloading_) {
        QDialog::closeEvent(event);
        return;
    }
    // The close box (and Esc) acts as Cancel, run as a job of the window: the link it switches
    // back and the reconnection never run inside another job's wait, and what the operator asks
    // meanwhile waits for their end. The window stays on screen under that job; its own close
    // inside it is this close, which goes on once the job has ended. Asked while other work
    // waits, Cancel comes in its turn and closes the window then.
    RunDeviceJob(this, QStringLiteral("cmdCancel"), [this] { cmdCancel_Click(); });
    if (!unloading_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmOptions::reject() {
    if (unloading_) {
        QDialog::reject();
        return;
    }
    RunDeviceJob(this, QStringLiteral("cmdCancel"), [this] { cmdCancel_Click(); });
}

QWidget* Create_frmOptions() {
    return new frmOptions;
}

}  // namespace pelm
