#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pelm {

// The login window: the user password gives the user level, the expert
// password (CustomSettings.ExpPass) the advanced level. Opened modally by the
// command word "Password". An accepted password and Cancel close it (it is
// built afresh the next time); the new-password button only hides it.
//
// The typed password is compared with the stored ones in the same (upper)
// case, is never logged, and is cleared whenever the window is hidden.
class frmLogin : public QDialog {
    Q_OBJECT

  public:
    explicit frmLogin(QWidget* parent = nullptr);

    [[nodiscard]] QLabel* lblLabels(int i) const { return i == 1 ? lblLabels1_ : nullptr; }
    [[nodiscard]] QLineEdit* txtPassword() const { return txtPassword_; }
    [[nodiscard]] QPushButton* cmdOK() const { return cmdOK_; }
    [[nodiscard]] QPushButton* cmdCancel() const { return cmdCancel_; }
    [[nodiscard]] QPushButton* NewButton() const { return newButton_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    void NewButton_Click();

    QLabel* lblLabels1_ = nullptr;
    QLineEdit* txtPassword_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QPushButton* newButton_ = nullptr;
};

// A new login window for the window registry ("frmLogin").
[[nodiscard]] QWidget* Create_frmLogin();

// Empties a password box and drops what it kept of the text.
void ClearSecret(QLineEdit* box);

// True when the typed text matches the stored password. Both are compared in
// upper case; an empty stored password matches only when allowEmpty.
[[nodiscard]] bool PasswordMatches(const QString& typed, const QString& stored, bool allowEmpty);

}  // namespace pelm
