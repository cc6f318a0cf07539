#pragma once

#include <QDialog>

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pelm {

// What the login and new-password windows share: masked password boxes, an OK
// button (the default button) and a Cancel button (text 28, also the Escape
// key). Every box is emptied whenever the window is hidden, so that no
// password outlives the window's display.
class PasswordWindow : public QDialog {
    Q_OBJECT

  public:
    [[nodiscard]] QPushButton* cmdOK() const { return cmdOK_; }
    [[nodiscard]] QPushButton* cmdCancel() const { return cmdCancel_; }

  protected:
    PasswordWindow(const QString& name, int captionId, const QString& caption, QWidget* parent);

    // A masked box, emptied with the others.
    QLineEdit* addPasswordBox(const QString& name);

    // A caption with a text id, naming the box it labels.
    QLabel* addCaption(const QString& name, int textId, const QString& design, QLineEdit* box);

    // Empties every password box.
    void clearBoxes();

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    std::vector<QLineEdit*> boxes_;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};

// Empties a password box and drops what it kept of the text.
void ClearSecret(QLineEdit* box);

// True when the typed text matches the stored password. Both are compared in
// upper case; an empty stored password matches only when allowEmpty.
[[nodiscard]] bool PasswordMatches(const QString& typed, const QString& stored, bool allowEmpty);

}  // namespace pelm
