// The phase-angle dial: where each mark lands, in twips, for the dial of the design
// (W = H = 2805 at 180, 240; centre 1582.5, 1642.5).

#include <gtest/gtest.h>

#include <cmath>

#include "base/Twips.h"
#include "ui/main/Label.h"
#include "ui/main/LineShape.h"
#include "ui/main/Panel3D.h"
#include "ui/main/PhaseDial.h"
#include "ui/main/Shape.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

// Twips of slack allowed on every computed coordinate.
constexpr double kTolerance = 0.1;
constexpr double kCentreX = 1582.5;
constexpr double kCentreY = 1642.5;
constexpr double kWidth = 2805;

// The fixture unloads the main window after each test; w() reaches the same window through
// MainWindow().
class PhaseDial : public ::testing::Test {
  protected:
    void TearDown() override { UnloadMainWindow(); }
    [[nodiscard]] static frmMain& w() { return MainWindow(); }
};

TEST_F(PhaseDial, PhaseDotsRadiiAndLabels) {
    struct Case {
        int16_t angle;
        uint8_t mode;
        double left, top;   // the dot's corner
        const char* label;  // UTF-8
    };
    // Dot corners sit 50 twips up and left of the dot's centre, which lies at 0.48 of the width
    // from the dial centre. For angle 0: 1582.5 + 0.48 × 2805 − 50 = 2878.9, and 1642.5 − 50 =
    // 1592.5. Angle 450 lands where 90 does, yet its label keeps " 450°".
    const Case cases[] = {
        {0, 2, 2878.9, 1592.5, " 0°"},
        {90, 2, 1532.5, 246.1, " 90°"},
        {-90, 2, 1532.5, 2938.9, " -90°"},
        {180, 3, 186.1, 1592.5, " 180°"},
        {45, 4, kCentreX + 0.48 * kWidth * std::cos(M_PI / 4) - 50,
         kCentreY - 0.48 * kWidth * std::sin(M_PI / 4) - 50, " 45°"},
        {-37, 3, kCentreX + 0.48 * kWidth * std::cos(37 * M_PI / 180) - 50,
         kCentreY + 0.48 * kWidth * std::sin(37 * M_PI / 180) - 50, " -37°"},
        {450, 2, 1532.5, 246.1, " 450°"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " mode " << int(c.mode));
        // Modes 2, 3 and 4 select phases 0, 1 and 2.
        const int phase = c.mode - 2;
        DisegnaAngoli(c.angle, c.mode);
        const QRectF dot = twipRect(w().shpActDpf(phase));
        EXPECT_NEAR(dot.left(), c.left, kTolerance);
        EXPECT_NEAR(dot.top(), c.top, kTolerance);
        const LineShape* radius = w().linRadius(phase);
        EXPECT_NEAR(radius->x1(), kCentreX, kTolerance);
        EXPECT_NEAR(radius->y1(), kCentreY, kTolerance);
        // The radius runs from the dial centre to the dot's centre, so it ends 50 twips past the
        // corner.
        EXPECT_NEAR(radius->x2(), c.left + 50, kTolerance);
        EXPECT_NEAR(radius->y2(), c.top + 50, kTolerance);
        EXPECT_EQ(w().labSfas(phase)->text(), QString::fromUtf8(c.label));
    }
    // Angle 0: the radius ends on the horizontal axis at 0.48 of the width.
    DisegnaAngoli(0, 2);
    EXPECT_NEAR(w().linRadius(0)->x2(), 2928.9, kTolerance);
    EXPECT_NEAR(w().linRadius(0)->y2(), 1642.5, kTolerance);
}

TEST_F(PhaseDial, SetPointMarkerOnTheRim) {
    struct Case {
        int16_t angle;
        double left, top;
    };
    // The set-point marker lies on the rim, at half the width: for angle 0, 1582.5 + 1402.5 − 50 =
    // 2935.
    const Case cases[] = {
        {0, 2935, 1592.5},
        {90, 1532.5, 1642.5 - 50 - 1402.5},
        {-18, kCentreX - 50 + 0.5 * kWidth * std::cos(18 * M_PI / 180),
         kCentreY - 50 + 0.5 * kWidth * std::sin(18 * M_PI / 180)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        // Mode 1 draws the set-point marker rather than a phase dot.
        DisegnaAngoli(c.angle, 1);
        const QRectF marker = twipRect(w().shpSet());
        EXPECT_NEAR(marker.left(), c.left, kTolerance);
        EXPECT_NEAR(marker.top(), c.top, kTolerance);
        EXPECT_EQ(marker.size(), QSizeF(160, 160));
    }
}

TEST_F(PhaseDial, CurrentVectorFollowsTheCurrentGaugeForPhaseOneOnly) {
    w().barCurr()->setFloodPercent(50);
    DisegnaAngoli(30, 2);
    const LineShape* vector = w().linVector();
    EXPECT_NEAR(vector->x1(), kCentreX, kTolerance);
    EXPECT_NEAR(vector->y1(), kCentreY, kTolerance);
    // Halfway to the rim along phase 1's angle.
    EXPECT_NEAR(vector->x2(), kCentreX + kWidth / 4 * std::cos(M_PI / 6), 0.5);
    EXPECT_NEAR(vector->y2(), kCentreY - kWidth / 4 * std::sin(M_PI / 6), 0.5);

    w().barCurr()->setFloodPercent(100);
    // Phases 2 and 3 must leave the vector where phase 1 put it, though the gauge now reads 100 %.
    DisegnaAngoli(-60, 3);
    DisegnaAngoli(120, 4);
    EXPECT_EQ(vector->lineTw(), QLineF(vector->x1(), vector->y1(), vector->x2(), vector->y2()));
    EXPECT_NEAR(vector->x2(), kCentreX + kWidth / 4 * std::cos(M_PI / 6), 0.5);

    // At 100 % and angle 0 the vector reaches the rim at 1582.5 + 1402.5 = 2985.
    DisegnaAngoli(0, 2);
    EXPECT_NEAR(vector->x2(), kCentreX + kWidth / 2, kTolerance);
    EXPECT_NEAR(vector->y2(), kCentreY, kTolerance);
}

TEST_F(PhaseDial, OtherModesDrawNothing) {
    DisegnaAngoli(10, 2);
    DisegnaAngoli(20, 1);
    const QRectF dot = twipRect(w().shpActDpf(0));
    const QRectF marker = twipRect(w().shpSet());
    const QString label = w().labSfas(0)->text();
    // Modes outside 1 to 4 must leave the dot, the marker and the label exactly as the calls
    // before them left them.
    for (const uint8_t mode : {0, 5, 255}) {
        DisegnaAngoli(77, mode);
    }
    EXPECT_EQ(twipRect(w().shpActDpf(0)), dot);
    EXPECT_EQ(twipRect(w().shpSet()), marker);
    EXPECT_EQ(w().labSfas(0)->text(), label);
}

}  // namespace
}  // namespace pelm
