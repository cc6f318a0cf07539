/*
 * Takes a new user password typed twice. It refuses the password when it is shorter than four
 * characters or the two boxes differ, and otherwise stores it upper-cased and writes the settings
 * file. When the file cannot be written, the previous password and its unreadable state are put
 * back, so memory stays in step with the file. The window is built once through the registry under
 * kName and is only ever hidden, by OK or by Cancel.
 */
#include "core/windows/frmNewPas.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "base/OpenWindows.h"
#include "base/Prompts.h"
#include "core/PasswordStore.h"
#include "core/SettingsFile.h"
#include "state/AccessFlags.h"
#include "texts/Texts.h"
#include "texts/TranslateForm.h"

namespace pelm {
namespace {

// Both the constructor and ShowNewPasswordWindow use this registry name, so the window shown is
// the one built here.
const QString kName = QStringLiteral("frmNewPas");

constexpr int kMinimumLength = 4;

}  // namespace

frmNewPas::frmNewPas(QWidget* parent)
    : PasswordWindow(kName, 31, QStringLiteral("Change password"), parent) {
    txtPassword_ = addPasswordBox(QStringLiteral("txtPassword"));
    txtSecond_ = addPasswordBox(QStringLiteral("txtSecond"));
    const QString design = QStringLiteral("New password:");
    lblLabels0_ = addCaption(QStringLiteral("lblLabels(0)"), 30, design, txtPassword_);
    lblLabels1_ = addCaption(QStringLiteral("lblLabels(1)"), 30, design, txtSecond_);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblLabels0_, 0, 0);
    grid->addWidget(txtPassword_, 0, 1);
    grid->addWidget(lblLabels1_, 1, 0);
    grid->addWidget(txtSecond_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK());
    buttons->addWidget(cmdCancel());
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    setMinimumWidth(400);

    connect(cmdOK(), &QPushButton::clicked, this, &frmNewPas::cmdOK_Click);
    connect(cmdCancel(), &QPushButton::clicked, this, &QWidget::hide);

    Form_Load();
}

QLabel* frmNewPas::lblLabels(int i) const {
    switch (i) {
        case 0:
            return lblLabels0_;
        case 1:
            return lblLabels1_;
        default:
            return nullptr;
    }
}

void frmNewPas::Form_Load() {
    TranslateForm(this);
    clearBoxes();
}

void frmNewPas::cmdOK_Click() {
    // Both texts are upper-cased before any check, so "abcd" and "ABCD" count as the same, while
    // "abc" has 3 characters and is refused with text 2277.
    const QString first = txtPassword_->text().toUpper();
    const QString second = txtSecond_->text().toUpper();
    int refusal = 0;
    if (first.size() < kMinimumLength) {
        refusal = 2277;
    } else if (second != first) {
        refusal = 2278;
    }
    if (refusal != 0) {
        prompts().message(GetText(refusal), GetText(29), PromptIcon::Warning);
        clearBoxes();
        txtPassword_->setFocus();
        return;
    }
    // A password the file does not take is not taken at all: the next start would read the
    // old one, and the operator would log in with a password he no longer knows as his.
    const QString before = UserPassword;
    const std::optional<QString> unreadableBefore = UnreadableStoredPassword;
    SetOperatorUserPassword(first);
    // The new password is readable, so the flag that keeps the user password from logging in is
    // cleared.
    UnreadableStoredPassword.reset();
    if (!SaveSettingsOrTell(kUnsavedPasswordMeaning)) {
        UserPassword = before;
        UnreadableStoredPassword = unreadableBefore;
    }
    hide();
}

QWidget* Create_frmNewPas() {
    return new frmNewPas;
}

void ShowNewPasswordWindow() {
    ShowForm(kName, FormShow::Owned);
}

}  // namespace pelm
