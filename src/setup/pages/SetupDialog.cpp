#include "setup/pages/SetupDialog.h"

#include <QCloseEvent>

#include <algorithm>

#include "base/LoginLevelFollowers.h"
#include "base/Prompts.h"
#include "base/WindowClose.h"
#include "texts/DropEdits.h"
#include "texts/OtherController.h"
#include "texts/Texts.h"

namespace pelm {

namespace {

constexpr int kErrorTitle = 104;
constexpr int kNeedsReadText = 8024;

}  // namespace

SetupDialog::SetupDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
    InstallClosePath(this);
    // What the login offers (Transmit, the rows to edit) follows it at once: a login that ends
    // while the window stays open (the login window, a pick of another controller whose codes had
    // granted it) leaves nothing on offer until the window is next activated.
    FollowLoginLevel(this, [this] { Form_Activate(); });
}

void SetupDialog::ReadBegins() {
    if (readFrom_ != CurrentController()) {
        readFrom_ = {};
    }
    reading_.begin();
}

void SetupDialog::ReadSucceeded() {
    reading_.end();
    if (reading_.voided()) {
        readFrom_ = {};
        prompts().message(GetText(kReadOutOfStepText), GetText(kErrorTitle), PromptIcon::Warning);
        return;
    }
    readFrom_ = CurrentController();
    readAnswers_.adopt(reading_);
}

bool SetupDialog::MayTransmit() const {
    if (!readFrom_.Known()) {
        prompts().message(GetText(kNeedsReadText), GetText(kErrorTitle), PromptIcon::Warning);
        return false;
    }
    if (readAnswers_.voided()) {
        prompts().message(GetText(kWriteOutOfStepText), GetText(kErrorTitle), PromptIcon::Warning);
        return false;
    }
    return MaySendTo(readFrom_);
}

bool SetupDialog::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        Form_Activate();
    }
    return QDialog::event(e);
}

void SetupDialog::showEvent(QShowEvent* e) {
    Form_Activate();
    QDialog::showEvent(e);
}

// Unloaded, not only hidden: the next opening builds the window afresh.
void SetupDialog::closeEvent(QCloseEvent* e) {
    if (!unloading_ && !LetGo() && !MayDropUnsentEdits({this})) {
        e->ignore();
        return;
    }
    unloading_ = true;
    e->accept();
    hide();
    deleteLater();
}

bool SetupDialog::AskAtClose() {
    return AgreesToDropEdits();
}

void SetupDialog::reject() {
    close();
}

bool MayDropUnsentEdits(std::initializer_list<const SetupDialog*> windows) {
    // A window the operator let go already (its close asked first, inside its job) asks no more.
    const bool edited = std::any_of(windows.begin(), windows.end(), [](const SetupDialog* w) {
        return w != nullptr && w->ShowsUnsentEdits() && w->AsksAtCloseNow();
    });
    return !edited || AgreesToDropEdits();
}

}  // namespace pelm
