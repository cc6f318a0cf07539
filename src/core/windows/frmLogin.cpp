/*
 * Asks for a password and sets the login level from it. The user password is tried first, then the
 * advanced one. A match sets UserLogin and AdvancedLogin, the level display is refreshed and the
 * window closes. Cancel ends any login and closes the window too. The new-password button hides
 * this window and hands over to the new-password window; it is enabled only when a user login is
 * already in place.
 */
#include "core/windows/frmLogin.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "base/Prompts.h"
#include "core/DefaultPointer.h"
#include "core/PasswordStore.h"
#include "core/windows/frmNewPas.h"
#include "state/AccessFlags.h"
#include "state/CustomSettings.h"
#include "texts/TranslateForm.h"
#include "ui/main/AccessLevelDisplay.h"

namespace pelm {

frmLogin::frmLogin(QWidget* parent)
    : PasswordWindow(QStringLiteral("frmLogin"), 27, QStringLiteral("Password"), parent) {
    // Closing destroys the window, so every opening builds it anew; only the hide in
    // NewButton_Click keeps it alive.
    setAttribute(Qt::WA_DeleteOnClose);

    txtPassword_ = addPasswordBox(QStringLiteral("txtPassword"));
    lblLabels1_ =
        addCaption(QStringLiteral("lblLabels(1)"), 27, QStringLiteral("&Password:"), txtPassword_);
    newButton_ = new QPushButton(QStringLiteral("New password"), this);
    newButton_->setObjectName(QStringLiteral("NewButton"));
    newButton_->setAutoDefault(false);
    setTextId(newButton_, 29);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblLabels1_, 0, 0);
    grid->addWidget(txtPassword_, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(newButton_);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK());
    buttons->addWidget(cmdCancel());
    grid->addLayout(buttons, 1, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    setMinimumWidth(360);

    connect(cmdOK(), &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel(), &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    connect(newButton_, &QPushButton::clicked, this, &frmLogin::NewButton_Click);

    Form_Load();
}

void frmLogin::Form_Load() {
    TranslateForm(this);
    clearBoxes();
    // A logged-in user may change the user password without giving it again.
    newButton_->setEnabled(UserLogin);
    RestoreDefaultPointer();
}

void frmLogin::cmdOK_Click() {
    const QString typed = txtPassword_->text();
    // A stored password that cannot be read lets no user in, least of all with the default.
    // The current controller's codes, when the edition takes them from it, grant the logins while
    // it is current; the login ends with it.
    if (!UnreadableStoredPassword && PasswordMatches(typed, UserLoginPassword(), true)) {
        UserLogin = true;
        AdvancedLogin = false;
        DeviceAccessCodes.LoginGranted = DeviceAccessCodes.User.has_value();
    } else if (PasswordMatches(typed, AdvancedLoginPassword(), false)) {
        UserLogin = true;
        AdvancedLogin = true;
        DeviceAccessCodes.LoginGranted = DeviceAccessCodes.Advanced.has_value();
    } else {
        // A refused password ends any login held before, so a wrong try also drops a logged-in
        // user back and takes the new-password button away.
        prompts().beep();
        EndLogin();
        newButton_->setEnabled(false);
        txtPassword_->setFocus();
        txtPassword_->selectAll();
    }
    MostraLivelloUtente();
    // The window closes only when one of the two matches set a login.
    if (UserLogin || AdvancedLogin) {
        close();
    }
}

void frmLogin::cmdCancel_Click() {
    EndLogin();
    MostraLivelloUtente();
    close();
}

void frmLogin::NewButton_Click() {
    // The window is hidden rather than closed, so it is not deleted while the new-password window
    // is shown.
    hide();
    ShowNewPasswordWindow();
}

QWidget* Create_frmLogin() {
    return new frmLogin;
}

}  // namespace pelm
