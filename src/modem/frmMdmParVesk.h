#pragma once

#include <QDialog>
#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

#include "base/AsksAtClose.h"
#include "modem/ShownBoxes.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace pelm {

// The Tarv-side modem parameters in seven tabs: the device's modem, identification, call
// conditions, GSM calls, SMS commands, FTP and SMTP. Receive and transmit raise requests that
// the main loop serves; transmit is offered to a logged-in user after a complete read, and goes
// only into the controller the pages came from. Erased fields show empty; fields left as shown
// go back as read; the pages are forgotten when the window closes.
class frmMdmParVesk : public QDialog, public AsksAtClose {
    Q_OBJECT

  public:
    explicit frmMdmParVesk(QWidget* parent = nullptr);
    ~frmMdmParVesk() override;

    [[nodiscard]] QLineEdit* box(const QString& name) const { return boxes_.value(name); }
    [[nodiscard]] QCheckBox* check(const QString& name) const { return checks_.value(name); }
    [[nodiscard]] QTabWidget* SSTab1() const { return tabs_; }
    [[nodiscard]] QPushButton* TxButton() const { return txButton_; }
    [[nodiscard]] QPushButton* RxButton() const { return rxButton_; }
    [[nodiscard]] QPushButton* All_view() const { return allView_; }
    [[nodiscard]] QPushButton* Default() const { return default_; }
    [[nodiscard]] QLabel* Image1() const { return image1_; }
    [[nodiscard]] bool advancedVisible() const { return advancedVisible_; }

    void ShowParamModemDrun();
    void CollectParamModemDrun();
    void EnableMdmParVeskButtons(bool transmit, bool receive);
    void Default_function();
    [[nodiscard]] static QString KillBraces(QString& text);

    void RxButton_Click();
    void TxButton_Click();
    void All_view_Click();
    void Image1_DblClick();
    void Form_Activate();

    // A box or a call flag changed since the controller's pages were shown, and not sent since.
    [[nodiscard]] bool HoldsUnsentEdits() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    [[nodiscard]] bool WouldAskAtClose() const override { return HoldsUnsentEdits(); }
    [[nodiscard]] bool AskAtClose() override;

  private:
    void build();
    void showAdvanced(bool on);
    void ftpEnable();
    [[nodiscard]] std::array<uint8_t, 3> flagBytes() const;
    void forget();

    QHash<QString, QLineEdit*> boxes_;
    QHash<QString, QCheckBox*> checks_;
    ShownTexts shown_;  // box texts as the controller holds them
    QList<QWidget*> advanced_;
    QTabWidget* tabs_ = nullptr;
    QRadioButton* tone_ = nullptr;
    QRadioButton* pulse_ = nullptr;
    QPushButton* allView_ = nullptr;
    QPushButton* default_ = nullptr;
    QPushButton* txButton_ = nullptr;
    QPushButton* rxButton_ = nullptr;
    QPushButton* exitButton_ = nullptr;
    QProgressBar* pbTx_ = nullptr;
    QProgressBar* pbRx_ = nullptr;
    QLabel* image1_ = nullptr;
    bool advancedVisible_ = false;
    bool buttonsOffered_ = true;                        // Receive (and Transmit) as last offered
    std::optional<std::array<uint8_t, 3>> flagsShown_;  // the call flags as last shown
};

// A new Tarv modem window for the window registry ("frmMdmParVesk").
[[nodiscard]] QWidget* Create_frmMdmParVesk();

}  // namespace pelm
