// The connection page of the options window: the serial port (direct or by modem), the VU41
// adapter with its live status, and the TCP link to the VU42 adapter with its live state,
// PING and SET. The tab chosen is the live link at once; the link switching reaches the page
// through its hooks while the window exists.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "base/Cp1252Validator.h"
#include "base/DeviceJob.h"
#include "base/NumberText.h"
#include "core/LinkSwitch.h"
#include "core/PhoneBookModel.h"
#include "core/SerialPortList.h"
#include "core/windows/frmOptions.h"
#include "core/windows/frmOptionsControls.h"
#include "link/Ping.h"
#include "link/SerialPortOpen.h"
#include "link/SerialSettings.h"
#include "link/TcpLink.h"
#include "link/UsbProtocol.h"
#include "setup/pages/BankTest.h"
#include "state/ControllerIdentity.h"
#include "state/LinkSettings.h"
#include "state/ModemState.h"
#include "texts/Texts.h"
#include "texts/TranslateForm.h"
#include "ui/main/Label.h"
#include "ui/main/VbColor.h"

namespace pelm {
namespace {

using options::boxNumber;
using options::captionLabel;
using options::pageButton;

constexpr uint8_t kTcpLinkType = 3;
constexpr int kUsbTimerMs = 300;
constexpr int kTcpTimerMs = 400;
constexpr int kBarStep = 10;
constexpr int kBarWrap = 91;

// Colours of the status panels (0x00BBGGRR values).
const QColor kGreen = fromVbColor(0x00FF00);
const QColor kRed = fromVbColor(0x0000FF);

// A status panel: a bordered, opaque label whose background shows the state.
Label* statusPanel(QWidget* parent, const QString& name) {
    auto* panel = new Label(parent, name);
    panel->setOpaque(true);
    panel->setSingleBorder(true);
    panel->setBackColor(systemColor(15));
    panel->setMinimumWidth(180);
    panel->setMinimumHeight(22);
    return panel;
}

Label* valueLabel(QWidget* parent, const QString& name) {
    auto* label = new Label(parent, name);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QProgressBar* activityBar(QWidget* parent, const QString& name) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setMaximumHeight(12);
    return bar;
}

QTimer* pageTimer(QObject* parent, const QString& name, int ms) {
    auto* timer = new QTimer(parent);
    timer->setObjectName(name);
    timer->setInterval(ms);
    return timer;
}

// Advances an activity bar by one step; false when it wrapped round to 0.
bool stepBar(QProgressBar* bar) {
    if (bar->value() >= kBarWrap) {
        bar->setValue(0);
        return false;
    }
    bar->setValue(bar->value() + kBarStep);
    return true;
}

}  // namespace

QWidget* frmOptions::buildConnectionPage() {
    auto* page = new QWidget;
    // The tabs are added in the order serial, VU41, VU42, and SSTabCom_Click passes tab + 1 as the
    // link type, so tab 0 is link type 1 and tab 2 is kTcpLinkType (3); inserting or reordering
    // tabs changes which link a tab selects.
    SSTabCom = new QTabWidget(page);
    SSTabCom->setObjectName(QStringLiteral("SSTabCom"));

    // Serial port.
    auto* serial = new QWidget;
    OptPort = new QComboBox(serial);
    OptPort->setObjectName(QStringLiteral("OptPort"));
    OptSpeed = new QComboBox(serial);
    OptSpeed->setObjectName(QStringLiteral("OptSpeed"));
    OptPar = new QComboBox(serial);
    OptPar->setObjectName(QStringLiteral("OptPar"));
    auto* serialForm = new QFormLayout;
    serialForm->addRow(captionLabel(serial, 39), OptPort);
    serialForm->addRow(captionLabel(serial, 40), OptSpeed);
    serialForm->addRow(captionLabel(serial, 41), OptPar);
    auto* frame6 = new QWidget(serial);
    frame6->setObjectName(QStringLiteral("Frame6"));
    BitOpt[0] = new QRadioButton(frame6);
    BitOpt[0]->setObjectName(QStringLiteral("BitOpt(0)"));
    setTextId(BitOpt[0], 2176);
    BitOpt[1] = new QRadioButton(frame6);
    BitOpt[1]->setObjectName(QStringLiteral("BitOpt(1)"));
    setTextId(BitOpt[1], 2177);
    // The second choice starts disabled and is enabled only while chkModem is ticked, through
    // chkModem_Toggled.
    BitOpt[0]->setChecked(true);
    BitOpt[1]->setEnabled(false);
    auto* bits = new QHBoxLayout(frame6);
    bits->setContentsMargins(0, 0, 0, 0);
    bits->addWidget(BitOpt[0]);
    bits->addWidget(BitOpt[1]);
    bits->addStretch(1);
    serialForm->addRow(captionLabel(serial, 2175), frame6);
    Frame9 = new QGroupBox(serial);
    Frame9->setObjectName(QStringLiteral("Frame9"));
    setTextId(Frame9, 211);
    chkModem = new QCheckBox(Frame9);
    chkModem->setObjectName(QStringLiteral("chkModem"));
    txtMdmInit = new QLineEdit(Frame9);
    txtMdmInit->setObjectName(QStringLiteral("txtMdmInit"));
    KeepToCp1252(txtMdmInit);  // a line of the settings file, shared and Windows-1252
    auto* modem = new QFormLayout(Frame9);
    modem->addRow(chkModem);
    modem->addRow(captionLabel(Frame9, 213), txtMdmInit);
    auto* serialLayout = new QVBoxLayout(serial);
    serialLayout->addLayout(serialForm);
    serialLayout->addWidget(Frame9);
    serialLayout->addStretch(1);
    // The tab caption is set afterwards by text id, so the empty caption passed here is replaced.
    SSTabCom->addTab(serial, QString());
    setTabTextId(SSTabCom, 0, 2314);

    // VU41 adapter.
    auto* usb = new QWidget;
    lblStatoUsbConn = statusPanel(usb, QStringLiteral("lblStatoUsbConn"));
    lblStatoUsbLed = statusPanel(usb, QStringLiteral("lblStatoUsbLed"));
    lblUsbSw = valueLabel(usb, QStringLiteral("lblUsbSw"));
    lblUsbHw = valueLabel(usb, QStringLiteral("lblUsbHw"));
    pbUSB = activityBar(usb, QStringLiteral("pbUSB"));
    auto* usbForm = new QFormLayout;
    usbForm->addRow(captionLabel(usb, 2538), lblStatoUsbConn);
    usbForm->addRow(captionLabel(usb, 2545), lblStatoUsbLed);
    usbForm->addRow(captionLabel(usb, 2377), lblUsbSw);
    usbForm->addRow(captionLabel(usb, 2378), lblUsbHw);
    auto* usbLayout = new QVBoxLayout(usb);
    usbLayout->addLayout(usbForm);
    usbLayout->addWidget(pbUSB);
    usbLayout->addStretch(1);
    SSTabCom->addTab(usb, QStringLiteral("VU41 [USB/IR]"));
    // The timer is owned by the window, not the page, and is only created here; it is started and
    // stopped through the setUsbTimer hook and stopped by usbStatusTick.
    timerUSB = pageTimer(this, QStringLiteral("timerUSB"), kUsbTimerMs);

    // VU42 adapter over TCP.
    auto* tcp = new QWidget;
    auto* address = new QHBoxLayout;
    // Each address byte gets its own box, with a "." label before every box but the first;
    // txtIP[k] keeps the boxes in address order for ipBoxTexts and applyTcpAddress.
    for (size_t k = 0; k < txtIP.size(); ++k) {
        auto* box = new QLineEdit(tcp);
        box->setObjectName(QStringLiteral("txtIP(%1)").arg(k));
        // Three characters hold any byte's digits, but 999 still fits; the 0..255 range is checked
        // only when SET runs applyTcpAddress.
        box->setMaxLength(3);
        box->setAlignment(Qt::AlignCenter);
        box->setFixedWidth(44);
        if (k > 0) {
            address->addWidget(new QLabel(QStringLiteral("."), tcp));
        }
        address->addWidget(box);
        txtIP[k] = box;
    }
    address->addStretch(1);
    txtPort = new QLineEdit(tcp);
    txtPort->setObjectName(QStringLiteral("txtPort"));
    // Five characters fit 65535, and 99999 fits too; applyTcpAddress rejects anything above 65535.
    txtPort->setMaxLength(5);
    txtPort->setAlignment(Qt::AlignCenter);
    txtPort->setFixedWidth(64);
    // With text id 0 pageButton applies no translation, so the literal "PING" caption stays in
    // every language.
    Command7 = pageButton(tcp, QStringLiteral("Command7"), 0, QStringLiteral("PING"));
    Command6 = pageButton(tcp, QStringLiteral("Command6"), 2425);
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(txtPort);
    portRow->addStretch(1);
    portRow->addWidget(Command7);
    portRow->addWidget(Command6);
    chkServer = new QCheckBox(tcp);
    chkServer->setObjectName(QStringLiteral("chkServer"));
    setTextId(chkServer, 218);
    lblStatoTcp = statusPanel(tcp, QStringLiteral("lblStatoTcp"));
    lblIpLocale = valueLabel(tcp, QStringLiteral("lblIpLocale"));
    lblIpRemoto = valueLabel(tcp, QStringLiteral("lblIpRemoto"));
    pbTCP = activityBar(tcp, QStringLiteral("pbTCP"));
    auto* tcpForm = new QFormLayout;
    tcpForm->addRow(captionLabel(tcp, 2541), address);
    tcpForm->addRow(captionLabel(tcp, 2543), portRow);
    tcpForm->addRow(chkServer);
    tcpForm->addRow(captionLabel(tcp, 2538), lblStatoTcp);
    tcpForm->addRow(captionLabel(tcp, 2539), lblIpLocale);
    tcpForm->addRow(captionLabel(tcp, 2540), lblIpRemoto);
    auto* tcpLayout = new QVBoxLayout(tcp);
    tcpLayout->addLayout(tcpForm);
    tcpLayout->addWidget(pbTCP);
    tcpLayout->addStretch(1);
    SSTabCom->addTab(tcp, QStringLiteral("VU42 [Wi-Fi/IR]"));
    timerTCP = pageTimer(this, QStringLiteral("timerTCP"), kTcpTimerMs);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(SSTabCom);

    // A tab change, whether by the operator or by setCurrentIndex, reaches SSTabCom_Click unless
    // signals are blocked, as showConnectionPage does.
    connect(SSTabCom, &QTabWidget::currentChanged, this, &frmOptions::SSTabCom_Click);
    connect(chkModem, &QCheckBox::clicked, this, &frmOptions::chkModem_Click);
    // clicked fires only on the operator's click, toggled on every change including setChecked
    // from the hooks and showConnectionPage; so BitOpt follows every change, while BookCount is
    // set only by a click.
    connect(chkModem, &QCheckBox::toggled, this, &frmOptions::chkModem_Toggled);
    connect(chkServer, &QCheckBox::clicked, this, &frmOptions::chkServer_Click);
    connect(Command7, &QPushButton::clicked, this, &frmOptions::Command7_Click);
    connect(Command6, &QPushButton::clicked, this, &frmOptions::Command6_Click);
    connect(timerUSB, &QTimer::timeout, this, &frmOptions::timerUSB_Timer);
    connect(timerTCP, &QTimer::timeout, this, &frmOptions::timerTCP_Timer);
    return page;
}

// The current port, speed and parity are read before the lists are cleared, so a refill keeps the
// operator's choices; a port with no valid entry (0 or less) falls back to Comm1.CommPort.
void frmOptions::fillConnectionLists() {
    const int16_t port = SerialPortOfEntry(OptPort, OptPort->currentIndex()).Port;
    const int speed = OptSpeed->currentIndex();
    const int parity = OptPar->currentIndex();
    // The saved device path is passed only when Comm1 is on the configured port, so it is not
    // attached to another port's entry.
    const QString device =
        Comm1.CommPort == LinkSettings.ComPort ? LinkSettings.ComDevice : QString();
    FillSerialPortList(OptPort, QStringLiteral("COM "), Comm1.CommPort, device);
    OptPort->setCurrentIndex(SerialPortEntry(OptPort, port > 0 ? port : Comm1.CommPort));
    OptSpeed->clear();
    for (const char* speed : kSerialSpeeds) {
        OptSpeed->addItem(QLatin1String(speed) + QStringLiteral(" bps"));
    }
    // Restoring by index keeps the choice because the list is rebuilt from the same table; an
    // index of -1 leaves nothing chosen.
    OptSpeed->setCurrentIndex(speed);
    OptPar->clear();
    for (int id : {2373, 2374, 2375}) {
        OptPar->addItem(GetText(id));
    }
    OptPar->setCurrentIndex(parity);
}

void frmOptions::installConnectionHooks() {
    // Each hook captures this, so the link-switch code drives the page's controls and timers
    // without knowing the window.
    ConnectionPageHooks& hooks = ConnectionPageWindow;
    hooks.visible = [this] { return isVisible(); };
    hooks.show = [this](const ConnectionPage& page) { showConnectionPage(page); };
    hooks.modemTicked = [this] { return chkModem->isChecked(); };
    hooks.setModemTicked = [this](bool ticked) { chkModem->setChecked(ticked); };
    hooks.setModemCaption = [this](const QString& caption) { chkModem->setText(caption); };
    hooks.setMdmInit = [this](const QString& text) { txtMdmInit->setText(text); };
    hooks.setUsbTimer = [this](bool on) { on ? timerUSB->start() : timerUSB->stop(); };
    hooks.setTcpTimer = [this](bool on) { on ? timerTCP->start() : timerTCP->stop(); };
    // Resets both panels to the same background statusPanel gives a new panel, with empty texts
    // and the bar at 0.
    hooks.clearUsbState = [this] {
        pbUSB->setValue(0);
        lblStatoUsbConn->setText(QString());
        lblStatoUsbLed->setText(QString());
        lblStatoUsbConn->setBackColor(systemColor(15));
        lblStatoUsbLed->setBackColor(systemColor(15));
    };
    hooks.showUsbState = [this](const QString& caption, const QColor& colour) {
        showUsbState(caption, colour);
    };
}

void frmOptions::showConnectionPage(const ConnectionPage& page) {
    // portIndex is zero-based while entries are numbered from 1; for example portIndex 2 looks for
    // COM 3. A port missing from the list causes one refill and a second lookup; if still missing,
    // -1 leaves no port chosen.
    int port = SerialPortEntry(OptPort, static_cast<int16_t>(page.portIndex + 1));
    if (port < 0) {
        fillConnectionLists();
        port = SerialPortEntry(OptPort, static_cast<int16_t>(page.portIndex + 1));
    }
    OptPort->setCurrentIndex(port);
    // An out-of-range speed clears the choice, whereas an out-of-range parity or tab leaves the
    // current choice as it is.
    OptSpeed->setCurrentIndex(
        page.speedIndex >= 0 && page.speedIndex < OptSpeed->count() ? page.speedIndex : -1);
    if (page.parityIndex >= 0 && page.parityIndex < OptPar->count()) {
        OptPar->setCurrentIndex(page.parityIndex);
    }
    if (page.linkTab >= 0 && page.linkTab < SSTabCom->count()) {
        // Showing the link in force switches nothing.
        const QSignalBlocker quiet(SSTabCom);
        SSTabCom->setCurrentIndex(page.linkTab);
    }
    for (size_t k = 0; k < txtIP.size(); ++k) {
        txtIP[k]->setText(page.ip[k]);
    }
    txtPort->setText(page.tcpPort);
    chkServer->setChecked(page.server);
    // setChecked emits toggled but not clicked, so the BitOpt boxes follow while
    // ModemState.BookCount is left alone.
    chkModem->setChecked(page.modem);
    txtMdmInit->setText(page.mdmInit);
}

ConnectionPage frmOptions::connectionPage() const {
    ConnectionPage page;
    const int16_t port = SerialPortOfEntry(OptPort, OptPort->currentIndex()).Port;
    // The inverse of showConnectionPage's numbering: entry COM 3 gives portIndex 2; without a
    // chosen port the configured LinkSettings.ComPort is used, so ComPort 1 gives 0.
    page.portIndex = static_cast<int16_t>((port > 0 ? port : LinkSettings.ComPort) - 1);
    page.speedIndex = static_cast<int16_t>(OptSpeed->currentIndex());
    page.parityIndex = static_cast<int16_t>(OptPar->currentIndex());
    page.linkTab = static_cast<int16_t>(SSTabCom->currentIndex());
    page.ip = ipBoxTexts();
    page.tcpPort = txtPort->text();
    page.server = chkServer->isChecked();
    page.modem = chkModem->isChecked();
    page.mdmInit = txtMdmInit->text();
    return page;
}

QString frmOptions::boundDevice() const {
    const SerialPortChoice choice = SerialPortOfEntry(OptPort, OptPort->currentIndex());
    // When no port entry is chosen, the saved device stays bound, matching the fallback of
    // connectionPage.
    return choice.Port > 0 ? choice.Device : LinkSettings.ComDevice;
}

// The connection that OK would apply reaches other controllers than the link in use: another
// serial device (a port named by its number, its path or a link is one device), modem mode
// turned on or off, another TCP address or port.
bool frmOptions::connectionChanges() const {
    // chosen is a copy of the settings in force with only the serial fields replaced, so
    // ResolvedSerialDevice compares the two records on equal terms.
    LinkSettingsRecord chosen = LinkSettings;
    const ConnectionPage page = connectionPage();
    switch (LinkSettings.LinkType) {
        case 1:
            chosen.ComPort = static_cast<int16_t>(page.portIndex + 1);
            chosen.ComDevice = boundDevice();
            return ResolvedSerialDevice(chosen) != ResolvedSerialDevice(LinkSettings) ||
                   page.modem != LinkSettings.ModemMode;
        // The boxes are read as numbers, so texts that read as the same number as the stored byte
        // count as no change.
        case kTcpLinkType:
            for (size_t k = 0; k < txtIP.size(); ++k) {
                if (boxNumber(txtIP[k]) != LinkSettings.IpAddress[k]) {
                    return true;
                }
            }
            return boxNumber(txtPort) != LinkSettings.TcpPort;
        // Any other link type, such as the VU41 tab's 2, has nothing on this page that could
        // change its controllers.
        default:
            return false;
    }
}

// The link switch is a job of the window (the adapter's first reset waits two seconds): OK,
// Cancel, Esc, the close box and work of other windows asked meanwhile wait for its end. A bank
// test that holds its controller ends, with its restores, before the link leaves it.
void frmOptions::SSTabCom_Click(int tab) {
    // While the window is loading its controls, tab changes are the page being filled, not a
    // request to switch.
    if (loading_) {
        return;
    }
    RunDeviceJob(this, QStringLiteral("SSTabCom %1").arg(tab), [tab] {
        // A bank test is ended only when the link type really changes; choosing the tab of the
        // link in force still calls CambiaConnessione. tab is captured by value because the job
        // may run after this handler returns.
        if (tab + 1 != LinkSettings.LinkType) {
            EndTestBeforeLinkSwitch();
        }
        CambiaConnessione(static_cast<uint8_t>(tab + 1));
    });
}

void frmOptions::chkModem_Click() {
    // The box chooses modem mode, so the phone book counts as in modem mode while it is ticked.
    ModemState.BookCount =
        chkModem->isChecked() ? static_cast<int16_t>(Data1->rowCount()) : int16_t{0};
    AggiornaCaptionModem();
}

// While the box is unticked, the second choice cannot be chosen; unticking it while that choice is
// on moves the choice back to the first.
void frmOptions::chkModem_Toggled(bool ticked) {
    BitOpt[1]->setEnabled(ticked);
    if (!ticked && BitOpt[1]->isChecked()) {
        BitOpt[0]->setChecked(true);
        BitOpt[1]->setEnabled(false);
    }
}

void frmOptions::chkServer_Click() {
    // The flag goes into LinkSettings at once, not at OK.
    LinkSettings.ServerMode = chkServer->isChecked();
    // The operator's flag is saved, not a damaged "[SER]" line the file held.
    LinkSettings.UnreadLines.remove(QStringLiteral("[SER]"));
}

void frmOptions::showUsbState(const QString& caption, const QColor& colour) {
    lblStatoUsbConn->setText(caption);
    lblStatoUsbConn->setBackColor(colour);
    // The LED panel takes the same colour, but its text is left to the caller; usbStatusTick sets
    // or clears it afterwards.
    lblStatoUsbLed->setBackColor(colour);
}

// The status request waits for the adapter while window events run: it is a job of the window,
// so that OK, Cancel, Esc and the close box wait for its end. A tick that comes while the
// window's work runs or waits is skipped rather than asking for a second request.
void frmOptions::timerUSB_Timer() {
    // usbStatusBusy_ is true only while Status_USB waits inside usbStatusTick, which is when a
    // nested tick can arrive.
    if (usbStatusBusy_ || DeviceJob::RunningFor(this) || DeviceJob::QueuedFor(this)) {
        return;
    }
    RunDeviceJob(this, QStringLiteral("timerUSB"), [this] { usbStatusTick(); });
}

void frmOptions::usbStatusTick() {
    // A hidden window stops polling, but the request of this tick still runs and updates the
    // panels.
    if (!isVisible()) {
        timerUSB->stop();
    }
    usbStatusBusy_ = true;
    const bool answered = Status_USB();
    usbStatusBusy_ = false;
    // Without an answer the timer stops and the bar returns to 0; polling resumes only when the
    // setUsbTimer hook is called with true.
    if (!answered) {
        showUsbState(GetText(2414), kUsbAbsentColour);
        lblStatoUsbLed->setText(QString());
        timerUSB->stop();
        pbUSB->setValue(0);
        return;
    }
    showUsbState(GetText(2413), kGreen);
    // Only the value 1 counts as the LED working; any other value shows text 2418 on red.
    const bool ledOk = UsbAdapterStatus.LedOk == 1;
    lblStatoUsbLed->setText(GetText(ledOk ? 2417 : 2418));
    lblStatoUsbLed->setBackColor(ledOk ? kGreen : kRed);
    lblUsbSw->setText(QString::number(UsbAdapterStatus.SwRev));
    lblUsbHw->setText(QString::number(UsbAdapterStatus.HwRev));
    // The wrap result is ignored here, so the bar keeps cycling as long as the adapter answers.
    stepBar(pbUSB);
}

void frmOptions::showTcpState() {
    lblStatoTcp->setText(TcpLinkStatus.Text);
    lblStatoTcp->setBackColor(TcpLinkStatus.Colour);
    lblIpLocale->setText(TcpLinkStatus.Local);
    lblIpRemoto->setText(TcpLinkStatus.Remote);
}

void frmOptions::timerTCP_Timer() {
    // Stato_TCP runs before showTcpState reads TcpLinkStatus, so the panels show the state just
    // asked for.
    Stato_TCP();
    showTcpState();
    // The state is checked again only when the bar wraps, because of the short-circuit: from 0 the
    // bar reaches 100 after ten ticks and wraps on the eleventh, so a lost link stops the timer at
    // most every 11 × 400 ms = 4.4 s.
    if (!stepBar(pbTCP) && Stato_TCP() != TcpState::Connected) {
        timerTCP->stop();
    }
}

// The raw texts are returned unchecked; PING builds its address from them, while SET rebuilds the
// address from the numbers read.
std::array<QString, 4> frmOptions::ipBoxTexts() const {
    std::array<QString, 4> texts;
    for (size_t k = 0; k < txtIP.size(); ++k) {
        texts[k] = txtIP[k]->text();
    }
    return texts;
}

// PING and SET wait for the echo (SET for the connection as well): jobs of the window, as the
// adapter's status is.
void frmOptions::Command7_Click() {
    // The ping result is dropped; whatever Ping_Host reports is the only feedback.
    RunDeviceJob(this, QStringLiteral("Command7"),
                 [this] { static_cast<void>(Ping_Host(Get_IP_Options(ipBoxTexts()), true)); });
}

void frmOptions::Command6_Click() {
    RunDeviceJob(this, QStringLiteral("Command6"), [this] { applyTcpAddress(); });
}

// The order matters: all checks and the ping come before anything is closed, and connectionChanges
// runs while LinkSettings still holds the old address.
void frmOptions::applyTcpAddress() {
    for (QLineEdit* box : txtIP) {
        const qint64 value = boxNumber(box);
        // The first out-of-range byte is reset to "0" and SET stops, so no part of the address is
        // stored; the operator must press SET again.
        if (value > 255 || value < 0) {
            box->setText(QStringLiteral("0"));
            return;
        }
    }
    std::array<QString, 4> numbers;
    for (size_t k = 0; k < txtIP.size(); ++k) {
        numbers[k] = QString::number(boxNumber(txtIP[k]));
    }
    const QString address = Get_IP_Options(numbers);
    // An unreachable host stops SET before the link or the settings are touched.
    if (!Ping_Host(address, true)) {
        return;
    }
    const qint64 port = boxNumber(txtPort);
    // The port is checked only after a successful ping, so a bad port shows up only once the host
    // answers.
    if (port > 65535 || port < 0) {
        txtPort->setText(QStringLiteral("0"));
        return;
    }
    // Both tests compare the boxes against the settings in force, which is why this has to come
    // before the new address is stored.
    if (LinkSettings.LinkType != kTcpLinkType || connectionChanges()) {
        EndTestBeforeLinkSwitch();
    }
    // A failed close leaves the old address and the link as they were.
    if (Close_TCP() < 0) {
        return;
    }
    for (size_t k = 0; k < txtIP.size(); ++k) {
        // The casts keep every value, since each byte and the port were range-checked above.
        LinkSettings.IpAddress[k] = static_cast<uint8_t>(boxNumber(txtIP[k]));
    }
    LinkSettings.TcpPort = static_cast<uint16_t>(port);
    // The operator has named the TCP link whole.
    ForgetUnreadLinkLines(kTcpLinkType);
    // The new address is stored whether or not Set_TCP succeeds; the switch to link type 3 happens
    // only on success.
    if (Set_TCP(address, LinkSettings.TcpPort) >= 0) {
        CambiaConnessione(3);
    }
}

}  // namespace pelm
