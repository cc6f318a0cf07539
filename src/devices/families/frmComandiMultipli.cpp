#include "devices/families/frmComandiMultipli.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "base/DeviceJob.h"
#include "base/DroppedWork.h"
#include "base/OpenWindows.h"
#include "base/Pause.h"
#include "base/Prompts.h"
#include "base/WindowClose.h"
#include "devices/families/FamilyCommands.h"
#include "devices/families/FamilyLink.h"
#include "link/JobSilence.h"
#include "state/CurrentDevice.h"
#include "texts/OtherController.h"
#include "texts/Texts.h"
#include "texts/TranslateForm.h"
#include "ui/main/CommandsMenu.h"

namespace pelm {
namespace {

constexpr int kRows = 9;
constexpr int kNeskBoxes = kNeskCommandTexts.count();
constexpr double kRestartWait = 3.0;
constexpr int kRefusedText = 8863;

// The command box i sends.
uint8_t commandOf(uint8_t family, int box) {
    return static_cast<uint8_t>(family == kTarvFamily ? box + 1 : box);
}

struct Wait {
    double seconds;
    bool restart;
};

Wait waitAfter(uint8_t family, uint8_t command) {
    if (family == kNeskFamily) {
        return command >= 6 ? Wait{1.3, true} : Wait{0, false};
    }
    switch (command) {
        case 10:
            return {0.2, true};
        case 12:
        case 14:
            return {1.3, true};
        case 13:
            return {1.3, false};
        case 15:
        case 16:
        case 17:
            return {0.5, false};
        default:
            return {0.2, false};
    }
}

}  // namespace

frmComandiMultipli::frmComandiMultipli(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmComandiMultipli"));
    setTextId(this, 4098);
    frame1_ = new QGroupBox(this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    setTextId(frame1_, 4099);
    auto* grid = new QGridLayout(frame1_);
    for (int i = 0; i < kBoxes; ++i) {
        auto* box = new QCheckBox(frame1_);
        box->setObjectName(QStringLiteral("chkComando(%1)").arg(i));
        grid->addWidget(box, i % kRows, i / kRows);
        chkComando_.at(static_cast<size_t>(i)) = box;
    }
    cmdEsegui_ = new QPushButton(this);
    cmdEsegui_->setObjectName(QStringLiteral("cmdEsegui"));
    setTextId(cmdEsegui_, 4097);
    cmdAnnulla_ = new QPushButton(this);
    cmdAnnulla_->setObjectName(QStringLiteral("cmdAnnulla"));
    setTextId(cmdAnnulla_, 28);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdEsegui_);
    buttons->addWidget(cmdAnnulla_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame1_);
    layout->addLayout(buttons);
    connect(cmdEsegui_, &QPushButton::clicked, this, &frmComandiMultipli::cmdEsegui_Click);
    connect(cmdAnnulla_, &QPushButton::clicked, this, &frmComandiMultipli::cmdAnnulla_Click);
    KeepWayOutWhileWorkWaits(cmdAnnulla_);
    InstallClosePath(this);
    Form_Activate();
}

bool frmComandiMultipli::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        Form_Activate();
    }
    return QWidget::event(e);
}

void frmComandiMultipli::setControlsEnabled(bool enabled) {
    cmdEsegui_->setEnabled(enabled);
    cmdAnnulla_->setEnabled(enabled);
    frame1_->setEnabled(enabled);
}

void frmComandiMultipli::Form_Activate() {
    TranslateForm(this);
    setControlsEnabled(true);
    layOutBoxes();
    TranslateForm(this);
}

void frmComandiMultipli::layOutBoxes() {
    const ControllerIdentity current = CurrentController();
    const bool another = current != laidOutFor_;
    laidOutFor_ = current;
    const uint8_t family = CurrentDeviceType();
    const bool tarv = family == kTarvFamily;
    for (int i = 0; i < kBoxes; ++i) {
        QCheckBox* box = chkComando(i);
        if (another) {
            box->setChecked(false);
        }
        const bool shown = tarv || i < kNeskBoxes;
        if (shown) {
            setTextId(box, CommandTextId(tarv, commandOf(family, i)));
        }
        box->setVisible(shown);
        box->setEnabled((tarv || family == kNeskFamily) &&
                        ComandoMenuConsentito(family, commandOf(family, i)));
    }
}

// The boxes are the commands of the controller current at the click: a controller picked before
// the commands' turn came is not sent them.
void frmComandiMultipli::cmdEsegui_Click() {
    RunForShownController(this, QStringLiteral("cmdEsegui"), [this] { runCheckedCommands(); });
}

// The window stays disabled while the commands run, so that neither a click nor its activation
// can start a second run inside the first.
void frmComandiMultipli::runCheckedCommands() {
    const uint8_t family = CurrentDeviceType();
    if (family != kTarvFamily && family != kNeskFamily) {
        return;
    }
    if (WriteDroppedOffLine(QStringLiteral("[frmComandiMultipli] cmdEsegui"))) {
        return;
    }
    // Ticks made for another controller are not this one's commands: none is sent, and the boxes
    // are laid out afresh for the controller in use.
    if (laidOutFor_ != CurrentController()) {
        TellDropped(DroppedWork::AskedForControllerLeft);
        layOutBoxes();
        TranslateForm(this);
        return;
    }
    setControlsEnabled(false);
    const int boxes = family == kTarvFamily ? kBoxes : kNeskBoxes;
    bool restart = false;
    // A controller that stopped answering gets no more commands, nor the restart: each would
    // wait out its time-out. Exit or the window's close asked meanwhile ends the run at the
    // next command; the restart that the commands sent asked for still goes.
    const JobSilence silence;
    // Checked once under another login: the boxes refused now, which the operator hears of.
    QStringList refused;
    for (int i = 0; i < boxes && !silence.stop(); ++i) {
        QCheckBox* box = chkComando(i);
        const uint8_t command = commandOf(family, i);
        if (!box->isChecked()) {
            continue;
        }
        if (!ComandoMenuConsentito(family, command)) {
            refused << box->text();
            continue;
        }
        box->setStyleSheet(QStringLiteral("background-color: #FFFF80"));
        Comando_Menu(command, false);
        const Wait wait = waitAfter(family, command);
        if (wait.seconds > 0) {
            Pausa(wait.seconds);
        }
        restart = restart || wait.restart;
        box->setStyleSheet(QString());
    }
    if (silence.silenced()) {
        prompts().message(GetText(kControllerSilentText), windowTitle(), PromptIcon::Warning);
    } else if (restart) {
        Comando_SalvaRiavvia(false, true);
        Pausa(kRestartWait);
    }
    if (!refused.isEmpty()) {
        prompts().message(
            GetText(kRefusedText) + QLatin1Char('\n') + refused.join(QLatin1Char('\n')),
            windowTitle(), PromptIcon::Warning);
    }
    setControlsEnabled(true);
}

void frmComandiMultipli::cmdAnnulla_Click() {
    close();
}

QWidget* Create_frmComandiMultipli() {
    return new frmComandiMultipli;
}

void ShowCommandsOfCurrentController() {
    auto* window =
        qobject_cast<frmComandiMultipli*>(FindForm(QStringLiteral("frmComandiMultipli")));
    if (window == nullptr) {
        return;
    }
    window->layOutBoxes();
    TranslateForm(window);
}

}  // namespace pelm
