/*
 * Keeps a single progress window for the setup transfers, held in a function-local QPointer, so
 * each start replaces the window already shown and the step and bar calls do nothing once it has
 * gone. A second function-local flag marks that a window's own transfer is running. The outermost
 * WindowTransfer sets and clears that flag, and SetupTransferEnding combines it with the device
 * job's end request.
 */
#include "setup/pages/SetupWait.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/DeviceJob.h"
#include "base/EventPump.h"
#include "texts/TranslateForm.h"

namespace pelm {

namespace {

// A QPointer turns null when its dialog is deleted, and Cancel deletes the dialog through close
// with WA_DeleteOnClose, so callers get nullptr rather than a dangling pointer.
QPointer<QDialog>& waitWindow() {
    static QPointer<QDialog> window;
    return window;
}

}  // namespace

void SetupWaitStart(int max, QWidget* owner) {
    // Closing first leaves at most one progress window shown.
    SetupWaitClose();
    auto* window = new QDialog(owner, Qt::Dialog);
    window->setObjectName(QStringLiteral("frmSetupWait"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    setTextId(window, 33);
    auto* layout = new QVBoxLayout(window);
    auto* label = new QLabel(window);
    setTextId(label, 33);
    auto* bar = new QProgressBar(window);
    bar->setObjectName(QStringLiteral("barWait"));
    // A max of 0 or less gives the range 0 to 1. With equal ends a QProgressBar would show a busy
    // bar instead of progress.
    bar->setRange(0, max < 1 ? 1 : max);
    bar->setValue(0);
    auto* cancel = new QPushButton(window);
    setTextId(cancel, 28);
    QObject::connect(cancel, &QPushButton::clicked, window, &QDialog::close);
    layout->addWidget(label);
    layout->addWidget(bar);
    layout->addWidget(cancel);
    TranslateForm(window);
    window->show();
    waitWindow() = window;
}

void SetupWaitStep(int value) {
    if (QProgressBar* bar = SetupWaitBar()) {
        bar->setValue(value);
    }
    // Running the event loop here repaints the bar and handles a Cancel click in the middle of a
    // transfer.
    eventPump().processEvents();
}

void SetupWaitClose() {
    if (QDialog* window = waitWindow()) {
        // The pointer is cleared before hide, so a call made while hiding sees no window. The
        // dialog itself is deleted later by the event loop.
        waitWindow() = nullptr;
        window->hide();
        window->deleteLater();
    }
}

QProgressBar* SetupWaitBar() {
    QDialog* window = waitWindow();
    // The bar is found as the dialog's child, the one SetupWaitStart created.
    return window != nullptr ? window->findChild<QProgressBar*>() : nullptr;
}

namespace {

bool& inWindowTransfer() {
    static bool running = false;
    return running;
}

}  // namespace

// outer_ is true only for the first of nested objects. Inner ones leave the flag set when they
// end, so it stays on until the outermost ends.
WindowTransfer::WindowTransfer() : outer_(!inWindowTransfer()) {
    inWindowTransfer() = true;
}

WindowTransfer::~WindowTransfer() {
    if (outer_) {
        inWindowTransfer() = false;
    }
}

bool SetupTransferEnding() {
    // A close or end request counts only inside a window transfer, so the other transfers run on
    // to their end.
    return inWindowTransfer() && DeviceJob::EndAsked();
}

}  // namespace pelm
