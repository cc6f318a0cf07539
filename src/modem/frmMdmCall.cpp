#include "modem/frmMdmCall.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "base/DeviceJob.h"
#include "base/LoopOperations.h"
#include "base/Pause.h"
#include "base/Prompts.h"
#include "base/WindowClose.h"
#include "link/SerialPort.h"
#include "link/SerialPortOpen.h"
#include "modem/ModemEngine.h"
#include "modem/PhoneBook.h"
#include "state/LinkSettings.h"
#include "state/ModemState.h"
#include "state/SlotLinesKept.h"
#include "texts/TextButton.h"
#include "texts/Texts.h"
#include "texts/TranslateForm.h"
#include "ui/main/Label.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

constexpr int kTitleText = 289;
constexpr int kBusyText = 292;
constexpr int kGoOnWithoutModemText = 293;
constexpr int kConnectedAlreadyText = 294;
constexpr int kDialAgainText = 295;
constexpr int kNoNumberText = 297;
constexpr int kDiallingText = 306;
constexpr int kNumberRefusedText = 9302;
constexpr int kNoAnswerToDialText = 8290;
constexpr double kDialTimeoutSeconds = 60.0;

QPushButton* button(const char* name, const char* text, int id, QWidget* parent) {
    auto* b = TextButton(parent, QLatin1String(name), id, QLatin1String(text));
    b->setAutoDefault(false);
    return b;
}

QString title() {
    return GetText(kTitleText);
}

// The modem's port as the operator knows it: its number and its device.
QString portName() {
    return QStringLiteral("COM%1 (%2)").arg(Comm1.CommPort).arg(SerialDevicePath(Comm1.CommPort));
}

// A text about the modem, headed by the port it is on.
QString onThePort(int textId) {
    return portName() + QStringLiteral(": ") + GetText(textId);
}

// No final result of the modem's own in the dial's reply: the modem may still be dialling.
bool dialStillUnderWay(const QString& reply) {
    static const QStringList finals = {
        QStringLiteral("BUSY"),         QStringLiteral("NO CARRIER"), QStringLiteral("NO DIALTONE"),
        QStringLiteral("NO DIAL TONE"), QStringLiteral("NO ANSWER"),  QStringLiteral("ERROR")};
    return std::none_of(finals.begin(), finals.end(),
                        [&reply](const QString& result) { return reply.contains(result); });
}

// The dial is to end: Break, or the close of its window (Esc, the close box) or the program's end,
// asked during its waits.
bool dialEnded() {
    return ModemState.BreakRequest || DeviceJob::EndAsked();
}

// A dial that failed is always told: busy, the modem's own reply, or that nothing answered.
void reportFailedDial() {
    if (ModemState.Reply.contains(QStringLiteral("BUSY"))) {
        prompts().message(GetText(kBusyText), title(), PromptIcon::Information);
    } else if (!ModemState.Reply.isEmpty()) {
        prompts().message(ModemState.Reply, QStringLiteral("MODEM ERROR"), PromptIcon::Warning);
    } else {
        prompts().message(onThePort(kNoAnswerToDialText), title(), PromptIcon::Warning);
    }
}

void setModemPanel(const QString& text) {
    if (MainWindowLoaded()) {
        MainWindow().statusPanel(QStringLiteral("Modem"))->setText(text);
    }
}

}  // namespace

frmMdmCall::frmMdmCall(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmMdmCall"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Modem call"));
    setTextId(this, kTitleText);

    auto* frame = new QGroupBox(QStringLiteral("Telephone number"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    setTextId(frame, 290);
    QFont big = font();
    big.setPointSize(12);
    telIndex_ = new QComboBox(frame);
    telIndex_->setObjectName(QStringLiteral("TelIndex"));
    telIndex_->setEditable(false);
    telIndex_->setFont(big);
    auto* label1 = new QLabel(QStringLiteral("Phone number"), frame);
    label1->setObjectName(QStringLiteral("Label1"));
    setTextId(label1, 249);
    telNum_ = new QLineEdit(frame);
    telNum_->setObjectName(QStringLiteral("TelNum"));
    telNum_->setFont(big);
    telNum_->setMaxLength(50);
    auto* frameLayout = new QGridLayout(frame);
    frameLayout->addWidget(telIndex_, 0, 0, 1, 2);
    frameLayout->addWidget(label1, 1, 0);
    frameLayout->addWidget(telNum_, 1, 1);

    gauge_ = new QProgressBar(this);
    gauge_->setObjectName(QStringLiteral("Gauge1"));
    gauge_->setRange(0, 100);
    gauge_->setValue(0);
    gauge_->setTextVisible(false);

    dialButton_ = button("DialButton", "Dial", 214, this);
    dialButton_->setDefault(true);
    hangButton_ = button("HangButton", "Hang up", 215, this);
    breakButton_ = button("BreakButton", "Break", 216, this);
    breakButton_->setEnabled(false);
    command1_ = button("Command1", "Exit", 100, this);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {dialButton_, hangButton_, breakButton_, command1_}) {
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(gauge_);
    layout->addLayout(buttons);

    connect(telIndex_, &QComboBox::activated, this, &frmMdmCall::TelIndex_Click);
    connect(dialButton_, &QPushButton::clicked, this, &frmMdmCall::DialButton_Click);
    connect(hangButton_, &QPushButton::clicked, this, &frmMdmCall::HangButton_Click);
    connect(breakButton_, &QPushButton::clicked, this, &frmMdmCall::BreakButton_Click);
    connect(command1_, &QPushButton::clicked, this, &frmMdmCall::Command1_Click);
    KeepWayOutWhileWorkWaits(command1_);
    KeepLiveDuringJob(breakButton_);
    KeepLiveDuringJob(gauge_);  // the dial's progress stays readable under its job
    InstallClosePath(this);

    TranslateForm(this);
    telIndex_->addItems(StationNames());
    telIndex_->setCurrentIndex(-1);
    setFixedSize(sizeHint());
}

void frmMdmCall::TelIndex_Click() {
    const QString chosen = telIndex_->currentText().trimmed();
    const std::optional<Station> station = FindStation(chosen);
    if (!station) {
        prompts().beep();
        return;
    }
    telNum_->setText(station->Tel);
    ModemState.StationName = chosen;
    ModemState.StationDevices = station->Stat;
}

// A dial and a hang-up are jobs of the window: clicked while other device work waits for its
// reply they wait their turn, and the window is disabled under them but for Break.
void frmMdmCall::DialButton_Click() {
    RunDeviceJob(this, QStringLiteral("Dial"), [this] { ModemDial(); });
}

void frmMdmCall::HangButton_Click() {
    RunDeviceJob(this, QStringLiteral("Hang"), [this] {
        ModemState.BreakRequest = false;
        ModemHangUp();
        close();
    });
}

// The break ends the dial's wait at once; the hang-up follows as soon as the dial has ended, so
// that the two exchanges never share the modem's reply.
void frmMdmCall::BreakButton_Click() {
    RequestModemBreak();
    RunDeviceJob(this, QStringLiteral("Break"), [] { ModemHangUp(); });
}

void frmMdmCall::Command1_Click() {
    close();
}

void frmMdmCall::closeEvent(QCloseEvent* event) {
    if (ModemState.Dialling) {
        prompts().beep();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmMdmCall::ModemDial() {
    const QString number = telNum_->text().trimmed();
    if (number.isEmpty()) {
        prompts().beep();
        prompts().message(GetText(kNoNumberText), title(), PromptIcon::Warning);
        return;
    }
    // Only dialling characters reach the modem: anything else could carry a second command.
    if (!IsDiallingNumber(number)) {
        prompts().beep();
        prompts().message(GetText(kNumberRefusedText), title(), PromptIcon::Warning);
        return;
    }
    // A line the modem holds is offered for hanging up first, also one the program does not
    // count as its own: anything sent now would go down that line as data. A carrier alone is
    // no line: a port with nothing on it may show one.
    if (LinkSettings.ModemMode && ModemLineHeld()) {
        if (!prompts().question(GetText(kConnectedAlreadyText), title())) {
            return;
        }
        ModemHangUp();
        if (!prompts().question(GetText(kDialAgainText), title())) {
            return;
        }
    }
    ModemState.BreakRequest = false;
    breakButton_->setEnabled(true);
    hangButton_->setEnabled(false);
    dialButton_->setEnabled(false);

    if (!ModemInit() &&
        (dialEnded() || !prompts().question(onThePort(kGoOnWithoutModemText), title()))) {
        endDial();
        return;
    }
    setModemPanel(GetText(kDiallingText).toUpper() + QStringLiteral("..."));
    ModemState.PendingCmd = QStringLiteral("ATD ") + number;
    ModemState.Dialling = true;
    ModemState.CallPeer = DialledStation(number);
    ModemState.Connected = true;
    Pausa(1.0);
    // A break during the pause leaves the number undialled.
    const bool ok = !dialEnded() && SendAtCommand(QStringLiteral("CONNECT"), kDialTimeoutSeconds);
    ModemState.Dialling = false;
    // After a break the hang-up follows at once: the modem is still dialling.
    if (!dialEnded()) {
        Pausa(3.0);
        if (serialPort().isOpen()) {
            serialPort().discardInput();
        }
    }
    // A break in the pause after the answer breaks the call as well: Break is still offered
    // there, and the hang-up it asked follows the dial.
    const bool broken = dialEnded();
    if (ok && !broken) {
        // The station names the slots: the next save writes its count, not the slot lines the
        // settings file had.
        SetSlotCount(ModemState.StationDevices);
        WatchModemCarrier(true);
        ShowModemStatus();
        hide();
        close();
        return;
    }
    ModemState.Connected = false;
    loopOps().GoOffline();
    // A close of the window (Esc, the close box) or the program's end asked during the dial ends
    // it as Break does; Break's own job hangs up after the dial, the close's hang-up is the
    // dial's own.
    if (broken && !ModemState.BreakRequest) {
        ModemHangUp();
    }
    // A dial the modem did not end with a result of its own (a minute of ringing) is still under
    // way in the modem, and a call that connects later would hold the line with the program off
    // line: it is ended now. The dial's reply is what the operator is told.
    if (!broken && (dialStillUnderWay(ModemState.Reply) || CDHolding())) {
        const QString reply = ModemState.Reply;
        ModemHangUp();
        ModemState.Reply = reply;
    }
    // After a break the reply is the hang-up's, not the dial's: nothing to tell.
    if (!broken) {
        reportFailedDial();
    }
    ShowModemStatus();
    endDial();
}

// The hang-up stays refused once a dial has begun, until the window opens again: the end of the
// dial's job leaves it disabled, as the dial left it.
void frmMdmCall::endDial() {
    gauge_->setValue(0);
    breakButton_->setEnabled(false);
    dialButton_->setEnabled(true);
}

QWidget* Create_frmMdmCall() {
    return new frmMdmCall(MainWindowLoaded() ? &MainWindow() : nullptr);
}

}  // namespace pelm
