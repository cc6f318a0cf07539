#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>

#include "update/FirmwareDownload.h"
#include "update/FirmwareFiles.h"
#include "update/FirmwareImage.h"
#include "update/LoaderDisplay.h"

class QCloseEvent;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace pelm {

// The firmware loader of Tarv and Nesk controllers, opened by the command word "UpdateFw"
// while the program is off line. Its first tab prepares a HEX file and sends it to the
// controller's bootloader through the VU41 adapter; its second offers the newest firmware of
// the update server for the device, downloads and checks it and hands it to the first tab.
// A download to the device runs as a job of the window: the window is disabled under it, and
// Esc, the close box or a close asked meanwhile wait for its end. While the Internet download
// runs, the window refuses to close.
class IAP_Download : public QDialog {
  public:
    explicit IAP_Download(QWidget* parent = nullptr);
    ~IAP_Download() override;
    IAP_Download(const IAP_Download&) = delete;
    IAP_Download& operator=(const IAP_Download&) = delete;

    // Event handlers, public for the tests that press the buttons.
    void Start_Download_Click();
    void Load_file_Click();
    void lstDevice_Click();
    void cmdIntDownload_Click();
    void cmdRimando_Click();
    void pnlChecksum_Click();
    void Clear_Click();

    [[nodiscard]] bool downloadBusy() const { return busy_; }
    [[nodiscard]] const FirmwareImage& image() const { return image_; }
    [[nodiscard]] FirmwareDownload& internetDownload() { return internet_; }

    void done(int result) override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildFirmwareTab(QWidget* tab);
    void buildInternetTab(QWidget* tab);
    void load();
    void unload();
    void releaseAdapter();
    void announceStart();
    void refuseStart();
    void setBusy(bool busy);
    void offerCatalogue();
    void Mostra_Firmware();
    void showNoEntry();
    void resetResult();
    void takeFile(const QString& path);
    [[nodiscard]] QString SelezionaDestinazione(const QString& proposed);
    [[nodiscard]] uint8_t family() const;

    FirmwareImage image_;
    FirmwareFiles files_;
    FirmwareDownload internet_;
    LoaderDisplay display_;
    bool busy_ = false;
    bool unloaded_ = false;
    int attempts_ = 0;
    bool offered_ = false;         // this window's Mostra_Firmware chose an entry
    bool checksumShowsFw_ = true;  // the first click shows the file's CRC
    QString lastDownloaded_;

    QTabWidget* SSTab = nullptr;
    QComboBox* Select_fun = nullptr;
    QPushButton* Load_file = nullptr;
    QPlainTextEdit* Name_file = nullptr;
    QLabel* txtChk = nullptr;
    QLabel* txtData = nullptr;
    QPushButton* Start_Download = nullptr;
    QPlainTextEdit* debug_text = nullptr;
    QPushButton* Clear = nullptr;
    QComboBox* lstDevice = nullptr;
    QLabel* pnlNome = nullptr;
    QLabel* pnlRevHw = nullptr;
    QLabel* pnlRevSw = nullptr;
    QLabel* pnlDimensione = nullptr;
    QLabel* Label6 = nullptr;
    QPushButton* pnlChecksum = nullptr;
    QLabel* pnlData = nullptr;
    QLabel* ImageNew = nullptr;
    QPlainTextEdit* txtInfo = nullptr;
    QPushButton* cmdIntDownload = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdRimando = nullptr;
    QProgressBar* pnlResult = nullptr;
    QLabel* lblResult = nullptr;
};

// The window factory that "UpdateFw" opens.
QWidget* Create_IAP_Download();

}  // namespace pelm
