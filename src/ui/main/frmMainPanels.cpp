// The information panel and the step strip of frmMain.

#include <QFrame>
#include <QPushButton>
#include <QScrollBar>

#include "base/EventPump.h"
#include "base/WheelGuard.h"
#include "state/AccessFlags.h"
#include "state/CurrentInstrument.h"
#include "ui/main/FormSurface.h"
#include "ui/main/ImageList.h"
#include "ui/main/LineShape.h"
#include "ui/main/Picture.h"
#include "ui/main/Pictures.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainParts.h"

namespace pelm {
namespace {

using parts::caption;
using parts::label;
using parts::panel;
using parts::valueBox;

// Step panel geometry (twips, inside a 975 x 3225 panel). The legend column
// uses the same row tops.
constexpr double kStepWidth = 975;
// Row tops are 300 twips apart and each row is kRowHeight (255) tall, which leaves a 45-twip gap.
// The legend rows in buildStepStrip and the rows of every step in createStepPanel use these same
// tops, so a legend entry lines up with its value in each step.
constexpr double kStepHeight = 3225;
constexpr double kRowKvar = 1020;
constexpr double kRowPerc = 1320;
constexpr double kRowCount = 1620;
constexpr double kRowTime = 1920;
constexpr double kRowHeight = 255;

// Buttons sit 75 twips in from each side, so on a 975-wide step they are 825 wide and 405 tall.
// The callers' tops of 2280 and 2730 leave a 45-twip gap between IN and OUT. Buttons never take
// keyboard focus.
QPushButton* stepButton(QWidget* parent, const QString& name, const QString& text, double top) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFont(theme::condensedFont(8, true));
    b->setFocusPolicy(Qt::NoFocus);
    placeTw(b, 75, top, kStepWidth - 150, 405);
    return b;
}

// Uses the same 75-twip side inset as the step buttons, on the percentage row. The bar also draws
// its fill value as a percentage.
Panel3D* percentBar(QWidget* parent, const QString& name) {
    Panel3D* b = parts::bar(parent, name, {75, kRowPerc, kStepWidth - 150, kRowHeight},
                            Panel3D::Flood::LeftToRight, theme::kFloodBlue);
    b->setFloodShowPercent(true);
    return b;
}

// autoFillBackground is what makes Qt paint the palette's Window colour, so without it kStripBack
// would not show behind the steps.
QFrame* frame(QWidget* parent, const QString& name) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::NoFrame);
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, theme::kStripBack);
    f->setPalette(p);
    return f;
}

}  // namespace

// Every position is in twips relative to its parent. The right-hand items are placed from the
// panel's measured width rather than from fixed lefts.
void frmMain::buildInfo() {
    panInfo_ = panel(surface_, QStringLiteral("panInfo"), {12360, 600, 6015, 5040});
    // With the design width of 6015, the status line starts at 3600 and the device picture at
    // 2880, so the picture's right edge is 255 twips short of the panel edge.
    const double width = widthTw(panInfo_);

    labTitle_ = label(panInfo_, QStringLiteral("labTitle"), {180, 60, 3300, 270}, QString(),
                      theme::font(9, true));
    setTextId(labTitle_, 134);
    labTitle_->hide();

    // Each shadow lies under its label, a little lower (and the installation
    // name's a little to the right).
    const QFont nameFont = theme::font(27.75, true);
    // Each shadow is created before its label, and Qt stacks a later sibling above an earlier one,
    // so the label paints over its shadow. The device name's shadow is 30 twips lower; the user
    // name's shadow is 10 right and 10 lower.
    lblDeviceName2_ = label(panInfo_, QStringLiteral("lblDeviceName2"), {180, 150, 3300, 690},
                            QStringLiteral("PELM"), nameFont, Qt::AlignLeft | Qt::AlignVCenter);
    lblDeviceName_ = label(panInfo_, QStringLiteral("lblDeviceName"), {180, 120, 3300, 690},
                           QStringLiteral("PELM"), nameFont, Qt::AlignLeft | Qt::AlignVCenter);
    const QFont userFont = theme::font(12, true);
    lblDeviceUserName2_ =
        label(panInfo_, QStringLiteral("lblDeviceUserName2"), {190, 820, 3300, 330}, QString(),
              userFont, Qt::AlignLeft | Qt::AlignVCenter);
    lblDeviceUserName_ = label(panInfo_, QStringLiteral("lblDeviceUserName"), {180, 810, 3300, 330},
                               QString(), userFont, Qt::AlignLeft | Qt::AlignVCenter);
    // A 5-twip-thick rule at 1215 separates the user name, which ends at 1140, from the
    // information rows, which start at 1380.
    deviceLine_[0] = new LineShape(panInfo_, arrayName(QStringLiteral("DeviceLine"), 0));
    deviceLine_[0]->setLineWidth(5);
    deviceLine_[0]->setPoints(180, 1215, width - 135, 1215);

    // Right-aligned: its left edge is width-2415 and its width is 2295, so it ends 120 twips from
    // the panel edge. It is an opaque red box until something changes it.
    lblStatusLine_ =
        label(panInfo_, QStringLiteral("lblStatusLine"), {width - 2415, 180, 2295, 540},
              QStringLiteral("OFF-LINE"), theme::condensedFont(20.25, true));
    lblStatusLine_->setOpaque(true);
    lblStatusLine_->setBackColor(QColor(255, 0, 0));
    lblStatusLine_->setForeColor(Qt::white);

    deviceImage_ = new Picture(panInfo_, QStringLiteral("DeviceImage"));
    deviceImage_->setStretch(true);
    placeTw(deviceImage_, width - 3135, 1335, 2880, 2880);

    // The information rows leave room for captions of up to three lines (long
    // translations); the values keep clear of the device picture on the right.
    constexpr double kInfoTop = 1380;
    constexpr double kInfoStep = 450;
    constexpr double kExpTop = 3240;
    constexpr double kExpStep = 285;
    constexpr double kValueLeft = 1365;
    constexpr double kValueWidth = 780;
    const char* infoCaptions[] = {"Firmware", "Hardware", "Boot", "Parameters"};
    // Rows start at 1380, 1830, 2280 and 2730. Each caption is 420 tall and ends at 1305, 60 twips
    // before the value column. The 255-tall value box is centred in that 420, so the first value's
    // top is 1380 + 82.5 = 1462.5. These captions use lblLabel1_ slots 8 to 11, because slots 0 to
    // 3 belong to the expansion rows below.
    for (int k = 0; k < 4; ++k) {
        const double top = kInfoTop + k * kInfoStep;
        Label* name =
            caption(panInfo_, arrayName(QStringLiteral("lblLabel1"), 8 + k),
                    {180, top, kValueLeft - 240, kInfoStep - 30}, 2377 + k,
                    QString::fromLatin1(infoCaptions[k]), Qt::AlignLeft | Qt::AlignVCenter, 3);
        name->setFont(theme::condensedFont(8.5));
        lblLabel1_[static_cast<size_t>(8 + k)] = name;
        lblDeviceInfoOL_[static_cast<size_t>(k)] =
            valueBox(panInfo_, arrayName(QStringLiteral("lblDeviceInfoOL"), k),
                     {kValueLeft, top + (kInfoStep - 30 - 255) / 2, kValueWidth, 255},
                     QStringLiteral("Off-Line"));
    }
    // Each of the four information captions gets the same list of all four, itself included, as
    // its fit peers.
    const QList<Label*> infoCaptionLabels = {lblLabel1_[8], lblLabel1_[9], lblLabel1_[10],
                                             lblLabel1_[11]};
    for (Label* l : infoCaptionLabels) {
        l->setFitPeers(infoCaptionLabels);
    }
    // One 16x16 module pixmap is shared by all four expansion icons.
    const QPixmap module = picture(kExpansionPicture, QSize(16, 16));
    // Module names ("XL - RS 232", "XD/XG - OUT REL") need more room than a number.
    constexpr double kExpWidth = 1800;
    // Expansion rows sit at 3240, 3525, 3810 and 4095, so the last ends at 4350, before the error
    // panel at 4410. Icons are nudged 7.5 twips down to centre 240 twips in a 255-twip row. A
    // textId of 0 keeps the "Exp n" design text instead of a Texts entry.
    for (int k = 0; k < 4; ++k) {
        const double top = kExpTop + k * kExpStep;
        auto* icon = new Picture(panInfo_, arrayName(QStringLiteral("Image1"), k));
        icon->setPicture(module);
        placeTw(icon, 180, top + 7.5, 240, 240);
        image1_[static_cast<size_t>(k)] = icon;
        lblLabel1_[static_cast<size_t>(k)] =
            caption(panInfo_, arrayName(QStringLiteral("lblLabel1"), k), {480, top, 840, 255}, 0,
                    QStringLiteral("Exp %1").arg(k + 1), Qt::AlignLeft | Qt::AlignVCenter);
        lblExp_[static_cast<size_t>(k)] =
            valueBox(panInfo_, arrayName(QStringLiteral("lblExp"), k),
                     {kValueLeft, top, kExpWidth, 255}, QStringLiteral("Off-Line"));
    }

    // The error panel ends 300 twips from the right edge. lblError_ starts at 720 and ends 120
    // twips inside the panel, matching the icon's 120-twip left margin. lblError_ copies the
    // panel's back colour so that only the panel's inset border shows. The panel and the icon both
    // start hidden.
    pnlError_ = panel(panInfo_, QStringLiteral("pnlError"), {180, 4410, width - 480, 570});
    pnlError_->setBevels(Panel3D::Bevel::Inset, Panel3D::Bevel::None, 1);
    pnlError_->setBackColor(QColor(0xFD, 0xEC, 0xEA));
    imageErr_ = new Picture(pnlError_, QStringLiteral("ImageErr"));
    imageErr_->setPicture(picture(kAlarmPicture, QSize(32, 32)));
    placeTw(imageErr_, 120, 45, 480, 480);
    imageErr_->hide();
    lblError_ = panel(pnlError_, QStringLiteral("lblError"), {720, 45, width - 1320, 480});
    lblError_->setBevels(Panel3D::Bevel::None, Panel3D::Bevel::None);
    lblError_->setBackColor(pnlError_->backColor());
    lblError_->setForeColor(QColor(0xA0, 0x1C, 0x14));
    lblError_->setFont(theme::condensedFont(10, true));
    lblError_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pnlError_->hide();
}

// The whole strip starts hidden. Only element 0 of the step array is built here; further steps
// come from createStepPanel with higher indexes, which rely on element 0 already existing.
void frmMain::buildStepStrip() {
    stepPanel_ = panel(surface_, QStringLiteral("StepPanel"), {120, 5880, 15135, 3855});
    stepPanel_->hide();

    ssPanel1_ = panel(stepPanel_, QStringLiteral("SSPanel1"), {60, 120, 810, 2985});
    const QFont legend = theme::condensedFont(8, true);
    // Captures ssPanel1_ and the legend font by reference, so it is only valid within this method.
    const auto legendLabel = [&](const QString& name, double top, const QString& text) {
        Label* l = label(ssPanel1_, name, {45, top, 720, kRowHeight}, text, legend,
                         Qt::AlignRight | Qt::AlignVCenter);
        l->setForeColor(theme::kMutedInk);
        return l;
    };
    labStepKvarFix_ =
        legendLabel(QStringLiteral("labStepKvarFix"), kRowKvar, QStringLiteral("Kvar"));
    // The legend's percentage entry is a flood bar captioned "%", not a label. Like the other
    // legend arrays it is stored at index 1.
    panStepPercFix_[1] =
        parts::bar(ssPanel1_, arrayName(QStringLiteral("panStepPercFix"), 1),
                   {45, kRowPerc, 720, kRowHeight}, Panel3D::Flood::LeftToRight, theme::kFloodBlue);
    panStepPercFix_[1]->setCaption(QStringLiteral("%"));
    labStepCountFix_[1] = legendLabel(arrayName(QStringLiteral("labStepCountFix"), 1), kRowCount,
                                      QStringLiteral("OpCnt"));
    labStepTimeFix_[1] = legendLabel(arrayName(QStringLiteral("labStepTimeFix"), 1), kRowTime,
                                     QStringLiteral("Time"));

    ssPanel8_ = panel(stepPanel_, QStringLiteral("SSPanel8"), {900, 120, 30, 3255});
    ssPanel8_->setBevels(Panel3D::Bevel::Inset, Panel3D::Bevel::None, 1);

    // Frame6 is the viewport, 9975 twips wide, enough for about ten 975-twip steps. Qt clips child
    // widgets to their parent, so only the visible slice of Frame7 shows. Frame7 is wide enough
    // for kStepCount steps side by side.
    frame6_ = frame(stepPanel_, QStringLiteral("Frame6"));
    placeTw(frame6_, 960, 120, 9975, 3255);
    frame7_ = frame(frame6_, QStringLiteral("Frame7"));
    placeTw(frame7_, 0, 0, kStepCount * kStepWidth, 3255);

    scrCond_ = new QScrollBar(Qt::Horizontal, stepPanel_);
    LetWheelScroll(scrCond_);
    scrCond_->setObjectName(QStringLiteral("scrCond"));
    placeTw(scrCond_, 960, 3360, 9975, 315);
    // The strip slides under the viewport as the bar moves.
    const auto slide = [this](int value) {
        eventPump().processEvents();
        setLeftTw(frame7_, -value);
    };
    connect(scrCond_, &QScrollBar::valueChanged, this, slide);
    connect(scrCond_, &QScrollBar::sliderMoved, this, slide);

    createStepPanel(0);
}

// Step i is labelled with a two-digit number: i = 0 gives "STEP 01", i = 9 gives "STEP 10". Its
// value rows show "----" until data arrives.
void frmMain::createStepPanel(int i) {
    const auto index = static_cast<size_t>(i);
    Panel3D* step =
        panel(frame7_, arrayName(QStringLiteral("panStep"), i), {0, 0, kStepWidth, kStepHeight});
    panStep_[index] = step;
    labStep_[index] =
        label(step, arrayName(QStringLiteral("labStep"), i), {30, 60, kStepWidth - 60, kRowHeight},
              QStringLiteral("STEP %1").arg(i + 1, 2, 10, QLatin1Char('0')),
              theme::condensedFont(8, true));
    auto* pic = new Picture(step, arrayName(QStringLiteral("picStep"), i));
    pic->setStretch(true);
    pic->setPicture(imageList2_->image(2));
    placeTw(pic, 0, 360, 750, 600);
    picStep_[index] = pic;
    const auto row = [&](const QString& name, double top) {
        return label(step, arrayName(name, i), {30, top, kStepWidth - 60, kRowHeight},
                     QStringLiteral("----"), theme::condensedFont(8));
    };
    labStepKvar_[index] = row(QStringLiteral("labStepKvar"), kRowKvar);
    panStepPerc_[index] = percentBar(step, arrayName(QStringLiteral("panStepPerc"), i));
    labStepCount_[index] = row(QStringLiteral("labStepCount"), kRowCount);
    labStepTime_[index] = row(QStringLiteral("labStepTime"), kRowTime);
    labStepTime_[index]->setToolTip(QStringLiteral("hhh:mm"));
    cmdStepIn_[index] =
        stepButton(step, arrayName(QStringLiteral("cmdStepIn"), i), QStringLiteral("IN"), 2280);
    cmdStepOut_[index] =
        stepButton(step, arrayName(QStringLiteral("cmdStepOut"), i), QStringLiteral("OUT"), 2730);
    // No step can be switched until a device says so.
    setStepSwitchable(i, false);
    // Element 0 keeps its design places. Every other element is laid out from element 0, so
    // element 0 must exist before any later one is created.
    if (i == 0) {
        return;
    }
    // A new element takes element 0's size, and its parts element 0's places.
    const QRectF first = twipRect(panStep_[0]);
    // Steps are packed edge to edge: with a 975-wide first step, i = 3 starts at 2925 and shares
    // the first step's top and size.
    placeTw(step, i * first.width(), first.top(), first.width(), first.height());
    // Generic over the member arrays: it gives part i the twip rectangle of part 0. Because each
    // part's parent is its own step, the same rectangle lands at the same place inside each step.
    const auto copy = [i](const auto& array) {
        placeTw(array[static_cast<size_t>(i)], twipRect(array[0]));
    };
    copy(labStep_);
    copy(picStep_);
    copy(labStepKvar_);
    copy(panStepPerc_);
    copy(labStepCount_);
    copy(labStepTime_);
    copy(cmdStepIn_);
    copy(cmdStepOut_);
}

// Steps that were never created are ignored. The device's permission is stored apart from the
// buttons' state, and the buttons are enabled only when both the permission and UserLogin are set.
void frmMain::setStepSwitchable(int i, bool switchable) {
    if (panStep(i) == nullptr) {
        return;
    }
    stepSwitchable_[static_cast<size_t>(i)] = switchable;
    const bool enabled = switchable && UserLogin;
    cmdStepIn(i)->setEnabled(enabled);
    cmdStepOut(i)->setEnabled(enabled);
}

// Reports false for a step that was never created.
bool frmMain::stepSwitchable(int i) const {
    return panStep(i) != nullptr && stepSwitchable_[static_cast<size_t>(i)];
}

// Re-applies each stored permission so the buttons follow the current UserLogin. Uncreated steps
// are skipped inside setStepSwitchable.
void frmMain::applyStepLogin() {
    for (int i = 0; i < kStepCount; ++i) {
        setStepSwitchable(i, stepSwitchable(i));
    }
}

}  // namespace pelm
