/*
 * First-run dialog that sets the language and the link before any settings exist. The constructor
 * builds five language buttons, each calling chooseLanguage, which sets the language and
 * retranslates at once. It also builds a link group of three radio choices and the OK and Command2
 * buttons; the window retranslates again on every activation. OK runs the accept override, which
 * writes LinkSettings for the checked choice before accepting; for TCP it first runs
 * tcpEntriesValid and stays open if that fails. reject is empty and closeEvent ignores the close
 * unless NobodyAnswers, while Command2 calls done(Rejected) itself. RunFirstInstallation runs the
 * window modally inside a NestedWait of kind User.
 */
#include "core/windows/frmFirstInstall.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/NestedWait.h"
#include "base/OperatorWaits.h"
#include "base/Prompts.h"
#include "core/LanguageFlags.h"
#include "core/SerialPortList.h"
#include "core/windows/frmOptionsControls.h"
#include "state/LinkSettings.h"
#include "texts/Texts.h"
#include "texts/TranslateForm.h"

namespace pelm {
namespace {

// Text of the warning that tcpEntriesValid shows.
constexpr int kTcpAddressText = 8706;

}  // namespace

frmFirst::frmFirst(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmFirst"));
    // CustomizeWindowHint with only WindowTitleHint keeps the title bar but drops the close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setTextId(this, 196);

    Label1 = new QLabel(this);
    QFont large = Label1->font();
    // 1.6 times the inherited size, e.g. 9 pt becomes 14.4 pt.
    large.setPointSizeF(large.pointSizeF() * 1.6);
    large.setBold(true);
    Label1->setFont(large);
    Label1->setWordWrap(true);
    setTextId(Label1, 193);

    Frame1 = new QGroupBox(this);
    setTextId(Frame1, 160);
    auto* languages = new QHBoxLayout(Frame1);
    for (int k = 0; k < 5; ++k) {
        QPushButton* button = LanguageButton(Frame1, k, kFirstInstallLanguageTexts);
        // k is captured by value, so each button passes its own index, the same index
        // chooseLanguage uses in kLanguageCodes.
        connect(button, &QPushButton::clicked, this, [this, k] { chooseLanguage(k); });
        languages->addWidget(button);
        Command1[static_cast<size_t>(k)] = button;
    }
    // Hidden rather than left out, so the other buttons keep their indexes.
    Command1[3]->setVisible(false);

    Frame2 = new QGroupBox(this);
    setTextId(Frame2, 2422);
    auto* link = new QGridLayout(Frame2);
    Option1 = new QRadioButton(Frame2);
    setTextId(Option1, 2314);
    Combo1 = new QComboBox(Frame2);
    FillSerialPortList(Combo1, QStringLiteral("COM"), 0, QString());
    // The first port entry starts selected.
    Combo1->setCurrentIndex(0);
    Option2 = new QRadioButton(Frame2);
    setTextId(Option2, 2421);
    Option3 = new QRadioButton(Frame2);
    setTextId(Option3, 2547);
    auto* tcp = new QHBoxLayout;
    tcp->addWidget(options::captionLabel(Frame2, 2541));
    for (size_t k = 0; k < txtIP.size(); ++k) {
        auto* box = new QLineEdit(Frame2);
        box->setObjectName(QStringLiteral("txtIP(%1)").arg(k));
        // Three characters do not stop values such as 999; tcpEntriesValid checks the range.
        box->setMaxLength(3);
        box->setAlignment(Qt::AlignCenter);
        box->setFixedWidth(44);
        if (k > 0) {
            tcp->addWidget(new QLabel(QStringLiteral("."), Frame2));
        }
        tcp->addWidget(box);
        txtIP[k] = box;
    }
    tcp->addSpacing(12);
    tcp->addWidget(options::captionLabel(Frame2, 2543));
    txtPort = new QLineEdit(Frame2);
    txtPort->setObjectName(QStringLiteral("txtPort"));
    txtPort->setMaxLength(5);
    txtPort->setAlignment(Qt::AlignCenter);
    txtPort->setFixedWidth(64);
    tcp->addWidget(txtPort);
    tcp->addStretch(1);
    link->addWidget(Option1, 0, 0);
    link->addWidget(Combo1, 0, 1);
    link->addWidget(Option2, 1, 0, 1, 2);
    link->addWidget(Option3, 2, 0, 1, 2);
    link->addLayout(tcp, 3, 0, 1, 2);
    Option1->setChecked(true);
    // Connected after Option1 is checked, so the combo starts enabled by default and then follows
    // Option1.
    connect(Option1, &QRadioButton::toggled, Combo1, &QComboBox::setEnabled);
    const auto enableTcp = [this](bool on) {
        for (QLineEdit* box : txtIP) {
            box->setEnabled(on);
        }
        txtPort->setEnabled(on);
    };
    // Option3 starts unchecked and no toggled signal has fired, so the TCP boxes are disabled by
    // hand.
    enableTcp(false);
    connect(Option3, &QRadioButton::toggled, this, enableTcp);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    Command2 = new QPushButton(this);
    Command2->setAutoDefault(false);
    setTextId(Command2, 100);
    connect(OKButton, &QPushButton::clicked, this, &frmFirst::accept);
    // Goes around the empty reject by ending the dialog directly.
    connect(Command2, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Frame1);
    layout->addWidget(Frame2);
    layout->addLayout(buttons);
    // The window keeps its layout's size, so it grows or shrinks with each translation and cannot
    // be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    TranslateForm(this);
}

void frmFirst::chooseLanguage(int k) {
    SetLanguage(QLatin1String(kLanguageCodes[static_cast<size_t>(k)]));
    // Retranslating here makes the new language show at once.
    TranslateForm(this);
}

void frmFirst::accept() {
    if (Option1->isChecked()) {
        const SerialPortChoice port =
            SerialPortOfEntry(Combo1, std::max(0, Combo1->currentIndex()));
        LinkSettings.LinkType = 1;
        LinkSettings.ComPort = port.Port;
        LinkSettings.ComDevice = port.Device;
        LinkSettings.ComSettings = QStringLiteral("9600,n,8,1");
        LinkSettings.SavedPort = LinkSettings.ComPort;
    } else if (Option2->isChecked()) {
        LinkSettings.LinkType = 2;
        LinkSettings.SavedPort = 0;
    } else {
        if (!tcpEntriesValid()) {
            // Invalid TCP entries leave LinkSettings untouched and the window open.
            return;
        }
        for (size_t k = 0; k < txtIP.size(); ++k) {
            // Validation has already limited each byte to 0..255, so the cast is exact.
            LinkSettings.IpAddress[k] = static_cast<uint8_t>(options::boxNumber(txtIP[k]));
        }
        LinkSettings.TcpPort = static_cast<uint16_t>(options::boxNumber(txtPort));
        LinkSettings.LinkType = 3;
        LinkSettings.SavedPort = 99;
    }
    // Pops one override cursor level before the window ends.
    QGuiApplication::restoreOverrideCursor();
    QDialog::accept();
}

bool frmFirst::tcpEntriesValid() {
    QLineEdit* refused = nullptr;
    bool anyByte = false;
    for (QLineEdit* box : txtIP) {
        const qint64 value = options::boxNumber(box);
        anyByte = anyByte || value != 0;
        if (refused == nullptr && (value < 0 || value > 255)) {
            refused = box;
        }
    }
    if (refused == nullptr && !anyByte) {
        refused = txtIP[0];
    }
    const qint64 port = options::boxNumber(txtPort);
    if (refused == nullptr && (port < 1 || port > 65535)) {
        refused = txtPort;
    }
    if (refused == nullptr) {
        return true;
    }
    prompts().message(GetText(kTcpAddressText), windowTitle(), PromptIcon::Warning);
    refused->setFocus();
    // Selecting the text lets the operator type straight over the bad value.
    refused->selectAll();
    return false;
}

// No close box: the window ends through OK or Command2 only. Where nobody will answer (the session
// has ended), its close ends it as Command2 does: nothing is stored and the program ends.
void frmFirst::reject() {}

void frmFirst::closeEvent(QCloseEvent* e) {
    if (NobodyAnswers()) {
        // Rejecting here ends the window the same way Command2 does.
        done(QDialog::Rejected);
        e->accept();
        return;
    }
    e->ignore();
}

bool frmFirst::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        // Retranslates on every activation; the base class still handles the event.
        TranslateForm(this);
    }
    return QDialog::event(e);
}

bool RunFirstInstallation() {
    // A stack object, destroyed on return. The wait guard is held for the whole exec.
    frmFirst window;
    const NestedWait wait(WaitKind::User);
    return window.exec() == QDialog::Accepted;
}

}  // namespace pelm
