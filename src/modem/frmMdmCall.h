#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace pelm {

// The call window: the operator picks a phone-book station or types a number, dials, hangs
// up or breaks off a dial. A successful dial closes the window with the modem connected. Esc,
// the close box and Exit close it the same way; asked during a dial, the close waits for its
// end.
class frmMdmCall : public QDialog {
    Q_OBJECT

  public:
    explicit frmMdmCall(QWidget* parent = nullptr);

    [[nodiscard]] QComboBox* TelIndex() const { return telIndex_; }
    [[nodiscard]] QLineEdit* TelNum() const { return telNum_; }
    [[nodiscard]] QProgressBar* Gauge1() const { return gauge_; }
    [[nodiscard]] QPushButton* DialButton() const { return dialButton_; }
    [[nodiscard]] QPushButton* HangButton() const { return hangButton_; }
    [[nodiscard]] QPushButton* BreakButton() const { return breakButton_; }
    [[nodiscard]] QPushButton* Command1() const { return command1_; }

    void TelIndex_Click();
    void DialButton_Click();
    void HangButton_Click();
    void BreakButton_Click();
    void Command1_Click();

    // Dials the number in TelNum.
    void ModemDial();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void endDial();

    QComboBox* telIndex_ = nullptr;
    QLineEdit* telNum_ = nullptr;
    QProgressBar* gauge_ = nullptr;
    QPushButton* dialButton_ = nullptr;
    QPushButton* hangButton_ = nullptr;
    QPushButton* breakButton_ = nullptr;
    QPushButton* command1_ = nullptr;
};

// A new call window for the window registry ("frmMdmCall").
[[nodiscard]] QWidget* Create_frmMdmCall();

}  // namespace pelm
