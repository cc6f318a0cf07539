/*
 * Keeps the dialog open until unload() runs: Escape and close requests are ignored until
 * unloading_ is set, and Form_Activate runs on every show and every window activation.
 */
#include "setup/pages/ExitOnlyDialog.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace pelm {

void ExitOnlyDialog::unload() {
    unloading_ = true;
    hide();
    deleteLater();
}

bool ExitOnlyDialog::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        Form_Activate();
    }
    return QDialog::event(e);
}

void ExitOnlyDialog::showEvent(QShowEvent* e) {
    Form_Activate();
    QDialog::showEvent(e);
}

void ExitOnlyDialog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        e->ignore();
        return;
    }
    QDialog::keyPressEvent(e);
}

void ExitOnlyDialog::closeEvent(QCloseEvent* e) {
    // Until unload sets the flag, every close request is swallowed, so the close box does nothing.
    if (!unloading_) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

}  // namespace pelm
