/*
 * Change-password dialog opened from the login window. ShowNewPasswordWindow registers a factory
 * under kName and asks the registry to show the window. OK checks both entries, stores the
 * upper-cased text in UserPassword and writes the settings through SalvaOpzioni; Cancel and Escape
 * only hide. There is no delete-on-close, so the same window is hidden and shown again, and
 * clearBoxes runs at load and on every hide, so no earlier text survives.
 */
#include "core/frmNewPas.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/OpenWindows.h"
#include "core/SettingsFile.h"
#include "core/frmLogin.h"
#include "core/state/AccessFlags.h"
#include "link/Prompts.h"
#include "link/Texts.h"
#include "link/TranslateForm.h"

namespace pelm {
namespace {

// The same string is the object name and the registry key, so the two always agree.
const QString kName = QStringLiteral("frmNewPas");

// Counted in characters after upper-casing: "abc" is refused and "abcd" passes.
constexpr int kMinimumLength = 4;

// Parented to the dialog, so Qt deletes the boxes with it.
QLineEdit* passwordBox(QWidget* parent, const QString& name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    return box;
}

// Both captions share the design text and text id 30, so after translation they read alike.
QLabel* caption(QWidget* parent, const QString& name, QLineEdit* buddy) {
    auto* label = new QLabel(QStringLiteral("New password:"), parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    setTextId(label, 30);
    return label;
}

}  // namespace

frmNewPas::frmNewPas(QWidget* parent) : QDialog(parent) {
    setObjectName(kName);
    setWindowTitle(QStringLiteral("Change password"));
    setTextId(this, 31);

    txtPassword_ = passwordBox(this, QStringLiteral("txtPassword"));
    txtSecond_ = passwordBox(this, QStringLiteral("txtSecond"));
    // Captions are made after the boxes because setBuddy needs the box.
    lblLabels0_ = caption(this, QStringLiteral("lblLabels(0)"), txtPassword_);
    lblLabels1_ = caption(this, QStringLiteral("lblLabels(1)"), txtSecond_);

    cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setDefault(true);
    cmdCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setAutoDefault(false);
    setTextId(cmdCancel_, 28);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblLabels0_, 0, 0);
    grid->addWidget(txtPassword_, 0, 1);
    grid->addWidget(lblLabels1_, 1, 0);
    grid->addWidget(txtSecond_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    setMinimumWidth(400);

    connect(cmdOK_, &QPushButton::clicked, this, &frmNewPas::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmNewPas::cmdCancel_Click);

    Form_Load();
}

QLabel* frmNewPas::lblLabels(int i) const {
    switch (i) {
        case 0:
            return lblLabels0_;
        case 1:
            return lblLabels1_;
        default:
            // Any index other than 0 or 1 gives null.
            return nullptr;
    }
}

void frmNewPas::Form_Load() {
    TranslateForm(this);
    clearBoxes();
}

void frmNewPas::cmdOK_Click() {
    // Both entries are upper-cased before the check, so "abcd" and "ABCD" agree, and the stored
    // text fits the upper-case comparison in PasswordMatches.
    const QString first = txtPassword_->text().toUpper();
    const QString second = txtSecond_->text().toUpper();
    // 0 means accepted. Length is checked before equality, so "ab" and "xy" are refused with 2277,
    // not 2278.
    int refusal = 0;
    if (first.size() < kMinimumLength) {
        refusal = 2277;
    } else if (second != first) {
        refusal = 2278;
    }
    if (refusal != 0) {
        // Titled with text 29, the id the login window gives its new-password button.
        prompts().message(GetText(refusal), GetText(29), PromptIcon::Warning);
        // Both boxes are emptied, so both must be typed again after any refusal.
        clearBoxes();
        txtPassword_->setFocus();
        return;
    }
    // Set before SalvaOpzioni so that the write contains the new password.
    UserPassword = first;
    // A failed write is answered with a beep by the writer; the new password
    // holds for this run.
    SalvaOpzioni();
    // Hidden, not closed: the window is kept for the next time and hideEvent empties the boxes.
    hide();
}

void frmNewPas::cmdCancel_Click() {
    hide();
}

void frmNewPas::keyPressEvent(QKeyEvent* event) {
    // Escape is routed through Cancel's clicked, which only hides.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdCancel_->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmNewPas::hideEvent(QHideEvent* event) {
    // The boxes are emptied before the base handler, whatever hid the window.
    clearBoxes();
    QDialog::hideEvent(event);
}

void frmNewPas::clearBoxes() {
    ClearSecret(txtPassword_);
    ClearSecret(txtSecond_);
}

void ShowNewPasswordWindow() {
    // The factory is registered again on each call; it builds a parentless window.
    SetFormFactory(kName, [] { return new frmNewPas; });
    ShowForm(kName, FormShow::Owned);
}

}  // namespace pelm
