#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pelm {

// The new-password window, opened modeless from the login window. A new user
// password needs at least 4 characters and the same text in both boxes; it is
// stored upper-cased in UserPassword and the settings file is written. The
// window is only ever hidden, and both boxes are emptied whenever it is.
class frmNewPas : public QDialog {
    Q_OBJECT

  public:
    explicit frmNewPas(QWidget* parent = nullptr);

    [[nodiscard]] QLabel* lblLabels(int i) const;
    [[nodiscard]] QLineEdit* txtPassword() const { return txtPassword_; }
    [[nodiscard]] QLineEdit* txtSecond() const { return txtSecond_; }
    [[nodiscard]] QPushButton* cmdOK() const { return cmdOK_; }
    [[nodiscard]] QPushButton* cmdCancel() const { return cmdCancel_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    void clearBoxes();

    QLabel* lblLabels0_ = nullptr;
    QLabel* lblLabels1_ = nullptr;
    QLineEdit* txtPassword_ = nullptr;
    QLineEdit* txtSecond_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};

// Shows the new-password window modeless, building it the first time.
void ShowNewPasswordWindow();

}  // namespace pelm
