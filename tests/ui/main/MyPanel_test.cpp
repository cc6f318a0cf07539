// The framed measurement panel and the drawing surface.

#include <gtest/gtest.h>

#include <ostream>

#include <QFrame>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "base/Twips.h"
#include "ui/main/Label.h"
#include "ui/main/LineShape.h"
#include "ui/main/MyPanel.h"
#include "ui/main/MyPicture.h"
#include "ui/main/PropertyBag.h"
#include "ui/main/Shape.h"
#include "ui/main/VbColor.h"

namespace pelm {
namespace {

// The requested size in twips, the row count, and the size the panel must grow to.
struct SizeCase {
    double width;
    double height;
    int16_t rows;
    double grownWidth;
    double grownHeight;
};

// Names the case in test listings by its size and rows.
void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.width << 'x' << c.height << '_' << c.rows << "rows";
}

class MyPanelSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(MyPanelSizes, GrowsToItsMinimumAndLaysOutItsParts) {
    const SizeCase& c = GetParam();
    MyPanel panel(nullptr, QStringLiteral("panel"));
    panel.setRows(c.rows);
    panel.setSizeTw(c.width, c.height);
    EXPECT_EQ(panel.sizeTw(), QSizeF(c.grownWidth, c.grownHeight));

    const double w = c.grownWidth - 30;
    const double h = c.grownHeight - 30;
    EXPECT_EQ(twipRect(panel.part3()), QRectF(30, 30, w, h));
    EXPECT_EQ(twipRect(panel.part2()), QRectF(0, 0, c.grownWidth, c.grownHeight));
    EXPECT_EQ(twipRect(panel.part1()), QRectF(0, 0, c.grownWidth + 30, c.grownHeight + 30));
    EXPECT_EQ(panel.line1()->lineTw(), QLineF(60, h - 325, w, h - 325));
    EXPECT_EQ(panel.line2()->lineTw(), QLineF(60, h - 300, w, h - 300));
    EXPECT_EQ(twipRect(panel.MeasDesc()), QRectF(120, h - 220, w - 150, 255));
    EXPECT_EQ(twipRect(panel.MeasPan()), QRectF(120, 120, w - 200, h - 550));
}

// The cases fit a minimum of 1000 twips wide and 550 + 250 × rows high. One row gives 800, two
// give 1050, three give 1300, and 128 give 32550. A larger request, such as 40000 high, is kept.
INSTANTIATE_TEST_SUITE_P(Sizes, MyPanelSizes,
                         ::testing::Values(SizeCase{500, 300, 1, 1000, 800},
                                           SizeCase{500, 300, 3, 1000, 1300},
                                           SizeCase{2775, 1815, 1, 2775, 1815},
                                           SizeCase{3000, 900, 2, 3000, 1050},
                                           SizeCase{1200, 40000, 128, 1200, 40000},
                                           SizeCase{1200, 100, 128, 1200, 32550}));

// Colours are integers with red in the low byte, as 0x0000FF shows. The edge adds 0x60 to each
// channel, capped at 0xFF: 0x80 becomes 0xE0, and 0xFF stays 0xFF.
TEST(MyPanel, BackColourLightensTheEdgeAndLowerLine) {
    MyPanel panel(nullptr, QStringLiteral("panel"));
    const struct {
        int32_t face;
        QColor edge;
    } cases[] = {{0x000000, QColor(0x60, 0x60, 0x60)},
                 {0x808080, QColor(0xE0, 0xE0, 0xE0)},
                 {0x0000FF, QColor(0xFF, 0x60, 0x60)}};
    for (const auto& c : cases) {
        panel.setBackColor(c.face);
        EXPECT_EQ(panel.backColor(), c.face);
        EXPECT_EQ(panel.part3()->fillColor(), fromVbColor(c.face));
        EXPECT_EQ(panel.part2()->fillColor(), c.edge);
        EXPECT_EQ(panel.line2()->color(), c.edge);
    }
}

// After a resize, the description font returns to MS Sans Serif 8 pt but keeps the italic and bold
// set here.
TEST(MyPanel, TheDescriptionFontTakesItsNameAndSizeBackAtTheNextResize) {
    MyPanel panel(nullptr, QStringLiteral("panel"));
    QFont font(QStringLiteral("DejaVu Serif"), 20);
    font.setItalic(true);
    font.setBold(true);
    panel.setDescFont(font);
    EXPECT_EQ(panel.descFont().family(), QStringLiteral("DejaVu Serif"));
    panel.setSizeTw(3000, 2000);
    EXPECT_EQ(panel.descFont().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(panel.descFont().pointSize(), 8);
    EXPECT_TRUE(panel.descFont().italic());
    EXPECT_TRUE(panel.descFont().bold());
}

// A shift-left click at the centre of MeasPan, at the centre of MeasDesc, and at (1, 1) on the
// edge must each raise exactly one Click.
TEST(MyPanel, AClickOnAnyPartRaisesOneClick) {
    MyPanel panel(nullptr, QStringLiteral("panel"));
    panel.setSizeTw(3000, 2000);
    panel.show();
    QSignalSpy clicks(&panel, &MyPanel::Click);
    QSignalSpy downs(&panel, &MyPanel::MouseDown);
    const QPoint onPan = panel.MeasPan()->geometry().center();
    const QPoint onDesc = panel.MeasDesc()->geometry().center();
    const QPoint onEdge(1, 1);
    int expected = 0;
    for (const QPoint at : {onPan, onDesc, onEdge}) {
        QTest::mouseClick(&panel, Qt::LeftButton, Qt::ShiftModifier, at);
        EXPECT_EQ(clicks.count(), ++expected);
    }
    ASSERT_EQ(downs.count(), 3);
    // Button 1 (left), shift 1, and the position within the part that was hit.
    const QList<QVariant> first = downs.at(0);
    EXPECT_EQ(first.at(0).toInt(), 1);
    EXPECT_EQ(first.at(1).toInt(), 1);
    // The position is taken from the top-left of the part that was hit and converted at 15 twips
    // per pixel.
    EXPECT_EQ(first.at(2).toFloat(), (onPan.x() - panel.MeasPan()->x()) * 15.0F);
    EXPECT_EQ(first.at(3).toFloat(), (onPan.y() - panel.MeasPan()->y()) * 15.0F);
}

TEST(MyPanel, CaptionAndPropertiesAreKeptByName) {
    MyPanel panel(nullptr, QStringLiteral("panel"));
    EXPECT_EQ(panel.caption(), QStringLiteral("Description"));
    EXPECT_EQ(panel.foreColor(), 0xFFFFFF);
    EXPECT_EQ(panel.rows(), 1);
    EXPECT_FALSE(panel.enabledFlag());
    PropertyBag bag;
    panel.writeProperties(bag);
    // Properties still at their defaults are not written, so the bag stays empty.
    EXPECT_TRUE(bag.names().isEmpty());

    QSignalSpy changed(&panel, &MyPanel::propertyChanged);
    panel.setCaption(QStringLiteral("Voltage L1"));
    panel.setRows(4);
    panel.setForeColor(0x00FFFF);
    // Each of the three setters raises propertyChanged once.
    EXPECT_EQ(changed.count(), 3);
    panel.writeProperties(bag);
    // The expected names are in name order, not in the order the setters ran.
    EXPECT_EQ(bag.names(), QStringList({"Caption", "ForeColor", "Rows"}));

    MyPanel loaded(nullptr, QStringLiteral("loaded"));
    loaded.readProperties(bag);
    EXPECT_EQ(loaded.caption(), QStringLiteral("Voltage L1"));
    EXPECT_EQ(loaded.rows(), 4);
    EXPECT_EQ(loaded.foreColor(), 0x00FFFF);
}

TEST(MyPicture, DrawsCirclesKeepsThemAndIgnoresLines) {
    MyPicture surface(nullptr, QStringLiteral("surface"));
    // 283×240 pixels are 4245×3600 twips divided by 15, with 4245 / 15 = 283.
    EXPECT_EQ(surface.size(), QSize(283, 240));  // 4245 x 3600 twips
    const QImage blank = surface.drawing();

    surface.Line(0, 0, 0, 3000, 3000, 0x0000FF);
    // Line draws nothing on this surface.
    EXPECT_EQ(surface.drawing(), blank);

    // A red circle of radius 1500 twips (100 pixels) round (2000, 1800).
    surface.Circle_(2000, 1800, 1500, 0x0000FF, 0, 0, 1);
    const QImage drawn = surface.drawing();
    // 2000 and 1800 twips divided by 15 give about (133, 120). The red point checked below lies
    // 100 pixels to the right, on the outline.
    const QPoint centre(133, 120);
    EXPECT_EQ(drawn.pixelColor(centre + QPoint(100, 0)).red(), 255);
    EXPECT_EQ(drawn.pixelColor(centre).alpha(), 0);  // hollow: the fill style is transparent

    // With fill style 0 and a green fill colour, the next circle (600 twips, or 40 pixels) is
    // filled at the centre.
    surface.setFillStyle(0);
    surface.setFillColor(0x00FF00);
    surface.Circle_(2000, 1800, 600, 0x000000, 0, 0, 1);
    EXPECT_EQ(surface.drawing().pixelColor(centre), QColor(0, 255, 0));

    surface.refresh();  // kept: AutoRedraw is on
    EXPECT_EQ(surface.drawing().pixelColor(centre), QColor(0, 255, 0));
    // Cls returns the drawing to the blank state captured at the start.
    surface.Cls();
    EXPECT_EQ(surface.drawing(), blank);
}

TEST(MyPicture, PassesItsInputOnUnlessDisabled) {
    MyPicture surface(nullptr, QStringLiteral("surface"));
    surface.show();
    QSignalSpy clicks(&surface, &MyPicture::Click);
    QSignalSpy ups(&surface, &MyPicture::MouseUp);
    QSignalSpy keys(&surface, &MyPicture::KeyDown);
    QSignalSpy typed(&surface, &MyPicture::KeyPress);
    QTest::mouseClick(&surface, Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
    EXPECT_EQ(clicks.count(), 1);
    ASSERT_EQ(ups.count(), 1);
    // The click at pixel (10, 20) arrives in MouseUp as (150, 300) twips.
    EXPECT_EQ(ups.at(0).at(2).toFloat(), 150.0F);
    EXPECT_EQ(ups.at(0).at(3).toFloat(), 300.0F);
    QTest::keyClick(&surface, Qt::Key_A);
    ASSERT_EQ(keys.count(), 1);
    // KeyDown reports key code 65 for A, while KeyPress reports the typed character 'a'.
    EXPECT_EQ(keys.at(0).at(0).toInt(), 65);
    ASSERT_EQ(typed.count(), 1);
    EXPECT_EQ(typed.at(0).at(0).toInt(), 'a');

    // Once disabled, the surface raises neither Click nor KeyDown, so the counts stay at 1.
    surface.setEnabledFlag(false);
    QTest::mouseClick(&surface, Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
    QTest::keyClick(&surface, Qt::Key_B);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(keys.count(), 1);
}

TEST(MyPicture, PropertiesAreKeptByNameWithoutDefaults) {
    MyPicture surface(nullptr, QStringLiteral("surface"));
    EXPECT_EQ(surface.backColor(), systemColorValue(15));
    EXPECT_EQ(surface.foreColor(), systemColorValue(18));
    EXPECT_EQ(surface.drawMode(), 13);
    EXPECT_EQ(surface.fillStyle(), 1);
    EXPECT_TRUE(surface.autoRedraw());
    PropertyBag bag;
    surface.writeProperties(bag);
    // Properties still at their defaults are not written.
    EXPECT_TRUE(bag.names().isEmpty());
    surface.setDrawWidth(3);
    surface.setBorderStyle(1);
    surface.writeProperties(bag);
    // Only the two changed properties are written, in name order.
    EXPECT_EQ(bag.names(), QStringList({"BorderStyle", "DrawWidth"}));
    MyPicture loaded(nullptr, QStringLiteral("loaded"));
    loaded.readProperties(bag);
    EXPECT_EQ(loaded.drawWidth(), 3);
    EXPECT_EQ(loaded.borderStyle(), 1);
}

}  // namespace
}  // namespace pelm
