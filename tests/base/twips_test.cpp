// Geometry in twips: what is written reads back exactly, and neighbours given
// in twips meet on the screen without gaps.

#include <gtest/gtest.h>

#include <QWidget>

#include "base/Twips.h"

namespace pelm {
namespace {

TEST(Twips, RectanglesReadBackAsWrittenAndPixelsFollow) {
    QWidget parent;
    QWidget child(&parent);
    placeTw(&child, 112.5, 360, 750, 600);
    EXPECT_EQ(twipRect(&child), QRectF(112.5, 360, 750, 600));
    EXPECT_EQ(child.geometry(), QRect(8, 24, 50, 40));
    setLeftTw(&child, -3900);
    EXPECT_EQ(leftTw(&child), -3900);
    EXPECT_EQ(child.x(), -260);
    setWidthTw(&child, -560);  // a width the rules can compute; nothing is drawn
    EXPECT_EQ(widthTw(&child), -560);
    EXPECT_EQ(child.width(), 0);
}

TEST(Twips, NeighboursMeetWithoutGaps) {
    QWidget parent;
    QWidget a(&parent);
    QWidget b(&parent);
    for (double left = 0; left < 3000; left += 7.5) {
        placeTw(&a, left, 0, 1007, 10);
        placeTw(&b, left + 1007, 0, 500, 10);
        EXPECT_EQ(a.geometry().right() + 1, b.x()) << left;
    }
}

TEST(Twips, AContainerOriginShiftsItsChildren) {
    QWidget surface;
    setTwipOrigin(&surface, QPointF(0, 360));
    QWidget region(&surface);
    placeTw(&region, 120, 600, 1200, 5040);
    EXPECT_EQ(region.geometry(), QRect(8, 16, 80, 336));
    QWidget unplaced(&surface);
    unplaced.setGeometry(10, 10, 20, 20);
    EXPECT_EQ(twipRect(&unplaced), QRectF(150, 510, 300, 300));
}

}  // namespace
}  // namespace pelm
