// The five gauges, the power-factor panel and the phase-angle dial of frmMain.

#include <QScrollBar>

#include <array>
#include <tuple>

#include "ui/main/FormSurface.h"
#include "ui/main/LineShape.h"
#include "ui/main/Picture.h"
#include "ui/main/Pictures.h"
#include "ui/main/SSDisp.h"
#include "ui/main/Shape.h"
#include "ui/main/UpDown.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainParts.h"

namespace pelm {
namespace {

using parts::bar;
using parts::caption;
using parts::label;
using parts::panel;
using parts::valueBox;

// Gauge panel geometry (twips, inside a 1200 x 5040 panel). The bar's height
// and the resting top of the peak marker (4150) are what the readers assume.
constexpr double kGaugeLeft = 120;
// The bar runs from 1420 down to 4240 twips (1420 + 2820). The peak marker's resting top of 4150
// plus half its 180 size puts its middle at 4240, level with the bar's bottom.
constexpr double kGaugeTop = 600;
constexpr double kGaugeWidth = 1200;
constexpr double kGaugeHeight = 5040;
constexpr double kBarLeft = 480;
constexpr double kBarTop = 1420;
constexpr double kBarWidth = 390;
constexpr double kBarHeight = 2820;
constexpr double kMarkerSize = 180;
constexpr double kMarkerRest = 4150;

// Gauges sit side by side, each 1200 twips wide, with left = 120 + index * 1200. Index 4 starts at
// 4920 and ends at 6120. Every gauge panel starts hidden.
Panel3D* gaugePanel(QWidget* parent, const QString& name, int index) {
    Panel3D* p = panel(parent, name,
                       {kGaugeLeft + index * kGaugeWidth, kGaugeTop, kGaugeWidth, kGaugeHeight});
    p->hide();
    return p;
}

// The caption leaves a 30-twip margin on each side of the 1200-wide gauge. Every gauge except
// DELTA-kVar is captioned through here.
Label* gaugeCaption(Panel3D* gauge, const QString& name, int textId, const QString& design) {
    Label* l =
        caption(gauge, name, {30, 45, kGaugeWidth - 60, 390}, textId, design, Qt::AlignCenter, 2);
    // A long single word (a compound noun) needs a smaller size than the rest.
    l->setFitting(2, 0.62);
    return l;
}

// Rows are 300 twips apart and 270 tall, with tops at 420, 720 and 1020. Row 2 ends at 1290, above
// the bar's top at 1420, so three phase values fit over the bar.
QRectF valueRect(int row) {
    return {90, 420.0 + row * 300, kGaugeWidth - 180, 270};
}

// Every single-bar gauge gets the same rectangle from the shared constants, so the scale labels
// and peak marker computed from those constants line up with it.
Panel3D* gaugeBar(Panel3D* gauge, const QString& name) {
    Panel3D* b = bar(gauge, name, {kBarLeft, kBarTop, kBarWidth, kBarHeight},
                     Panel3D::Flood::BottomToTop, theme::kFloodBlue);
    return b;
}

// The peak marker beside a bar and the peak value inside the bar.
Picture* peakMarker(Panel3D* gauge, const QString& name) {
    // The marker sits 15 twips right of the bar (480 + 390 + 15 = 885), at its resting height.
    auto* p = new Picture(gauge, name);
    p->setStretch(true);
    p->setPicture(picture(kPeakPicture, QSize(12, 12)));
    placeTw(p, kBarLeft + kBarWidth + 15, kMarkerRest, kMarkerSize, kMarkerSize);
    return p;
}

// The label is a child of the bar, not the gauge, so its rectangle is relative to the bar's top.
// 4150 - 1420 + 80 = 2810, which places it 80 twips below where the marker rests, in bar
// coordinates.
Label* peakLabel(Panel3D* barPanel, const QString& name) {
    Label* l = label(barPanel, name, {0, kMarkerRest - kBarTop + 80, kBarWidth, 210}, QString(),
                     theme::condensedFont(7, true));
    l->setForeColor(theme::kInk);
    return l;
}

// Six scale labels beside a bar, 0 at the bottom.
template <size_t N>
void scale(Panel3D* gauge, std::array<Label*, N>& labels, const QString& name) {
    // Each label is moved up 105, half its 210 height, so it centres on its tick. For k = 0, y =
    // 4240 - 105 = 4135, centred on the bar's bottom. For k = 5, y = 1315, centred on the top. The
    // step is a fifth of the bar whatever N is, so only N = 6 spans the whole bar.
    for (size_t k = 0; k < N; ++k) {
        const double y = kBarTop + kBarHeight - static_cast<double>(k) * kBarHeight / 5 - 105;
        labels[k] = label(gauge, arrayName(name, static_cast<int>(k)), {15, y, kBarLeft - 45, 210},
                          QString(), theme::condensedFont(7), Qt::AlignRight | Qt::AlignVCenter);
        labels[k]->setForeColor(theme::kMutedInk);
    }
}

// Three selectable phase values; the first one starts highlighted.
void phaseValues(Panel3D* gauge, std::array<Label*, 3>& labels, const QString& name) {
    // The three values take rows 0 to 2 of valueRect. The hand cursor marks them as things to
    // click.
    for (int i = 0; i < 3; ++i) {
        labels[static_cast<size_t>(i)] =
            label(gauge, arrayName(name, i), valueRect(i), QStringLiteral("---"),
                  theme::condensedFont(8.5, true));
        labels[static_cast<size_t>(i)]->setCursor(Qt::PointingHandCursor);
    }
}

// An IND or CAP indicator on the dark red of a digit panel.
Label* indicator(Panel3D* digits, const QString& name, double top, const QString& text) {
    // Left 1770 clears the three digits, whose last one ends at 105 + 2 * 555 + 540 = 1755. IND
    // (top 75) and CAP (top 375) stack in the space left over.
    Label* l = label(digits, name, {1770, top, 390, 255}, text, theme::condensedFont(8, true));
    l->setOpaque(true);
    l->setBackColor(theme::kDigitBack);
    l->setForeColor(QColor(255, 60, 60));
    return l;
}

}  // namespace

void frmMain::buildGauges() {
    // The member numbering does not follow position. SSPanel4 is slot 0 (voltage), SSPanel2 slot 1
    // (overload), SSPanel5 slot 2 (current), SSPanel6 slot 3 (kVar) and SSPanel7 slot 4
    // (temperature).
    ssPanel4_ = gaugePanel(surface_, QStringLiteral("SSPanel4"), 0);
    ssPanel2_ = gaugePanel(surface_, QStringLiteral("SSPanel2"), 1);
    ssPanel5_ = gaugePanel(surface_, QStringLiteral("SSPanel5"), 2);
    ssPanel6_ = gaugePanel(surface_, QStringLiteral("SSPanel6"), 3);
    ssPanel7_ = gaugePanel(surface_, QStringLiteral("SSPanel7"), 4);

    label2_ = gaugeCaption(ssPanel4_, QStringLiteral("Label2"), 52, QStringLiteral("Voltage"));
    phaseValues(ssPanel4_, labVolt_, QStringLiteral("labVolt"));
    const char* lines[] = {"L1-L2", "L2-L3", "L3-L1"};
    for (int i = 0; i < 3; ++i) {
        // The tooltips give the line pair for each phase value, in the same order as the labels.
        labVolt_[static_cast<size_t>(i)]->setToolTip(QString::fromLatin1(lines[i]));
    }
    barVolt_ = gaugeBar(ssPanel4_, QStringLiteral("barVolt"));
    scale(ssPanel4_, labVsca_, QStringLiteral("labVsca"));
    picMaxVolt_ = peakMarker(ssPanel4_, QStringLiteral("picMaxVolt"));
    labMaxVolt_ = peakLabel(barVolt_, QStringLiteral("labMaxVolt"));

    // The overload gauge gets no scale labels, unlike voltage and temperature.
    label6_ = gaugeCaption(ssPanel2_, QStringLiteral("Label6"), 55, QStringLiteral("Overload"));
    phaseValues(ssPanel2_, labOvrl_, QStringLiteral("labOvrl"));
    barOvrl_ = gaugeBar(ssPanel2_, QStringLiteral("barOvrl"));
    picMaxOvrl_ = peakMarker(ssPanel2_, QStringLiteral("picMaxOvrl"));
    labMaxOvrl_ = peakLabel(barOvrl_, QStringLiteral("labMaxOvrl"));

    label11_ = gaugeCaption(ssPanel5_, QStringLiteral("Label11"), 53, QStringLiteral("Current"));
    phaseValues(ssPanel5_, labCurr_, QStringLiteral("labCurr"));
    barCurr_ = gaugeBar(ssPanel5_, QStringLiteral("barCurr"));
    picMaxCurr_ = peakMarker(ssPanel5_, QStringLiteral("picMaxCurr"));
    labMaxCurr_ = peakLabel(barCurr_, QStringLiteral("labMaxCurr"));

    // This is a plain caption with text id 0, not gaugeCaption, so no fitting size is set for it.
    label1_ = caption(ssPanel6_, QStringLiteral("Label1"), {30, 45, kGaugeWidth - 60, 390}, 0,
                      QStringLiteral("DELTA-kVar"));
    labKvar_ = valueBox(ssPanel6_, QStringLiteral("labKvar"), valueRect(0));
    // The two half-height bars meet at 1420 + 1410 = 2830. The plus bar floods upward in blue from
    // 2830, and the minus bar floods downward in red from it, so each grows away from the shared
    // middle line.
    const double half = kBarHeight / 2;
    barKvarPlu_ = bar(ssPanel6_, QStringLiteral("barKvarPlu"), {330, kBarTop, 540, half},
                      Panel3D::Flood::BottomToTop, theme::kFloodBlue);
    barKvarMin_ = bar(ssPanel6_, QStringLiteral("barKvarMin"), {330, kBarTop + half, 540, half},
                      Panel3D::Flood::TopToBottom, theme::kFloodRed);
    for (Panel3D* b : {barKvarPlu_, barKvarMin_}) {
        b->setFloodShowPercent(true);
    }

    label8_ = gaugeCaption(ssPanel7_, QStringLiteral("Label8"), 56, QStringLiteral("Temperature"));
    labTemp_ = valueBox(ssPanel7_, QStringLiteral("labTemp"), valueRect(0));
    // Temperature has a single bar plus a scale, so it is built like voltage, apart from taking a
    // value box instead of three phase values.
    barTempPlu_ = gaugeBar(ssPanel7_, QStringLiteral("barTempPlu"));
    scale(ssPanel7_, labtempscale_, QStringLiteral("labtempscale"));
    picMaxTemp_ = peakMarker(ssPanel7_, QStringLiteral("picMaxTemp"));
    labMaxTemp_ = peakLabel(barTempPlu_, QStringLiteral("labMaxTemp"));

    // At start label 0 of each gauge is the highlighted one.
    StileScritte(labVolt_[0], labVolt_[0], labVolt_[1], labVolt_[2]);
    StileScritte(labCurr_[0], labCurr_[0], labCurr_[1], labCurr_[2]);
    StileScritte(labOvrl_[0], labOvrl_[0], labOvrl_[1], labOvrl_[2]);
}

void frmMain::buildPowerFactor() {
    // The panel is hidden like the gauges and holds three digit groups on the left and the
    // phase-angle dial from buildDial on the right.
    ssPanel3_ = panel(surface_, QStringLiteral("SSPanel3"), {6360, 1320, 5760, 4080});
    ssPanel3_->hide();
    constexpr double kColumn = 2235;

    struct Group {
        Panel3D** digits;
        const char* name;
        int firstDigit;  // index of the rightmost digit
        Label** ind;
        Label** cap;
        const char* indName;
        const char* capName;
        Label** title;
        const char* titleName;
        int textId;
        const char* design;
    };
    // All three groups write into the one ssdCosf_ array of nine digits. Group g owns indexes
    // firstDigit to firstDigit + 2, so the groups take 0-2, 3-5 and 6-8.
    const Group groups[] = {
        {&sspCosf_, "sspCosf", 0, &labDpfInd_, &labDpfCap_, "labDpfInd", "labDpfCap", &label10_,
         "Label10", 51, "Power factor"},
        {&sspSet_, "sspSet", 3, &labSetInd_, &labSetCap_, "labSetInd", "labSetCap", &label7_,
         "Label7", 57, "Set-point"},
        {&sspWeek_, "sspWeek", 6, &labWeekInd_, &labWeekCap_, "labWeekInd", "labWeekCap", &label9_,
         "Label9", 58, "Weekly power factor"},
    };
    for (int g = 0; g < 3; ++g) {
        const Group& group = groups[g];
        // The group tops are 60, 1380 and 2700. Each group holds a 240-tall title, then a 720-tall
        // digit panel, then a value row.
        const double top = 60 + g * 1320.0;
        *group.title = caption(ssPanel3_, QString::fromLatin1(group.titleName),
                               {120, top, kColumn, 240}, group.textId,
                               QString::fromLatin1(group.design), Qt::AlignLeft | Qt::AlignVCenter);
        Panel3D* digits =
            panel(ssPanel3_, QString::fromLatin1(group.name), {120, top + 240, kColumn, 720});
        digits->setBevels(Panel3D::Bevel::Inset, Panel3D::Bevel::None, 2);
        digits->setFloodType(Panel3D::Flood::LeftToRight);
        *group.digits = digits;
        // Left to right the digits are the group's highest index first.
        for (int d = 0; d < 3; ++d) {
            // The leftmost digit gets the highest index. For sspSet (firstDigit 3), d = 0 gets
            // index 5 and d = 2, the rightmost, gets index 3.
            const int index = group.firstDigit + 2 - d;
            auto* digit = new SSDisp(digits, arrayName(QStringLiteral("ssdCosf"), index));
            // The digits sit at lefts 105, 660 and 1215, each 540 wide, inside the 2235-wide digit
            // panel.
            placeTw(digit, 105 + d * 555.0, 60, 540, 600);
            ssdCosf_[static_cast<size_t>(index)] = digit;
        }
        *group.ind =
            indicator(digits, QString::fromLatin1(group.indName), 75, QStringLiteral("IND"));
        *group.cap =
            indicator(digits, QString::fromLatin1(group.capName), 375, QStringLiteral("CAP"));
    }

    const QList<Label*> titles = {label10_, label7_, label9_};
    for (Label* title : titles) {
        title->setFitPeers(titles);
    }

    // Each value row is 1005 below its group's top (60 + 1005 = 1065, 1380 + 1005 = 2385, 2700 +
    // 1005 = 3705), under the digit panel that ends at top + 960.
    labCosf_ = valueBox(ssPanel3_, QStringLiteral("labCosf"), {120, 1065, 1080, 255});
    labIndCap_ = valueBox(ssPanel3_, QStringLiteral("labIndCap"), {1260, 1065, 600, 255});
    labSetDpf_ = valueBox(ssPanel3_, QStringLiteral("LabSetDpf"), {120, 2385, 780, 255});
    labSetIndCap_ = valueBox(ssPanel3_, QStringLiteral("labSetIndCap"), {960, 2385, 480, 255});
    labWeek_ = valueBox(ssPanel3_, QStringLiteral("labWeek"), {120, 3705, 1080, 255});

    // The bar's values run from -20 to 20, moving 1 per arrow and 5 per page click.
    barSetPoint_ = new QScrollBar(Qt::Horizontal, ssPanel3_);
    barSetPoint_->setObjectName(QStringLiteral("barSetPoint"));
    barSetPoint_->setRange(-20, 20);
    barSetPoint_->setSingleStep(1);
    barSetPoint_->setPageStep(5);
    placeTw(barSetPoint_, 1500, 2385, 855, 255);
    // The up-down control takes exactly the bar's rectangle and starts hidden, so at start only
    // the bar shows in that spot.
    udSetPoint_ = new UpDown(ssPanel3_, QStringLiteral("udSetPoint"));
    placeTw(udSetPoint_, 1500, 2385, 855, 255);
    udSetPoint_->hide();

    // buildDial runs last because its controls are children of ssPanel3_, which must exist first.
    buildDial();
}

void frmMain::buildDial() {
    // 2475 is the digit column's left of 120, plus its width of 2235, plus a 120 gap.
    constexpr double kLeft = 2475;
    // A swatch in the colour of the phase whose angle the dial's label shows.
    shape3_ = new Shape(ssPanel3_, QStringLiteral("Shape3"), Shape::Kind::Rectangle);
    shape3_->setBorderColor(theme::kMutedInk);
    placeTw(shape3_, kLeft, 75, 210, 210);
    shape2_ = new Shape(ssPanel3_, QStringLiteral("Shape2"), Shape::Kind::Rectangle);
    shape2_->setFillSolid(true);
    shape2_->setFillColor(theme::kPhase1);
    shape2_->setBorderWidth(0);
    // The filled swatch is 150 wide and sits 30 in from the 210 frame, so a 30-twip border shows
    // all round.
    placeTw(shape2_, kLeft + 30, 105, 150, 150);
    labPhaseAngle_ =
        caption(ssPanel3_, QStringLiteral("labPhaseAngle"), {kLeft + 300, 60, 2865, 240}, 369,
                QStringLiteral("Phase angle"), Qt::AlignLeft | Qt::AlignVCenter);

    panAngle_ = panel(ssPanel3_, QStringLiteral("PanAngle"), {kLeft, 300, 3165, 3675});
    panAngle_->setBevels(Panel3D::Bevel::Inset, Panel3D::Bevel::None, 1);
    panAngle_->setBackColor(theme::kWell);

    shape1_ = new Shape(panAngle_, QStringLiteral("Shape1"), Shape::Kind::Circle);
    shape1_->setFillSolid(true);
    shape1_->setFillColor(Qt::white);
    shape1_->setBorderColor(theme::kGrid);
    shape1_->setBorderWidth(2);
    placeTw(shape1_, 180, 240, 2805, 2805);
    // The axes are derived from the circle's own rectangle. With the circle at (180, 240) and 2805
    // across, they cross at (1582.5, 1642.5), inside PanAngle.
    const QRectF dial = twipRect(shape1_);
    const QPointF centre = dial.center();
    for (const auto& [name, from, to] : {std::tuple{"linAxisX", QPointF(dial.left(), centre.y()),
                                                    QPointF(dial.right(), centre.y())},
                                         std::tuple{"linAxisY", QPointF(centre.x(), dial.top()),
                                                    QPointF(centre.x(), dial.bottom())}}) {
        auto* axis = new LineShape(panAngle_, QString::fromLatin1(name));
        axis->setColor(theme::kGrid);
        axis->setPoints(from.x(), from.y(), to.x(), to.y());
    }

    const char* quadrants[][2] = {{"IND+", "labQuadIndPlus"},
                                  {"CAP-", "labQuadCapMinus"},
                                  {"IND-", "labQuadIndMinus"},
                                  {"CAP+", "labQuadCapPlus"}};
    // The corners pair with the quadrant names in order: IND+ top right, CAP- top left, IND-
    // bottom left, CAP+ bottom right. The right corners end at 2445 + 660 = 3105, inside the
    // 3165-wide panel.
    const QRectF corners[] = {
        {2445, 60, 660, 210}, {60, 60, 660, 210}, {60, 3045, 660, 210}, {2445, 3045, 660, 210}};
    for (int q = 0; q < 4; ++q) {
        Label* l = label(panAngle_, QString::fromLatin1(quadrants[q][1]), corners[q],
                         QString::fromLatin1(quadrants[q][0]), theme::condensedFont(7.5, true));
        // The colour is chosen from the name's first letter: names starting with 'I' take phase
        // 1's colour, the rest take the flood red.
        const bool inductive = quadrants[q][0][0] == 'I';
        l->setForeColor(inductive ? theme::kPhase1 : theme::kFloodRed);
    }

    // Only element 0 of ShpCosScale_ is created here, 60 twips square at the origin and hidden.
    shpCosScale_[0] =
        new Shape(panAngle_, arrayName(QStringLiteral("ShpCosScale"), 0), Shape::Kind::Circle);
    shpCosScale_[0]->setFillSolid(true);
    shpCosScale_[0]->setFillColor(theme::kMutedInk);
    shpCosScale_[0]->setBorderWidth(0);
    placeTw(shpCosScale_[0], 0, 0, 60, 60);
    shpCosScale_[0]->hide();

    const QColor phases[] = {theme::kPhase1, theme::kPhase2, theme::kPhase3};
    for (int k = 0; k < 3; ++k) {
        auto* radius = new LineShape(panAngle_, arrayName(QStringLiteral("linRadius"), k));
        radius->setColor(phases[k]);
        radius->setLineStyle(Qt::DotLine);
        // Each radius starts pointing right from the centre and is 0.48 * 2805 = 1346.4 twips
        // long, just inside the circle's 1402.5 radius.
        radius->setPoints(centre.x(), centre.y(), centre.x() + 0.48 * dial.width(), centre.y());
        linRadius_[static_cast<size_t>(k)] = radius;
    }
    linVector_ = new LineShape(panAngle_, QStringLiteral("linVector"));
    linVector_->setColor(theme::kPhase1);
    linVector_->setLineWidth(2);
    // The vector starts at zero length, drawn from the centre to the centre.
    linVector_->setPoints(centre.x(), centre.y(), centre.x(), centre.y());
    for (int k = 0; k < 3; ++k) {
        auto* dot =
            new Shape(panAngle_, arrayName(QStringLiteral("shpActDpf"), k), Shape::Kind::Circle);
        dot->setFillSolid(true);
        dot->setFillColor(phases[k]);
        dot->setBorderColor(Qt::white);
        // Each dot is 100 twips across. Subtracting 50 in x and y centres it on the end of its
        // radius.
        placeTw(dot, centre.x() + 0.48 * dial.width() - 50, centre.y() - 50, 100, 100);
        shpActDpf_[static_cast<size_t>(k)] = dot;
    }
    shpSet_ = new Shape(panAngle_, QStringLiteral("shpSet"), Shape::Kind::Circle);
    shpSet_->setFillSolid(true);
    shpSet_->setFillColor(Qt::white);
    shpSet_->setBorderColor(theme::kInk);
    shpSet_->setBorderWidth(2);
    // The set-point marker is 160 across but offset by only 50. Its middle lands 0.5 * 2805 + 30 =
    // 1432.5 right of the centre, on the rim, and 30 below the axis.
    placeTw(shpSet_, centre.x() - 50 + 0.5 * dial.width(), centre.y() - 50, 160, 160);
    // Only phase 0's dot and radius stay visible at start, matching the single visible labSfas
    // label and the phase-1 colour of the swatch and vector.
    for (int k = 1; k < 3; ++k) {
        shpActDpf_[static_cast<size_t>(k)]->hide();
        linRadius_[static_cast<size_t>(k)]->hide();
    }

    for (int k = 0; k < 3; ++k) {
        // The three labels share one 2805 x 450 rectangle under the dial, in their phase's colour.
        // Only k = 0 is visible at start, so one phase's text shows at a time.
        Label* l = label(panAngle_, arrayName(QStringLiteral("labSfas"), k), {180, 3150, 2805, 450},
                         QStringLiteral("---"), theme::font(18, true));
        l->setForeColor(phases[k]);
        l->setCursor(Qt::PointingHandCursor);
        l->setVisible(k == 0);
        labSfas_[static_cast<size_t>(k)] = l;
    }

    // Diagnostic values, never shown.
    Label** diagnostics[] = {&labOnStep_,  &labSloErr_,  &labstepneed_, &labStepSlct_,
                             &labRifIntg_, &labRifNval_, &labmeankvar_};
    const char* names[] = {"labOnStep",  "labSloErr",  "labstepneed", "labStepSlct",
                           "labRifIntg", "labRifNval", "labmeankvar"};
    // The hidden labels are spaced 420 apart along y = 3450. The last one, at i = 6, starts at
    // 2580 and ends at 2980.
    for (int i = 0; i < 7; ++i) {
        *diagnostics[i] = label(panAngle_, QString::fromLatin1(names[i]),
                                {60.0 + i * 420, 3450, 400, 180}, QString(), theme::font(7));
        (*diagnostics[i])->hide();
    }
}

}  // namespace pelm
