/*
 * Base dialog that owns OK and Cancel and remembers every masked box a derived window adds.
 * addPasswordBox records each box in boxes_, so clearBoxes and hideEvent empty all of them, and
 * showEvent puts focus in the first one. The constructor neither lays out nor connects the
 * buttons; the derived window does both.
 */
#include "core/windows/PasswordWindow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "texts/TranslateForm.h"

namespace pelm {

PasswordWindow::PasswordWindow(const QString& name, int captionId, const QString& caption,
                               QWidget* parent)
    : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(caption);
    setTextId(this, captionId);

    cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    // OK takes Enter anywhere in the window; Cancel drops auto-default so that focusing it does
    // not take Enter.
    cmdOK_->setDefault(true);
    cmdCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setAutoDefault(false);
    setTextId(cmdCancel_, 28);
}

QLineEdit* PasswordWindow::addPasswordBox(const QString& name) {
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    // The order of adding matters: the first box added gets focus on show.
    boxes_.push_back(box);
    return box;
}

QLabel* PasswordWindow::addCaption(const QString& name, int textId, const QString& design,
                                   QLineEdit* box) {
    auto* label = new QLabel(design, this);
    label->setObjectName(name);
    // The buddy makes the caption's mnemonic focus that box.
    label->setBuddy(box);
    setTextId(label, textId);
    return label;
}

void PasswordWindow::clearBoxes() {
    for (QLineEdit* box : boxes_) {
        ClearSecret(box);
    }
}

void PasswordWindow::keyPressEvent(QKeyEvent* event) {
    // Escape is the Cancel button, not a bare close.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdCancel_->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PasswordWindow::showEvent(QShowEvent* event) {
    // Focus is set after the base handler has shown the window; with no box added, focus stays
    // where Qt put it.
    QDialog::showEvent(event);
    // The buttons come first in the focus chain; the operator types the password at once.
    if (!boxes_.empty()) {
        boxes_.front()->setFocus(Qt::OtherFocusReason);
    }
}

void PasswordWindow::hideEvent(QHideEvent* event) {
    // All boxes are emptied before the base handler, whatever hid the window.
    clearBoxes();
    QDialog::hideEvent(event);
}

void ClearSecret(QLineEdit* box) {
    // setText (unlike clear) also empties the box's undo history.
    box->setText(QString());
}

bool PasswordMatches(const QString& typed, const QString& stored, bool allowEmpty) {
    if (stored.isEmpty() && !allowEmpty) {
        return false;
    }
    // The case is ignored: "abc" matches "ABC".
    return typed.toUpper() == stored.toUpper();
}

}  // namespace pelm
