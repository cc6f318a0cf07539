#pragma once

#include <QDialog>

namespace pelm {

// A setup window with one way out: Exit, Esc and a close asked by the window manager all close
// it through its closeEvent, which drops edits not yet sent only when the operator agrees
// (question 102) and then unloads the window. A close asked while the window's device work runs
// waits until that work has ended. The window refreshes itself (Form_Activate) each time it is
// shown or activated.
class SetupDialog : public QDialog {
    Q_OBJECT

  public:
    SetupDialog(QWidget* parent, Qt::WindowFlags flags);

    virtual void Form_Activate() = 0;

    // The window's Exit button: the same close as Esc and the close box.
    void ExitButton_Click() { close(); }

  protected:
    // The window holds edits not yet sent to the controller.
    [[nodiscard]] virtual bool HoldsUnsentEdits() const { return false; }

    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

  private:
    bool unloading_ = false;  // the close was accepted: the window goes without asking again
};

}  // namespace pelm
