#pragma once

#include <QDialog>

namespace pelm {

// A setup window that closes only through its Exit button: Escape and the close box do
// nothing, and the window refreshes itself (Form_Activate) each time it is shown or activated.
class ExitOnlyDialog : public QDialog {
    Q_OBJECT

  public:
    using QDialog::QDialog;

    virtual void Form_Activate() = 0;

  protected:
    // Leaves the window for good: the only way it closes.
    void unload();

    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    bool unloading_ = false;
};

}  // namespace pelm
