#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/AsksAtClose.h"
#include "core/PhoneBookModel.h"
#include "datalog/DataLogTable.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTimer;

namespace pelm {

class Label;
class OperatorEdits;
struct ConnectionPage;

// The options window: language, link, instrument slots, data-log items and the modem phone
// book. A modal window over the main window, opened by the command word "Options" with the
// program off line. It edits the shared records in place: OK writes the settings file and
// reads it back, Cancel (also Escape and the close box) reads the file again and goes on
// line again when the instrument was on line. Either way the instrument in use stays the
// current one while its slot is still configured. The link chosen on the connection page's tabs is
// live at once; phone-book edits are stored at once.
//
// The pages live in frmOptions*.cpp, one file each.
//
// What the operator changed here and did not take with OK is an edit of his: an end he did not
// choose (a session's end) asks before it goes; his own Cancel, Esc and close box do not.
class frmOptions : public QDialog, public AsksAtClose {
    Q_OBJECT

  public:
    explicit frmOptions(QWidget* parent = nullptr);
    ~frmOptions() override;

    // Window members.
    void ShowAct();
    void SaveAct();
    void ShowLog();
    void RemoveLog();
    // False when the operator kept the records: then nothing changed.
    bool ResetOptions();
    [[nodiscard]] bool ValidateMdmRecord();
    void EnableInput();

    // Timer ticks (the timers call them; tests call them directly).
    void timerUSB_Timer();
    void timerTCP_Timer();

    // The connection page as the link switching takes it.
    [[nodiscard]] ConnectionPage connectionPage() const;

    QTabWidget* SSTab1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Language page.
    QGroupBox* Frame2 = nullptr;
    std::array<QPushButton*, 5> Command1{};  // English, Italian, French, German (hidden), Spanish

    // Instruments page.
    QGroupBox* Instruments = nullptr;
    QLineEdit* txtNumN = nullptr;
    QPushButton* btnAddN = nullptr;
    QPushButton* btnRemN = nullptr;
    QLineEdit* txtActN = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnFwd = nullptr;
    QCheckBox* chkEnableN = nullptr;
    QLineEdit* txtDesc = nullptr;

    // Data-log page.
    QGroupBox* Frame3 = nullptr;
    QLineEdit* txtLogSamp = nullptr;
    QLineEdit* txtLogDays = nullptr;
    QLineEdit* txtLogStore = nullptr;  // hidden
    QCheckBox* chkLogStore = nullptr;  // hidden, no effect
    QComboBox* cmbInst = nullptr;
    QComboBox* cmbMeas = nullptr;
    QPushButton* cmdAddLog = nullptr;
    QPushButton* cmdRemoveLog = nullptr;
    QTableWidget* griLog = nullptr;

    // Connection page: serial tab.
    QTabWidget* SSTabCom = nullptr;
    QComboBox* OptPort = nullptr;
    QComboBox* OptSpeed = nullptr;
    QComboBox* OptPar = nullptr;
    QGroupBox* Frame9 = nullptr;
    QCheckBox* chkModem = nullptr;
    QLineEdit* txtMdmInit = nullptr;
    std::array<QRadioButton*, 2> BitOpt{};  // 8-bit, 7-bit

    // Connection page: VU41 tab.
    Label* lblStatoUsbConn = nullptr;
    Label* lblStatoUsbLed = nullptr;
    Label* lblUsbSw = nullptr;
    Label* lblUsbHw = nullptr;
    QProgressBar* pbUSB = nullptr;
    QTimer* timerUSB = nullptr;

    // Connection page: VU42 tab.
    std::array<QLineEdit*, 4> txtIP{};
    QLineEdit* txtPort = nullptr;
    QPushButton* Command7 = nullptr;  // PING
    QPushButton* Command6 = nullptr;  // SET
    QCheckBox* chkServer = nullptr;
    Label* lblStatoTcp = nullptr;
    Label* lblIpLocale = nullptr;
    Label* lblIpRemoto = nullptr;
    QProgressBar* pbTCP = nullptr;
    QTimer* timerTCP = nullptr;

    // Modem phone-index page.
    QGroupBox* ModemIndex = nullptr;
    PhoneBookModel* Data1 = nullptr;
    QTableView* DBGrid1 = nullptr;
    QLineEdit* txtMdmCode = nullptr;
    QLineEdit* txtMdmDesc = nullptr;
    QLineEdit* txtMdmPhone = nullptr;
    QLineEdit* txtMdmUnits = nullptr;  // hidden
    QComboBox* cmbMdmPage = nullptr;   // hidden
    QPushButton* Command4 = nullptr;   // new
    QPushButton* cmdMdmAdd = nullptr;
    QPushButton* cmdMdmDel = nullptr;
    QPushButton* cmdMdmUpdate = nullptr;

    // Tab numbers of SSTab1.
    enum Tab { TabLanguage, TabConnection, TabInstruments, TabDataLog, TabPhoneBook };

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    [[nodiscard]] bool WouldAskAtClose() const override;
    [[nodiscard]] bool AskAtClose() override;
    [[nodiscard]] bool OwnCloseAsks() const override { return false; }

  private:
    // frmOptions.cpp
    void Form_Load();
    void SSTab1_Click(int tab);
    void Command1_Click(int k);
    void cmdOK_Click();
    static void keepSlotInUse(int16_t slot);
    void cmdCancel_Click();
    void discardChanges();
    void goOnlineAgain();
    void stopPage();
    void unload();
    [[nodiscard]] bool tcpBoxesValid();

    // frmOptionsInstruments.cpp
    QWidget* buildInstrumentsPage();
    void btnAddN_Click();
    void btnRemN_Click();
    void btnBack_Click();
    void btnFwd_Click();
    void showNeighbourSlot(int step);
    [[nodiscard]] int16_t shownSlot() const;
    [[nodiscard]] int16_t editedCount() const;

    // frmOptionsDataLog.cpp
    QWidget* buildDataLogPage();
    void fillInstrumentList();
    void fillMeasureList();
    void cmdAddLog_Click();
    [[nodiscard]] bool valuesOfNoItemMayGo();
    void txtLogDays_Change();
    void clampLogBox(QLineEdit* box);
    void appendLogRow(const QString& number, const QString& slotName, const QString& measure);
    void showMeasureNames();

    // frmOptionsConnection.cpp
    QWidget* buildConnectionPage();
    void fillConnectionLists();
    void installConnectionHooks();
    void showConnectionPage(const ConnectionPage& page);
    [[nodiscard]] QString boundDevice() const;
    [[nodiscard]] bool connectionChanges() const;
    [[nodiscard]] std::array<QString, 4> ipBoxTexts() const;
    void SSTabCom_Click(int tab);
    // What showing page tab does: saves the page left, runs the adapter's status on the
    // connection page only, refreshes the data-log page's slot list.
    void pageShown(int tab);
    void chkModem_Click();
    void chkModem_Toggled(bool ticked);
    void chkServer_Click();
    void Command7_Click();
    void Command6_Click();
    void applyTcpAddress();
    void usbStatusTick();
    void showTcpState();
    void showUsbState(const QString& caption, const QColor& colour);

    // frmOptionsPhoneBook.cpp
    QWidget* buildPhoneBookPage();
    void DBGrid1_RowColChange();
    void Command4_Click();
    void cmdMdmAdd_Click();
    void cmdMdmUpdate_Click();
    void cmdMdmDel_Click();
    [[nodiscard]] PhoneBookEntry boxesEntry() const;
    [[nodiscard]] int currentPhoneRow() const;
    void restorePhoneBook();
    // The settings in memory, the phone book or the records agreed to go differ from what Cancel
    // puts back.
    [[nodiscard]] bool changedSinceOpen() const;
    // The instruments page's slot boxes hold what the next SaveAct would change.
    [[nodiscard]] bool slotBoxesDiffer() const;
    void tellBookRefusal();

    OperatorEdits* edits_ = nullptr;
    int shownTab_ = 0;
    std::vector<PhoneBookEntry> phoneBookAtOpen_;  // what Cancel puts back
    QStringList settingsAtOpen_;                   // the settings Cancel puts back
    LogSettingsRecord logSettingsAtOpen_;          // the item list a failed save keeps
    bool loading_ = true;
    bool unloading_ = false;
    bool usbStatusBusy_ = false;  // a status request of the adapter timer is waiting
    // Data-log records the operator agreed to delete with a removal of items: they go at OK,
    // and stay at Cancel.
    std::vector<DataLogPeriod> logDeletions_;
    void deleteAgreedLogRecords();
    void keepStoredLogItems();
};

// A new options window for the window registry ("frmOptions").
[[nodiscard]] QWidget* Create_frmOptions();

}  // namespace pelm
