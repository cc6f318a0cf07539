/*
 * The logo window keeps the logo at its true size in imgNorm_ and shows it three times enlarged in
 * imgBig_. The file, edit and editor buttons call free functions, while read and write are posted
 * as requests that run elsewhere. Form_Activate runs at construction, on show and at each
 * activation, so that the writing buttons follow LogoWriteAllowed. holdsPicture_ stays false until
 * a surface is set, and cmdWrite_Click refuses to send the blank one. A click on the small spot
 * reveals the two hidden buttons that write the logo flags.
 */
#include "devices/families/frmLogo.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/OpenWindows.h"
#include "base/Prompts.h"
#include "base/WindowClose.h"
#include "base/WindowRequests.h"
#include "devices/families/DisplayLogo.h"
#include "devices/families/FamilyLink.h"
#include "devices/families/LogoBitmap.h"
#include "state/PendingRequests.h"
#include "texts/OtherController.h"
#include "texts/TextButton.h"
#include "texts/Texts.h"
#include "texts/TranslateForm.h"

namespace pelm {
namespace {

// Each logo pixel becomes this many screen pixels each way; imgBig_ is sized kLogoWidth × 3 by
// kLogoHeight × 3.
constexpr int kEnlarged = 3;
constexpr int kSpotSize = 9;
constexpr int kCaptionText = 3607;
constexpr int kNoPictureText = 8653;

}  // namespace

frmLogo::frmLogo(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      imgNorm_(BlankLogoSurface()) {
    setObjectName(QStringLiteral("frmLogo"));
    // Closing destroys the window, and with it its surface and the record of where the picture was
    // read from.
    setAttribute(Qt::WA_DeleteOnClose);
    setTextId(this, 3607);

    // The enlarged logo on a background of the inactive title bar's colour.
    shape1_ = new QFrame(this);
    shape1_->setObjectName(QStringLiteral("Shape1"));
    shape1_->setAutoFillBackground(true);
    QPalette background = shape1_->palette();
    background.setColor(QPalette::Window, palette().color(QPalette::Inactive, QPalette::Highlight));
    shape1_->setPalette(background);
    imgBig_ = new QLabel(shape1_);
    imgBig_->setObjectName(QStringLiteral("ImgBig"));
    imgBig_->setFixedSize(kLogoWidth * kEnlarged, kLogoHeight * kEnlarged);
    auto* shapeLayout = new QVBoxLayout(shape1_);
    shapeLayout->setContentsMargins(0, 0, 0, 0);
    shapeLayout->addWidget(imgBig_);

    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    setTextId(label1_, 3606);
    QFont bold = label1_->font();
    bold.setBold(true);
    label1_->setFont(bold);
    // A fixed literal: TranslateForm does not change it.
    lblDisplaySize_ = new QLabel(QStringLiteral("128x80 px"), this);
    lblDisplaySize_->setObjectName(QStringLiteral("lblDisplaySize"));
    pbTxRx_ = new QProgressBar(this);
    pbTxRx_->setObjectName(QStringLiteral("pbTxRx"));
    pbTxRx_->setRange(0, 100);
    pbTxRx_->setValue(0);
    pbTxRx_->setTextVisible(false);

    cmdLoad_ = TextButton(this, "cmdLoad", 3600);
    cmdSave_ = TextButton(this, "cmdSave", 3601);
    cmdEdit_ = TextButton(this, "cmdEdit", 3602);
    cmdEditor_ = TextButton(this, "cmdEditor", 3603);
    cmdRead_ = TextButton(this, "cmdRead", 3604);
    cmdWrite_ = TextButton(this, "cmdWrite", 3605);
    // Text id 0 and a literal caption; both buttons stay hidden until the spot is clicked.
    command1_ = TextButton(this, "Command1", 0);
    command1_->setText(QStringLiteral("Logo Default"));
    command1_->hide();
    command2_ = TextButton(this, "Command2", 0);
    command2_->setText(QStringLiteral("Disabilita Logo"));
    command2_->hide();

    image1_ = new QWidget(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setFixedSize(kSpotSize, kSpotSize);
    // The filter sends a press on the spot to Image1_Click.
    image1_->installEventFilter(this);

    auto* size = new QHBoxLayout;
    size->addWidget(label1_);
    size->addWidget(lblDisplaySize_);
    size->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(shape1_);
    left->addLayout(size);
    left->addWidget(pbTxRx_);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdLoad_, cmdSave_, cmdEdit_, cmdEditor_}) {
        buttons->addWidget(b);
    }
    buttons->addSpacing(12);
    buttons->addWidget(cmdRead_);
    buttons->addWidget(cmdWrite_);
    buttons->addStretch();
    buttons->addWidget(command1_);
    buttons->addWidget(command2_);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(buttons);
    auto* spot = new QHBoxLayout;
    spot->addWidget(image1_);
    spot->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(spot);
    // The window takes its size from the layout and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdLoad_, &QPushButton::clicked, this, &frmLogo::cmdLoad_Click);
    connect(cmdSave_, &QPushButton::clicked, this, &frmLogo::cmdSave_Click);
    connect(cmdEdit_, &QPushButton::clicked, this, &frmLogo::cmdEdit_Click);
    connect(cmdEditor_, &QPushButton::clicked, this, &frmLogo::cmdEditor_Click);
    connect(cmdRead_, &QPushButton::clicked, this, &frmLogo::cmdRead_Click);
    connect(cmdWrite_, &QPushButton::clicked, this, &frmLogo::cmdWrite_Click);
    connect(command1_, &QPushButton::clicked, this, &frmLogo::Command1_Click);
    connect(command2_, &QPushButton::clicked, this, &frmLogo::Command2_Click);

    TranslateForm(this);
    InstallClosePath(this);
    showSurface();
    Form_Activate();
}

void frmLogo::setImgNorm(const QImage& surface) {
    imgNorm_ = surface;
    // Any surface given here counts as a picture, whether it came from a read, a file or an edit.
    holdsPicture_ = true;
    showSurface();
}

void frmLogo::showSurface() {
    // Each pixel of the logo as a sharp 3 x 3 square, as the device's display shows it.
    imgBig_->setPixmap(QPixmap::fromImage(
        imgNorm_.scaled(imgBig_->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)));
}

bool frmLogo::event(QEvent* e) {
    // Show is handled as well as activation, so the buttons are already right the first time the
    // window appears.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) {
        Form_Activate();
    }
    return QWidget::event(e);
}

bool frmLogo::eventFilter(QObject* watched, QEvent* e) {
    if (watched == image1_ && e->type() == QEvent::MouseButtonPress) {
        Image1_Click();
        // The press is consumed here, so the spot handles it no further.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void frmLogo::Form_Activate() {
    // Only the buttons that write follow the login; read, load, save and edit stay as they are.
    const bool allowed = LogoWriteAllowed();
    cmdWrite_->setEnabled(allowed);
    command1_->setEnabled(allowed);
    command2_->setEnabled(allowed);
}

void frmLogo::cmdLoad_Click() {
    LoadLogoFile();
}

void frmLogo::cmdSave_Click() {
    SaveLogoFile();
}

void frmLogo::cmdEdit_Click() {
    EditLogo();
}

void frmLogo::cmdEditor_Click() {
    ChooseLogoEditor();
}

void frmLogo::cmdRead_Click() {
    PostFor(this, PendingRequests.LogoRead, true);
}

void frmLogo::cmdWrite_Click() {
    // The permission check comes first, so the no-picture message appears only once a write could
    // go.
    if (!TarvWindowWriteGoes(QStringLiteral("[frmLogo] cmdWrite"))) {
        return;
    }
    // The blank surface of a new window would erase the controller's logo.
    if (!holdsPicture_) {
        prompts().message(GetText(kNoPictureText), GetText(kCaptionText), PromptIcon::Information);
        return;
    }
    // The write is posted and runs later, not inside this click.
    PostWriteFor(this, PendingRequests.LogoWrite, true);
}

void frmLogo::Image1_Click() {
    // Nothing in this window hides them again; they stay visible until it closes.
    command1_->show();
    command2_->show();
}

// The two flag writes run as jobs of the window: clicked while a logo transfer or a poll waits
// for the device, they wait their turn, so that they never switch the bank under a transfer. Both
// clicked meanwhile, both are written, in the order clicked. They are written only into the
// controller the window showed at the click.
void frmLogo::Command1_Click() {
    RunForShownController(this, QStringLiteral("Command1"), []() {
        if (TarvWindowWriteGoes(QStringLiteral("[frmLogo] Command1"))) {
            // Command1 passes (false, true) and Command2 the reverse; the two buttons differ only
            // in these arguments.
            WriteLogoFlagsTold(false, true);
        }
    });
}

void frmLogo::Command2_Click() {
    RunForShownController(this, QStringLiteral("Command2"), []() {
        if (TarvWindowWriteGoes(QStringLiteral("[frmLogo] Command2"))) {
            WriteLogoFlagsTold(true, false);
        }
    });
}

// Gives nullptr if no such form is open, or if the form found under this name is not a frmLogo.
frmLogo* LogoWindow() {
    return qobject_cast<frmLogo*>(FindForm(QStringLiteral("frmLogo")));
}

QWidget* Create_frmLogo() {
    return new frmLogo;
}

}  // namespace pelm
