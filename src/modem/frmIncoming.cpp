/*
 * Builds the incoming-call prompt: a wrapping label for the caller, a count-down label and Yes and
 * No buttons. The buttons do nothing but store the operator's answer in ModemState.IncomingAnswer,
 * 1 for Yes and 2 for No, for the code that shows the prompt to read. The caller and the
 * count-down are written into their labels through the header's accessors.
 */
#include "modem/frmIncoming.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/DeviceJob.h"
#include "base/WindowClose.h"
#include "state/ModemState.h"
#include "texts/TranslateForm.h"

namespace pelm {

// CustomizeWindowHint with only the title hint leaves a title bar without a close box; with the
// empty reject() the prompt ends only by Yes, No or its count-down.
frmIncoming::frmIncoming(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmIncoming"));
    setWindowTitle(QStringLiteral("Incoming call from modem"));
    setTextId(this, 1212);

    incLab_ = new QLabel(this);
    incLab_->setObjectName(QStringLiteral("IncLab"));
    incLab_->setWordWrap(true);
    incLab_->setMinimumWidth(320);
    auto* label1 = new QLabel(QStringLiteral("Time left: "), this);
    label1->setObjectName(QStringLiteral("Label1"));
    setTextId(label1, 1265);
    // Shows "00" until a count is written into it through TimeLeft().
    timeLeft_ = new QLabel(QStringLiteral("00"), this);
    timeLeft_->setObjectName(QStringLiteral("TimeLeft"));
    yesButton_ = new QPushButton(QStringLiteral("Yes"), this);
    yesButton_->setObjectName(QStringLiteral("YesButton"));
    setTextId(yesButton_, 238);
    noButton_ = new QPushButton(QStringLiteral("No"), this);
    noButton_->setObjectName(QStringLiteral("NoButton"));
    setTextId(noButton_, 237);

    auto* count = new QHBoxLayout;
    count->addWidget(label1);
    count->addWidget(timeLeft_);
    count->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(yesButton_);
    buttons->addWidget(noButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(incLab_);
    layout->addLayout(count);
    layout->addLayout(buttons);

    // Neither button closes the dialog: each only stores its answer, and a later click overwrites
    // an earlier one.
    connect(yesButton_, &QPushButton::clicked, this, [] { ModemState.IncomingAnswer = 1; });
    connect(noButton_, &QPushButton::clicked, this, [] { ModemState.IncomingAnswer = 2; });
    // The prompt is put up inside the answered call's job: its answers stay usable there.
    KeepLiveDuringJob(yesButton_);
    KeepLiveDuringJob(noButton_);
    TranslateForm(this);
    InstallClosePath(this);
}

}  // namespace pelm
