// The edition colours of the main window, from the customisation values.

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include <ostream>
#include <string>

#include "state/CustomSettings.h"
#include "ui/main/ApplicaColori.h"
#include "ui/main/FormSurface.h"
#include "ui/main/Label.h"
#include "ui/main/LineShape.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

struct EditionColours {
    int32_t sfon;  // "[COL_SFON]": window background
    int32_t tito;  // "[COL_TITO]": device and installation names
    int32_t otit;  // "[COL_OTIT]": their shadows
    int32_t lino;  // "[COL_LINO]": the line under the name
    QColor background;
    QColor title;
    QColor shadow;
    QColor line;
};

// Names the case in test listings by its four colour numbers.
void PrintTo(const EditionColours& c, std::ostream* out) {
    *out << c.sfon << '_' << c.tito << '_' << c.otit << '_' << c.lino;
}

class EditionColour : public ::testing::TestWithParam<EditionColours> {
  protected:
    void TearDown() override { CustomSettings = CustomSettingsRecord{}; }
};

TEST_P(EditionColour, GoesOnTheWindowBeforeItIsShown) {
    const EditionColours& c = GetParam();
    CustomSettings.ColSfon = c.sfon;
    CustomSettings.ColTito = c.tito;
    CustomSettings.ColOtit = c.otit;
    CustomSettings.ColLino = c.lino;
    frmMain window;
    ApplicaColori(window);

    EXPECT_EQ(window.backColor(), c.background);
    EXPECT_EQ(window.lblDeviceName()->foreColor(), c.title);
    EXPECT_EQ(window.lblDeviceUserName()->foreColor(), c.title);
    EXPECT_EQ(window.lblDeviceName2()->foreColor(), c.shadow);
    EXPECT_EQ(window.lblDeviceUserName2()->foreColor(), c.shadow);
    EXPECT_EQ(window.DeviceLine(0)->color(), c.line);

    // And on the screen: the client area between the panels, and the line.
    const QImage surface = window.surface()->grab().toImage();
    EXPECT_EQ(surface.pixelColor(2, 2), c.background);
    const QImage line = window.DeviceLine(0)->grab().toImage();
    EXPECT_EQ(line.pixelColor(line.width() / 2, line.height() / 2), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Editions, EditionColour,
    ::testing::Values(
        // No colour keys in the file: everything black.
        EditionColours{0, 0, 0, 0, Qt::black, Qt::black, Qt::black, Qt::black},
        EditionColours{255, 0, 0, 0, QColor(255, 0, 0), Qt::black, Qt::black, Qt::black},
        EditionColours{255 * 65536, 0, 0, 0, QColor(0, 0, 255), Qt::black, Qt::black, Qt::black},
        EditionColours{0x00E0D8D0, 0x00803010, 0x00C0C0C0, 0x000080FF, QColor(0xD0, 0xD8, 0xE0),
                       QColor(0x10, 0x30, 0x80), QColor(0xC0, 0xC0, 0xC0),
                       QColor(0xFF, 0x80, 0x00)}),
    [](const ::testing::TestParamInfo<EditionColours>& info) {
        return "Edition" + std::to_string(info.index);
    });

TEST(EditionColourOfTheProgramWindow, LoadsTheWindowAtFirstUse) {
    CustomSettings.ColSfon = 0x0000FF;
    ASSERT_FALSE(MainWindowLoaded());
    ApplicaColori();
    ASSERT_TRUE(MainWindowLoaded());
    EXPECT_EQ(MainWindow().backColor(), QColor(255, 0, 0));
    UnloadMainWindow();
    CustomSettings = CustomSettingsRecord{};
}

}  // namespace
}  // namespace pelm
