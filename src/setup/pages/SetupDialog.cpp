#include "setup/pages/SetupDialog.h"

#include <QCloseEvent>

#include "base/LoopOperations.h"
#include "base/WindowClose.h"
#include "texts/Texts.h"

namespace pelm {

SetupDialog::SetupDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
    InstallClosePath(this);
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
    if (!unloading_ && HoldsUnsentEdits() && !loopOps().AskConfirm(GetText(102), false)) {
        e->ignore();
        return;
    }
    unloading_ = true;
    e->accept();
    hide();
    deleteLater();
}

void SetupDialog::reject() {
    close();
}

}  // namespace pelm
