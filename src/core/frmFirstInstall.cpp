/*
 * Builds the modal first-installation window: a large heading, a row of language buttons with
 * painted flags, a choice of link (a serial port picked from a list, or one of two other links)
 * and two buttons. A language button sets the language and translates the window again at once; OK
 * writes the chosen link into LinkSettings and accepts. The close box and Escape do nothing, so
 * only OK or Command2 end it. RunFirstInstallation shows it and tells whether it ended through OK.
 */
#include "core/frmFirstInstall.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPortInfo>
#include <QVBoxLayout>

#include "core/state/LinkSettings.h"
#include "link/Texts.h"
#include "link/TranslateForm.h"

namespace pelm {

namespace {

// The fixed entries COM1..COM16; each shows its device only as a tooltip, /dev/ttyS(k-1), so COM1
// stands for /dev/ttyS0.
constexpr int ListedComPorts = 16;

// Indexed by the language button's number k (0..4), the same k that picks the flag in
// languageIcon.
const char* const LanguageCodes[] = {"ENG", "ITA", "FRA", "DEU", "ESP"};

// A small flag drawn for each language button.
QIcon languageIcon(int k) {
    // Each case paints the whole 36x24 pixmap (the three-band helper uses 12-pixel columns, case 3
    // three 8-pixel rows), so no pixel is left unset.
    QPixmap flag(36, 24);
    QPainter p(&flag);
    const QRect r = flag.rect();
    const auto vertical = [&](QColor a, QColor b, QColor c) {
        p.fillRect(QRect(0, 0, 12, 24), a);
        p.fillRect(QRect(12, 0, 12, 24), b);
        p.fillRect(QRect(24, 0, 12, 24), c);
    };
    switch (k) {
        case 0:  // a blue field with a white and a red cross
            p.fillRect(r, QColor(0x01, 0x21, 0x69));
            p.setPen(QPen(Qt::white, 4));
            p.drawLine(r.topLeft(), r.bottomRight());
            p.drawLine(r.bottomLeft(), r.topRight());
            p.fillRect(QRect(14, 0, 8, 24), Qt::white);
            p.fillRect(QRect(0, 8, 36, 8), Qt::white);
            p.fillRect(QRect(16, 0, 4, 24), QColor(0xC8, 0x10, 0x2E));
            p.fillRect(QRect(0, 10, 36, 4), QColor(0xC8, 0x10, 0x2E));
            break;
        case 1:
            vertical(QColor(0x00, 0x92, 0x46), Qt::white, QColor(0xCE, 0x2B, 0x37));
            break;
        case 2:
            vertical(QColor(0x00, 0x23, 0x95), Qt::white, QColor(0xED, 0x29, 0x39));
            break;
        case 3:
            p.fillRect(QRect(0, 0, 36, 8), Qt::black);
            p.fillRect(QRect(0, 8, 36, 8), QColor(0xDD, 0x00, 0x00));
            p.fillRect(QRect(0, 16, 36, 8), QColor(0xFF, 0xCE, 0x00));
            break;
        default:
            p.fillRect(r, QColor(0xAA, 0x15, 0x1B));
            p.fillRect(QRect(0, 6, 36, 12), QColor(0xF1, 0xBF, 0x00));
            break;
    }
    // The one-pixel border is drawn on the rectangle shrunk by one pixel so it stays inside the
    // pixmap.
    p.setPen(QPen(Qt::darkGray, 1));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    return QIcon(flag);
}

void addComPorts(QComboBox* combo) {
    for (int k = 1; k <= ListedComPorts; ++k) {
        combo->addItem(QStringLiteral("COM") + QString::number(k));
        combo->setItemData(k - 1, QStringLiteral("/dev/ttyS") + QString::number(k - 1),
                           Qt::ToolTipRole);
    }
    // The machine's other serial devices (USB adapters and the like) follow with the next
    // numbers; the number is then bound to the device.
    int number = ListedComPorts;
    // Devices outside /dev/ttyS get the numbers from 17 on, in the order the list gives them. The
    // first one is COM17 at index 16, so accept's index + 1 gives its number, and its item data
    // holds the device path.
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString device = info.systemLocation();
        if (device.startsWith(QLatin1String("/dev/ttyS"))) {
            continue;
        }
        ++number;
        combo->addItem(QStringLiteral("COM%1 (%2)").arg(number).arg(info.portName()), device);
        combo->setItemData(combo->count() - 1, device, Qt::ToolTipRole);
    }
}

}  // namespace

frmFirst::frmFirst(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmFirst"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setTextId(this, 196);

    Label1 = new QLabel(this);
    QFont large = Label1->font();
    large.setPointSizeF(large.pointSizeF() * 1.6);
    large.setBold(true);
    Label1->setFont(large);
    Label1->setWordWrap(true);
    setTextId(Label1, 193);

    Frame1 = new QGroupBox(this);
    setTextId(Frame1, 160);
    auto* languages = new QHBoxLayout(Frame1);
    // Button k gets the object name Command1_k and text 125 + k; the fourth one is hidden below,
    // so only four languages are offered.
    for (int k = 0; k < 5; ++k) {
        auto* button = new QPushButton(Frame1);
        button->setObjectName(QStringLiteral("Command1_%1").arg(k));
        button->setIcon(languageIcon(k));
        button->setIconSize(QSize(36, 24));
        button->setAutoDefault(false);
        setTextId(button, 125 + k);
        connect(button, &QPushButton::clicked, this, [this, k] { chooseLanguage(k); });
        languages->addWidget(button);
        Command1[static_cast<size_t>(k)] = button;
    }
    Command1[3]->setVisible(false);

    Frame2 = new QGroupBox(this);
    setTextId(Frame2, 2422);
    auto* link = new QGridLayout(Frame2);
    Option1 = new QRadioButton(Frame2);
    setTextId(Option1, 2314);
    Combo1 = new QComboBox(Frame2);
    addComPorts(Combo1);
    Combo1->setCurrentIndex(0);
    Option2 = new QRadioButton(Frame2);
    setTextId(Option2, 2421);
    Option3 = new QRadioButton(Frame2);
    setTextId(Option3, 2547);
    link->addWidget(Option1, 0, 0);
    link->addWidget(Combo1, 0, 1);
    link->addWidget(Option2, 1, 0, 1, 2);
    link->addWidget(Option3, 2, 0, 1, 2);
    Option1->setChecked(true);
    // The port list is usable only while the serial choice is checked; it starts enabled, matching
    // Option1 checked just above.
    connect(Option1, &QRadioButton::toggled, Combo1, &QComboBox::setEnabled);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    Command2 = new QPushButton(this);
    Command2->setAutoDefault(false);
    setTextId(Command2, 100);
    connect(OKButton, &QPushButton::clicked, this, &frmFirst::accept);
    // It calls done() directly because reject() is emptied below and would ignore the press.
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
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Translated once it is built, and again at each activation (see event) and each language
    // choice.
    TranslateForm(this);
}

void frmFirst::chooseLanguage(int k) {
    SetLanguage(QLatin1String(LanguageCodes[k]));
    TranslateForm(this);
}

// For the serial choice, max() turns a missing current item (-1) into index 0. ComDevice takes the
// entry's item data, which is set only for the devices listed after the 16 fixed ones, so it is
// empty for COM1..COM16. The other choices store link types 2 and 3 with a SavedPort of 0 and 99.
void frmFirst::accept() {
    if (Option1->isChecked()) {
        const int index = std::max(0, Combo1->currentIndex());
        LinkSettings.LinkType = 1;
        LinkSettings.ComPort = static_cast<int16_t>(index + 1);
        LinkSettings.ComDevice = Combo1->itemData(index).toString();
        LinkSettings.ComSettings = QStringLiteral("9600,n,8,1");
        LinkSettings.SavedPort = LinkSettings.ComPort;
    } else if (Option2->isChecked()) {
        LinkSettings.LinkType = 2;
        LinkSettings.SavedPort = 0;
    } else {
        LinkSettings.LinkType = 3;
        LinkSettings.SavedPort = 99;
    }
    // Any override cursor is given back before the window closes.
    QGuiApplication::restoreOverrideCursor();
    QDialog::accept();
}

// No close box: the window ends through OK or Command2 only.
void frmFirst::reject() {}

// The close box is refused as well, matching the empty reject().
void frmFirst::closeEvent(QCloseEvent* e) {
    e->ignore();
}

// Each time the window is activated, its texts are made again in the current language.
bool frmFirst::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        TranslateForm(this);
    }
    return QDialog::event(e);
}

// True only when OK closed the window; Command2 returns Rejected and so false.
bool RunFirstInstallation() {
    frmFirst window;
    return window.exec() == QDialog::Accepted;
}

}  // namespace pelm
