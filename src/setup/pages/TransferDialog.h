#pragma once

#include "setup/pages/SetupDialog.h"

class QPushButton;

namespace pelm {

// A setup window with the row of Transmit, Receive, Default and Exit, which call the window's
// handlers; Exit closes the window. Transmit and Default write to the device and follow the
// login.
class TransferDialog : public SetupDialog {
    Q_OBJECT

  public:
    using SetupDialog::SetupDialog;

    virtual void TxButton_Click() = 0;
    virtual void RxButton_Click() = 0;
    virtual void DefButton_Click() = 0;

    [[nodiscard]] QPushButton* TxButton() const { return tx_; }
    [[nodiscard]] QPushButton* RxButton() const { return rx_; }
    [[nodiscard]] QPushButton* DefButton() const { return def_; }
    [[nodiscard]] QPushButton* ExitButton() const { return exit_; }

  protected:
    // Places the row at top (twips); Transmit and Default start disabled.
    void addTransferButtons(double top);
    void enableWrites(bool allowed);
    // Once the window is translated: Transmit, Receive and Default grow to their texts into the
    // room before Exit, which keeps its place at the right.
    void fitTransferButtons();

  private:
    QPushButton* tx_ = nullptr;
    QPushButton* rx_ = nullptr;
    QPushButton* def_ = nullptr;
    QPushButton* exit_ = nullptr;
};

}  // namespace pelm
