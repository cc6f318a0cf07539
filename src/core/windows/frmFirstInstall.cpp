#include "core/windows/frmFirstInstall.h"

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
#include <QVBoxLayout>

#include "core/LanguageFlags.h"
#include "core/SerialPortList.h"
#include "state/LinkSettings.h"
#include "texts/Texts.h"
#include "texts/TranslateForm.h"

namespace pelm {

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
    for (int k = 0; k < 5; ++k) {
        QPushButton* button = LanguageButton(Frame1, k, 125 + k);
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
    FillSerialPortList(Combo1, QStringLiteral("COM"), 0, QString());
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
    connect(Option1, &QRadioButton::toggled, Combo1, &QComboBox::setEnabled);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    Command2 = new QPushButton(this);
    Command2->setAutoDefault(false);
    setTextId(Command2, 100);
    connect(OKButton, &QPushButton::clicked, this, &frmFirst::accept);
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

    TranslateForm(this);
}

void frmFirst::chooseLanguage(int k) {
    SetLanguage(QLatin1String(kLanguageCodes[static_cast<size_t>(k)]));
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
        LinkSettings.LinkType = 3;
        LinkSettings.SavedPort = 99;
    }
    QGuiApplication::restoreOverrideCursor();
    QDialog::accept();
}

// No close box: the window ends through OK or Command2 only.
void frmFirst::reject() {}

void frmFirst::closeEvent(QCloseEvent* e) {
    e->ignore();
}

bool frmFirst::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        TranslateForm(this);
    }
    return QDialog::event(e);
}

bool RunFirstInstallation() {
    frmFirst window;
    return window.exec() == QDialog::Accepted;
}

}  // namespace pelm
