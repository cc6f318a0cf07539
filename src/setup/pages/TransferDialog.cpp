/*
 * Builds the row of Transmit, Receive, Default and Exit buttons at one top, with positions in
 * twips, and connects each one to the window's handler. Only Transmit and Default change with
 * enableWrites. fitTransferButtons widens the first three after translation.
 */
#include "setup/pages/TransferDialog.h"

#include <QPushButton>

#include "base/DeviceJob.h"
#include "base/FitText.h"
#include "base/Twips.h"
#include "texts/TextButton.h"

namespace pelm {

void TransferDialog::addTransferButtons(double top) {
    const auto place = [this, top](const QString& name, int textId, double left) {
        QPushButton* b = TextButton(this, name, textId);
        // Each button is 1335 by 375 twips. Exit sits apart at 6300, which leaves room for the
        // others to grow.
        placeTw(b, left, top, 1335, 375);
        return b;
    };
    tx_ = place(QStringLiteral("TxButton"), 97, 240);
    rx_ = place(QStringLiteral("RxButton"), 98, 1800);
    def_ = place(QStringLiteral("DefButton"), 99, 3360);
    exit_ = place(QStringLiteral("ExitButton"), 100, 6300);
    // The write buttons stay disabled until the window calls enableWrites(true).
    enableWrites(false);
    connect(tx_, &QPushButton::clicked, this, [this] { TxButton_Click(); });
    connect(rx_, &QPushButton::clicked, this, [this] { RxButton_Click(); });
    connect(def_, &QPushButton::clicked, this, [this] { DefButton_Click(); });
    connect(exit_, &QPushButton::clicked, this, [this] { ExitButton_Click(); });
    KeepWayOutWhileWorkWaits(exit_);
}

void TransferDialog::fitTransferButtons() {
    // Exit is left out of the row, so it keeps its place at the right.
    WidenRowToText({tx_, rx_, def_});
}

void TransferDialog::enableWrites(bool allowed) {
    tx_->setEnabled(allowed);
    def_->setEnabled(allowed);
}

}  // namespace pelm
