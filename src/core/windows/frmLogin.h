#pragma once

#include "core/windows/PasswordWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace pelm {

// The login window: the user password gives the user level, the expert
// password (CustomSettings.ExpPass) the advanced level; where the edition takes
// the codes from the device, the current controller's codes take their places
// (UserLoginPassword, AdvancedLoginPassword). Opened modally by the
// command word "Password". An accepted password and Cancel close it (it is
// built afresh the next time); the new-password button only hides it.
//
// The typed password is compared with the stored ones in the same (upper)
// case, is never logged, and is cleared whenever the window is hidden.
class frmLogin : public PasswordWindow {
    Q_OBJECT

  public:
    explicit frmLogin(QWidget* parent = nullptr);

    [[nodiscard]] QLabel* lblLabels(int i) const { return i == 1 ? lblLabels1_ : nullptr; }
    [[nodiscard]] QLineEdit* txtPassword() const { return txtPassword_; }
    [[nodiscard]] QPushButton* NewButton() const { return newButton_; }

  private:
    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    void NewButton_Click();

    QLineEdit* txtPassword_ = nullptr;
    QLabel* lblLabels1_ = nullptr;
    QPushButton* newButton_ = nullptr;
};

// A new login window for the window registry ("frmLogin").
[[nodiscard]] QWidget* Create_frmLogin();

}  // namespace pelm
