/*
 * Login dialog that checks a typed password against the user password and then the expert
 * password, and sets the shared UserLogin and AdvancedLogin flags to match. The constructor builds
 * the widgets, wires the three buttons and then runs Form_Load, which translates the window,
 * empties the box, enables the new-password button only for a logged-in user and removes any
 * override cursor. OK and Cancel both refresh the access display through MostraLivelloUtente. The
 * new-password button hides this window and hands over to ShowNewPasswordWindow. Every hide
 * empties the password box, and Escape goes through Cancel, so it logs out too.
 */
#include "core/frmLogin.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/OpenWindows.h"
#include "core/frmNewPas.h"
#include "core/state/AccessFlags.h"
#include "core/state/CustomSettings.h"
#include "link/Prompts.h"
#include "link/TranslateForm.h"
#include "ui/main/AccessLevelDisplay.h"

namespace pelm {

frmLogin::frmLogin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLogin"));
    // close() destroys the dialog, while the new-password path only hides it and so keeps it
    // alive.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Password"));
    setTextId(this, 27);

    lblLabels1_ = new QLabel(QStringLiteral("&Password:"), this);
    lblLabels1_->setObjectName(QStringLiteral("lblLabels(1)"));
    setTextId(lblLabels1_, 27);

    txtPassword_ = new QLineEdit(this);
    txtPassword_->setObjectName(QStringLiteral("txtPassword"));
    txtPassword_->setEchoMode(QLineEdit::Password);
    // The buddy lets the &P mnemonic (Alt+P) move focus to the password box.
    lblLabels1_->setBuddy(txtPassword_);

    cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    // Enter in the password box triggers OK; the other two buttons drop auto-default so that
    // having focus never makes them take Enter.
    cmdOK_->setDefault(true);
    cmdCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setAutoDefault(false);
    setTextId(cmdCancel_, 28);
    newButton_ = new QPushButton(QStringLiteral("New password"), this);
    newButton_->setObjectName(QStringLiteral("NewButton"));
    newButton_->setAutoDefault(false);
    setTextId(newButton_, 29);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblLabels1_, 0, 0);
    grid->addWidget(txtPassword_, 0, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(newButton_);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    grid->addLayout(buttons, 1, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    setMinimumWidth(360);

    connect(cmdOK_, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    connect(newButton_, &QPushButton::clicked, this, &frmLogin::NewButton_Click);

    // Runs last, so translation and clearing see every widget already built.
    Form_Load();
}

void frmLogin::Form_Load() {
    TranslateForm(this);
    ClearSecret(txtPassword_);
    // A logged-in user may change the user password without giving it again.
    newButton_->setEnabled(UserLogin);
    // Override cursors stack and each restore removes only one, so the loop pops all of them and
    // the operator types with the normal cursor.
    while (QGuiApplication::overrideCursor() != nullptr) {
        QGuiApplication::restoreOverrideCursor();
    }
}

void frmLogin::cmdOK_Click() {
    const QString typed = txtPassword_->text();
    // The user password is tried first and may be empty: an empty stored password accepts an empty
    // entry. If the same text matches both passwords, only the user level is given.
    if (PasswordMatches(typed, UserPassword, true)) {
        UserLogin = true;
        AdvancedLogin = false;
    } else if (PasswordMatches(typed, CustomSettings.ExpPass, false)) {
        UserLogin = true;
        AdvancedLogin = true;
    } else {
        // Wrong password: both levels are dropped, and the text is selected so retyping replaces
        // it; the window stays open because both flags are now false.
        prompts().beep();
        UserLogin = false;
        AdvancedLogin = false;
        newButton_->setEnabled(false);
        txtPassword_->setFocus();
        txtPassword_->selectAll();
    }
    // Runs on every branch, failure included, so the display always follows the flags.
    MostraLivelloUtente();
    if (UserLogin || AdvancedLogin) {
        close();
    }
}

void frmLogin::cmdCancel_Click() {
    // Logs out even an operator who was logged in before the window opened.
    AdvancedLogin = false;
    UserLogin = false;
    MostraLivelloUtente();
    close();
}

void frmLogin::NewButton_Click() {
    // hide() keeps this window alive; hideEvent still empties the password box.
    hide();
    ShowNewPasswordWindow();
}

void frmLogin::keyPressEvent(QKeyEvent* event) {
    // Escape is the Cancel button (which logs out), not a bare close.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // click() emits clicked, so Escape takes the same path as the button: logout, display
        // refresh, close.
        cmdCancel_->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmLogin::hideEvent(QHideEvent* event) {
    // The box is emptied before the base handler, whatever hid the window.
    ClearSecret(txtPassword_);
    QDialog::hideEvent(event);
}

QWidget* Create_frmLogin() {
    // Parentless; it deletes itself when closed because of WA_DeleteOnClose.
    return new frmLogin;
}

void ClearSecret(QLineEdit* box) {
    // setText (unlike clear) also empties the box's undo history.
    box->setText(QString());
}

bool PasswordMatches(const QString& typed, const QString& stored, bool allowEmpty) {
    if (stored.isEmpty() && !allowEmpty) {
        return false;
    }
    // The case is ignored: typed "secret" matches stored "SECRET". With an empty stored password
    // and allowEmpty, only an empty entry matches.
    return typed.toUpper() == stored.toUpper();
}

}  // namespace pelm
