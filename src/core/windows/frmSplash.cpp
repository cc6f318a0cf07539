/*
 * Builds and fills the about window, a fixed-size frameless tool window whose controls are placed
 * in twips, with most texts drawn as a white label under a shifted black copy to give a shadow.
 * The constructor builds the controls, then Form_Load fills logo, version, web text and product
 * name and records whether it succeeded. The first show centres the window and, only when it was
 * filled, queues the update check that fills the hidden update mark and text. Clicks on the web
 * and update texts open links, a double click on the version toggles its form, and a key or frame
 * click closes the window.
 */
#include "core/windows/frmSplash.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>

#include "base/AppVersion.h"
#include "base/Files.h"
#include "base/PictureFile.h"
#include "base/Twips.h"
#include "state/CustomSettings.h"
#include "state/ProgramUpdate.h"
#include "texts/TranslateForm.h"
#include "ui/main/ClickTracker.h"
#include "ui/main/Label.h"
#include "ui/main/Picture.h"
#include "ui/main/Theme.h"

namespace pelm {
namespace {

// All positions and sizes below are in twips, converted to pixels at placement.
constexpr double kWidthTw = 5280;
constexpr double kHeightTw = 3060;
constexpr double kMarginTw = 180;
const QColor kBackground{236, 233, 216};
const QColor kUpdateGrey{110, 110, 110};
const QColor kLinkBlue{0, 70, 160};

// The frame that fills the window; a click on it closes the window.
class ClickFrame final : public QFrame {
  public:
    ClickFrame(QWidget* parent, std::function<void()> onClick)
        : QFrame(parent), onClick_(std::move(onClick)) {}

  protected:
    void mousePressEvent(QMouseEvent* event) override { click_.press(event); }
    // The close runs only when click_ accepts the release against the frame's own rectangle.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (click_.release(event, rect())) {
            onClick_();
        }
    }

  private:
    std::function<void()> onClick_;
    ClickTracker click_;
};

// The two update marks, drawn at 16 x 16 pixels (sharp at twice the density): a green tick for
// a current program, a blue arrow pointing up for a newer one.
QPixmap updateMark(bool newer) {
    // Painted on 32 pixels in the 32-pixel coordinates below; the device pixel ratio of 2 set
    // afterwards makes it 16 logical pixels wide.
    constexpr int kSide = 32;
    QPixmap pixmap(kSide, kSide);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(newer ? QColor(0x1F, 0x6F, 0xD0) : QColor(0x2E, 0x9E, 0x44));
    p.drawEllipse(QRectF(1, 1, kSide - 2, kSide - 2));
    QPen pen(Qt::white, 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (newer) {
        p.drawLine(QPointF(16, 24), QPointF(16, 9));
        QPainterPath head;
        head.moveTo(9, 15);
        head.lineTo(16, 8);
        head.lineTo(23, 15);
        p.drawPath(head);
    } else {
        QPainterPath tick;
        tick.moveTo(8, 17);
        tick.lineTo(14, 23);
        tick.lineTo(24, 10);
        p.drawPath(tick);
    }
    p.end();
    pixmap.setDevicePixelRatio(2.0);
    return pixmap;
}

Label* makeLabel(QWidget* parent, const QString& name, const QFont& font, const QColor& ink,
                 Qt::Alignment alignment) {
    auto* label = new Label(parent, name);
    label->setFont(font);
    label->setForeColor(ink);
    // Vertical centring is always added to the alignment asked for.
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

// A text shown twice, white under black, the black one offset right and down.
void placeShadowed(Label* white, Label* black, const QRectF& rect, double dx, double dy) {
    // The black copy lies above the white one, offset by dx and dy twips; being transparent to the
    // mouse, it lets the white label take the clicks, which is why the version's double click is
    // connected to label2_.
    placeTw(white, rect);
    placeTw(black, rect.translated(dx, dy));
    black->raise();
    // The white label under it takes the mouse.
    black->setAttribute(Qt::WA_TransparentForMouseEvents);
}

}  // namespace

// Delete-on-close destroys the window at each close, so every opening builds and loads a new one;
// strong focus lets keyPressEvent receive the keys.
frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    buildControls();
    filled_ = Form_Load();
    TranslateForm(this);
}

void frmSplash::buildControls() {
    setFixedSize(twipsToPixels(kWidthTw), twipsToPixels(kHeightTw));
    QPalette back = palette();
    back.setColor(QPalette::Window, kBackground);
    setPalette(back);
    setAutoFillBackground(true);

    frame1_ = new ClickFrame(this, [this] { close(); });
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame1_->setFrameShape(QFrame::Box);
    frame1_->setFrameShadow(QFrame::Raised);
    frame1_->setLineWidth(1);
    frame1_->setMidLineWidth(1);
    placeTw(frame1_, 0, 0, kWidthTw, kHeightTw);

    picture1_ = new Picture(frame1_, QStringLiteral("Picture1"));
    // It keeps zero size until Form_Load sizes it to a logo, and stays zero without one.
    placeTw(picture1_, kMarginTw, kMarginTw, 0, 0);

    const QFont brandFont = theme::font(24, true);
    const QFont nameFont = theme::font(20.25, true);
    const QFont versionFont = theme::font(12, true);
    label3_ = makeLabel(frame1_, QStringLiteral("Label3"), brandFont, Qt::white, Qt::AlignLeft);
    label4_ = makeLabel(frame1_, QStringLiteral("Label4"), brandFont, Qt::black, Qt::AlignLeft);
    label1_ = makeLabel(frame1_, QStringLiteral("Label1"), nameFont, Qt::white, Qt::AlignLeft);
    lblProductName_ =
        makeLabel(frame1_, QStringLiteral("lblProductName"), nameFont, Qt::black, Qt::AlignLeft);
    label2_ = makeLabel(frame1_, QStringLiteral("Label2"), versionFont, Qt::white, Qt::AlignRight);
    lblVersion_ =
        makeLabel(frame1_, QStringLiteral("lblVersion"), versionFont, Qt::black, Qt::AlignRight);
    // The version box spans from 2640 twips to 5084, and the black copy's 16-twip shift puts its
    // right edge at 5100, the width less the margin.
    placeShadowed(label2_, lblVersion_,
                  QRectF(kWidthTw / 2, 2220, kWidthTw / 2 - kMarginTw - 16, 330), 16, 28);

    labWeb_ =
        makeLabel(frame1_, QStringLiteral("labWeb"), theme::font(8.25), kLinkBlue, Qt::AlignRight);
    labWeb_->setCursor(Qt::PointingHandCursor);
    placeTw(labWeb_, kWidthTw / 2, kMarginTw, kWidthTw / 2 - kMarginTw, 255);

    imgUpdate_ = new Picture(frame1_, QStringLiteral("ImgUpdate"));
    imgUpdate_->setPicture(updateMark(false));
    imgUpgrade_ = new Picture(frame1_, QStringLiteral("ImgUpgrade"));
    imgUpgrade_->setPicture(updateMark(true));
    // Top at 3060 - 180 - 240 = 2640; both marks share one place and stay hidden, like the text,
    // until the update check shows them.
    constexpr double kUpdateTop = kHeightTw - kMarginTw - 240;
    placeTw(imgUpdate_, kMarginTw, kUpdateTop, 240, 240);
    placeTw(imgUpgrade_, kMarginTw, kUpdateTop, 240, 240);
    lblUpdate_ = makeLabel(frame1_, QStringLiteral("LblUpdate"), theme::font(8.25), kUpdateGrey,
                           Qt::AlignLeft);
    lblUpdate_->setWordWrap(true);
    // The update text starts 90 twips past the 240-twip mark and 120 above it, in a 480-twip-high
    // box.
    placeTw(lblUpdate_, kMarginTw + 330, kUpdateTop - 120, kWidthTw - 2 * kMarginTw - 330, 480);
    imgUpdate_->hide();
    imgUpgrade_->hide();
    lblUpdate_->hide();

    connect(labWeb_, &Label::clicked, this, &frmSplash::labWeb_Click);
    connect(lblUpdate_, &Label::clicked, this, &frmSplash::LblUpdate_Click);
    connect(label2_, &Label::doubleClicked, this, &frmSplash::Label2_DblClick);
}

// A logo file that is set and exists but does not read returns false before any text is set,
// leaving the labels empty and the update check skipped; a logo that is set but missing is simply
// not shown. The logo is capped at 2460 by 960 twips, and the brand then starts 60 twips below it:
// a 960-high logo gives 180 + 960 + 60 = 1200.
bool frmSplash::Form_Load() {
    double brandTop = 720;
    if (!CustomSettings.LogoPic.isEmpty() && FileExists(CustomSettings.LogoPic)) {
        const QPixmap logo = ReadPicture(CustomSettings.LogoPic);
        if (logo.isNull()) {
            return false;
        }
        picture1_->setPicture(logo);
        // Sized to its picture, but never past the middle of the window.
        const double width = std::min(pixelsToTwips(logo.width()), kWidthTw / 2 - kMarginTw);
        const double height = std::min(pixelsToTwips(logo.height()), 960.0);
        placeTw(picture1_, kMarginTw, kMarginTw, width, height);
        brandTop = std::max(brandTop, kMarginTw + height + 60);
    }

    lblVersion_->setText(AppVersion());
    label2_->setText(lblVersion_->text());
    labWeb_->setText(CustomSettings.WebLabel);

    const ProductNameParts parts = SplitProductName(CustomSettings.ProNaml);
    label3_->setText(parts.Brand);
    label4_->setText(parts.Brand);
    label1_->setText(parts.Name);
    lblProductName_->setText(parts.Name);
    const double textWidth = kWidthTw - 2 * kMarginTw - 45;
    // The brand takes a 600-twip row and the product name the 540-twip row below it.
    placeShadowed(label3_, label4_, QRectF(kMarginTw, brandTop, textWidth, 600), 20, 40);
    placeShadowed(label1_, lblProductName_, QRectF(kMarginTw, brandTop + 600, textWidth, 540), 15,
                  45);
    return true;
}

void frmSplash::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show centres the window on the primary screen's available area and starts the
    // check; later shows change nothing.
    if (shownOnce_) {
        return;
    }
    shownOnce_ = true;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    activateWindow();
    setFocus();
    if (!filled_) {
        checkDone_ = true;
        return;
    }
    // Queued, so that the window paints before the server is asked. The window may be closed
    // while the server answers: the check holds only guarded pointers to it, and it is not run
    // from an event of the window itself.
    const UpdateControls controls{imgUpdate_, imgUpgrade_, lblUpdate_};
    // The queued call's context is the application, not the window, so it is not dropped with the
    // window; self is tested before the check, and again after it, because the window can close
    // while the server answers.
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [controls, self = QPointer<frmSplash>(this)] {
                           if (self.isNull()) {
                               return;
                           }
                           Check_Update(controls);
                           if (self) {
                               self->checkDone_ = true;
                           }
                       });
}

// Any key is taken and closes the window.
void frmSplash::keyPressEvent(QKeyEvent* event) {
    event->accept();
    close();
}

void frmSplash::labWeb_Click() {
    Apri_Link(CustomSettings.WebLink);
}

void frmSplash::LblUpdate_Click() {
    // The busy cursor set below marks that the link was opened, so later clicks do nothing while
    // this window lives.
    if (ProgramUpdate.Status != 2 || lblUpdate_->cursor().shape() == Qt::BusyCursor) {
        return;
    }
    lblUpdate_->setCursor(Qt::BusyCursor);
    Apri_Link(ProgramUpdate.Link);
}

void frmSplash::Label2_DblClick() {
    // The black copy is toggled and the white one copied from it, so both always show the same
    // text.
    lblVersion_->setText(ToggledVersionText(lblVersion_->text(), ProgramVersion()));
    label2_->setText(lblVersion_->text());
}

QWidget* Create_frmSplash() {
    return new frmSplash;
}

QString ToggledVersionText(const QString& shown, const VersionNumber& version) {
    if (shown.length() > 3) {
        // "1.2.3" is longer than three characters and gives "1.2"; "1.2" gives "1.2.3".
        return QStringLiteral("%1.%2").arg(version.Major).arg(version.Minor);
    }
    return QStringLiteral("%1.%2.%3").arg(version.Major).arg(version.Minor).arg(version.Revision);
}

ProductNameParts SplitProductName(const QString& longName) {
    // Only the first blank splits: "Alpha Meter Pro" gives "Alpha " and "Meter Pro"; a name with
    // no blank is all Name.
    const qsizetype blank = longName.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        return {QString(), longName};
    }
    return {longName.left(blank + 1), longName.mid(blank + 1)};
}

}  // namespace pelm
