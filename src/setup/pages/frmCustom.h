#pragma once

#include <QList>

#include "setup/pages/SetupDialog.h"

class QGroupBox;
class QPushButton;
class QScrollBar;

namespace pelm {

class Label;

// The custom values window: one row per custom value in the customisation's mask, named by
// its place among the rows (CU01, CU02...), edited one by one in the value input dialog at the
// advanced level, and Transmit and Exit. It only raises the write job.
class frmCustom : public SetupDialog {
    Q_OBJECT

  public:
    explicit frmCustom(QWidget* parent = nullptr);

    // Row i is custom value i (1 to 12); element 0 is the hidden template.
    [[nodiscard]] Label* labCusD(int i) const { return names_.value(i); }
    [[nodiscard]] Label* CusVal(int i) const { return values_.value(i); }
    [[nodiscard]] QScrollBar* VScroll1() const { return vscroll_; }
    [[nodiscard]] QWidget* Frame2() const { return frame2_; }
    [[nodiscard]] QWidget* Frame3() const { return frame3_; }
    [[nodiscard]] QPushButton* cmdTx() const { return tx_; }
    [[nodiscard]] QPushButton* ExitButton() const { return exit_; }

    // Every value label shows its value of CustomValues; a label that changes while the window
    // is visible marks the values changed.
    void ShowValues();

    void Form_Activate() override;
    void CusVal_Click(int i);
    void cmdTx_Click();

  protected:
    [[nodiscard]] bool HoldsUnsentEdits() const override;

  private:
    void buildRows();

    QGroupBox* frame1_ = nullptr;
    QWidget* frame2_ = nullptr;
    QWidget* frame3_ = nullptr;
    QScrollBar* vscroll_ = nullptr;
    QPushButton* tx_ = nullptr;
    QPushButton* exit_ = nullptr;
    QList<Label*> names_;
    QList<Label*> values_;
};

[[nodiscard]] frmCustom* FindCustomForm();

// Shows CustomValues in the custom values window when it is loaded.
void ShowCustom();

// The window factory of the main loop: a new custom values window, hidden.
[[nodiscard]] QWidget* Create_frmCustom();

}  // namespace pelm
