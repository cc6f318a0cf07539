#pragma once

#include "core/windows/PasswordWindow.h"

class QLabel;
class QLineEdit;

namespace pelm {

// The new-password window, opened modeless from the login window. A new user
// password needs at least 4 characters and the same text in both boxes; it is
// stored upper-cased in UserPassword and the settings file is written. The
// window is only ever hidden, and both boxes are emptied whenever it is.
class frmNewPas : public PasswordWindow {
    Q_OBJECT

  public:
    explicit frmNewPas(QWidget* parent = nullptr);

    [[nodiscard]] QLabel* lblLabels(int i) const;
    [[nodiscard]] QLineEdit* txtPassword() const { return txtPassword_; }
    [[nodiscard]] QLineEdit* txtSecond() const { return txtSecond_; }

  private:
    void Form_Load();
    void cmdOK_Click();

    QLineEdit* txtPassword_ = nullptr;
    QLineEdit* txtSecond_ = nullptr;
    QLabel* lblLabels0_ = nullptr;
    QLabel* lblLabels1_ = nullptr;
};

// A new new-password window for the window registry ("frmNewPas").
[[nodiscard]] QWidget* Create_frmNewPas();

// Shows the new-password window modeless, building it the first time.
void ShowNewPasswordWindow();

}  // namespace pelm
