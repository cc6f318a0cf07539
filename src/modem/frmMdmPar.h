#pragma once

#include <QDialog>
#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

#include "base/AsksAtClose.h"
#include "modem/ShownBoxes.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class QRadioButton;

namespace pelm {

// The Pelm-side modem parameters: the device's modem, its calls and its GSM options. The
// window raises read and write jobs; the image transfers fill and take its controls.
// Transmit is offered only to a logged-in user after a complete read, and goes only into the
// controller the image was read from; the image is forgotten when the window closes.
class frmMdmPar : public QDialog, public AsksAtClose {
    Q_OBJECT

  public:
    explicit frmMdmPar(QWidget* parent = nullptr);
    ~frmMdmPar() override;

    [[nodiscard]] QLineEdit* box(const QString& name) const;
    [[nodiscard]] QCheckBox* check(const QString& name) const;
    [[nodiscard]] QRadioButton* QurPulseDial() const { return pulse_; }
    [[nodiscard]] QRadioButton* QurToneDial() const { return tone_; }
    [[nodiscard]] QGroupBox* QurCallsFrame() const { return callsFrame_; }
    [[nodiscard]] QPushButton* TxButton() const { return txButton_; }
    [[nodiscard]] QPushButton* RxButton() const { return rxButton_; }
    [[nodiscard]] QPushButton* ExitButton() const { return exitButton_; }

    // Fills the controls from the image (after a complete read).
    void ShowImage();
    // Puts the controls into the image; fields left as they were shown keep the bytes read.
    void CollectImage();
    // The enable rules of the window, from the login and the three main check boxes.
    void EnableMdmParControls();

    void RxButton_Click();
    void TxButton_Click();

    // A box or a flag changed since the controller's values were shown, and not sent since.
    [[nodiscard]] bool HoldsUnsentEdits() const;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

    [[nodiscard]] bool WouldAskAtClose() const override { return HoldsUnsentEdits(); }
    [[nodiscard]] bool AskAtClose() override;

  private:
    void build();
    void clampOnLeave(const QString& name, int highest);
    [[nodiscard]] std::pair<uint8_t, uint8_t> flagBytes() const;
    void forget();

    QHash<QString, QLineEdit*> boxes_;
    QHash<QString, QCheckBox*> checks_;
    ShownTexts shown_;  // box texts as the controller holds them
    QRadioButton* tone_ = nullptr;
    QRadioButton* pulse_ = nullptr;
    QGroupBox* callsFrame_ = nullptr;
    QPushButton* txButton_ = nullptr;
    QPushButton* rxButton_ = nullptr;
    QPushButton* exitButton_ = nullptr;
    QProgressDialog* progress_ = nullptr;
    std::optional<std::pair<uint8_t, uint8_t>> flagsShown_;  // flags A and B as last shown
};

// A new Pelm modem window for the window registry ("frmMdmPar").
[[nodiscard]] QWidget* Create_frmMdmPar();

}  // namespace pelm
