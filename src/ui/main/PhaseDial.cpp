#include "ui/main/PhaseDial.h"

#include <QRectF>

#include "base/Angles.h"
#include "base/NumberText.h"
#include "base/Twips.h"
#include "state/GaugeSelection.h"
#include "ui/main/Label.h"
#include "ui/main/LineShape.h"
#include "ui/main/Panel3D.h"
#include "ui/main/Shape.h"
#include "ui/main/Theme.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

// Every mark is placed by its corner, 50 twips left of and above its point.
constexpr double kCornerOffset = 50;
constexpr double kPhaseReach = 0.48;    // of the dial's width: 96 % of the radius
constexpr double kSetPointReach = 0.5;  // on the rim

void moveCorner(QWidget* mark, double x, double y) {
    QRectF r = twipRect(mark);
    r.moveTo(x - kCornerOffset, y - kCornerOffset);
    placeTw(mark, r);
}

}  // namespace

void PlacePhaseMark(int phase, double cosR, double sinR) {
    frmMain& w = MainWindow();
    if (w.shpActDpf(phase) == nullptr) {
        return;
    }
    const QRectF dial = twipRect(w.Shape1());
    const double cx = dial.left() + dial.width() / 2;
    const double cy = dial.top() + dial.height() / 2;
    const double dx = dial.width() * cosR;
    const double dy = dial.width() * sinR;
    const double x = cx + kPhaseReach * dx;
    const double y = cy + kPhaseReach * dy;
    moveCorner(w.shpActDpf(phase), x, y);
    w.linRadius(phase)->setPoints(cx, cy, x, y);
    if (phase == 0) {
        const double fill = w.barCurr()->floodPercent();
        w.linVector()->setEnd(cx + fill * dx / 200, cy + fill * dy / 200);
    }
}

void PlaceSetPointMark(double cosR, double sinR) {
    frmMain& w = MainWindow();
    const QRectF dial = twipRect(w.Shape1());
    const double cx = dial.left() + dial.width() / 2;
    const double cy = dial.top() + dial.height() / 2;
    moveCorner(w.shpSet(), cx + kSetPointReach * dial.width() * cosR,
               cy + kSetPointReach * dial.width() * sinR);
}

void DisegnaAngoli(int16_t angle, uint8_t mode) {
    // Whole turns change nothing; taken off first, the angle turned round always fits.
    const auto screen = static_cast<qint16>(-(static_cast<int>(angle) % 360));
    const double c = CosDeg(screen);
    const double s = SinDeg(screen);
    if (mode == 1) {
        PlaceSetPointMark(c, s);
        return;
    }
    if (mode < 2 || mode > 4) {
        return;
    }
    const int phase = mode - 2;
    MainWindow().labSfas(phase)->setText(AngleText(angle));
    PlacePhaseMark(phase, c, s);
}

void ShowAngleUnknown(uint8_t mode) {
    if (mode == 1) {
        PlaceSetPointMark(0, 0);
        return;
    }
    if (mode < 2 || mode > 4) {
        return;
    }
    const int phase = mode - 2;
    MainWindow().labSfas(phase)->setText(QStringLiteral("---"));
    PlacePhaseMark(phase, 0, 0);
}

// The pattern's own blank stands before the number, so a pattern with the blank in it would put
// the minus sign before the blank ("- 11°").
QString AngleText(int degrees) {
    return QLatin1Char(' ') + FormatNumber(degrees, QStringLiteral("#0\\°"));
}

// The angle of another phase, or its mark, chosen or shown for the controller before would stand
// on this one's dial: a Pelm's has one angle, and a Tarv's or Nesk's wiring is not known before
// its first status read.
void ShowFirstPhaseOnly() {
    frmMain& window = MainWindow();
    for (int k = 0; k < 3; ++k) {
        window.labSfas(k)->setVisible(k == 0);
    }
    for (int k = 1; k < 3; ++k) {
        window.shpActDpf(k)->hide();
        window.linRadius(k)->hide();
    }
    window.Shape2()->setFillColor(theme::kPhase1);
    GaugeSelection.Angle = 0;
    // So do the phases chosen on the gauges: the bars follow phase 1, its labels highlighted.
    GaugeSelection.Voltage = 0;
    GaugeSelection.Current = 0;
    GaugeSelection.Overload = 0;
    window.StileScritte(window.labVolt(0), window.labVolt(0), window.labVolt(1), window.labVolt(2));
    window.StileScritte(window.labCurr(0), window.labCurr(0), window.labCurr(1), window.labCurr(2));
    window.StileScritte(window.labOvrl(0), window.labOvrl(0), window.labOvrl(1), window.labOvrl(2));
}

}  // namespace pelm
