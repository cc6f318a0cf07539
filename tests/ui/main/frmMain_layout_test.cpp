// The resize rules of the main window: what is shown and where, in twips, for
// a table of outer window widths.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QToolBar>

#include <optional>

#include "base/Twips.h"
#include "state/AccessFlags.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"
#include "ui/main/AccessTables.h"
#include "ui/main/Label.h"
#include "ui/main/LineShape.h"
#include "ui/main/Panel3D.h"
#include "ui/main/Picture.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

// Checks frmMain::applyLayout against a table of outer window widths in twips, then against real
// resizes and against the toolbar at the opening size. Each parameterised case applies one width
// to a fresh window and compares the visibility and twip geometry of the information panel, status
// line, device picture, step panel, its Frame6 viewport, the Frame7 strip and the scrCond bar. The
// rule tests reuse one window across several calls, so they depend on what applyLayout keeps from
// an earlier call. The toolbar test sets shared global state before it builds each window and
// resets that state at the end. kStrip is 32 steps of 975 twips, 31200 in all, which is the 31200
// named in the thresholds below.
constexpr double kStrip = 32 * 975;  // the whole step strip

// One row of expectations for a single width. All lengths are twips and are compared exactly, so
// they must be the values applyLayout produces, with no rounding.
struct LayoutCase {
    double width;
    bool infoShown;
    std::optional<bool> statusLineShown;  // left alone at 15000 and below
    bool scrollShown;
    double stepPanelLeft;
    double stepPanelWidth;
    double stepPanelHeight;
};

// Prints only the width, so gtest names a failing case by the width it was run at.
std::ostream& operator<<(std::ostream& os, const LayoutCase& c) {
    return os << c.width;
}

// gtest builds a new fixture for each parameter, so no case sees the layout left by the previous
// one.
class MainWindowLayout : public ::testing::TestWithParam<LayoutCase> {
  protected:
    frmMain window;
};

TEST_P(MainWindowLayout, ShowsAndPlacesByWidth) {
    const LayoutCase& c = GetParam();
    window.applyLayout(c.width);

    // The instrument list keeps a fixed offset from the right edge at every width: at 19200 its
    // left is 19200 - 2880 - 240 = 16080.
    EXPECT_EQ(leftTw(window.InstList()), c.width - 2880 - 240);
    EXPECT_EQ(!window.panInfo()->isHidden(), c.infoShown);
    // Checked only when the row gives a value, and the status line and device picture must then
    // agree with each other.
    if (c.statusLineShown) {
        EXPECT_EQ(!window.lblStatusLine()->isHidden(), *c.statusLineShown);
        EXPECT_EQ(!window.DeviceImage()->isHidden(), *c.statusLineShown);
    }
    EXPECT_EQ(!window.scrCond()->isHidden(), c.scrollShown);
    EXPECT_EQ(leftTw(window.StepPanel()), c.stepPanelLeft);
    EXPECT_EQ(widthTw(window.StepPanel()), c.stepPanelWidth);
    EXPECT_EQ(heightTw(window.StepPanel()), c.stepPanelHeight);
    // The strip keeps its full width at every window width. Only the viewport Frame6 narrows, 1080
    // less than the step panel, and the bar lies exactly under that viewport.
    EXPECT_EQ(widthTw(window.Frame7()), kStrip);
    EXPECT_EQ(widthTw(window.Frame6()), c.stepPanelWidth - 1080);
    EXPECT_EQ(widthTw(window.scrCond()), widthTw(window.Frame6()));
    EXPECT_EQ(leftTw(window.scrCond()), leftTw(window.Frame6()));
    // The bar's range is how far the strip overhangs the viewport. At 19200 the step panel is
    // 18720, so Frame6 is 17640 and the maximum is 31200 - 17640 = 13560. At 32400 Frame6 is 32280
    // - 1080 = 31200 and the maximum is 0, which matches the hidden bar.
    EXPECT_EQ(window.scrCond()->maximum(), kStrip - widthTw(window.Frame6()));
    // One click moves one step and a page moves four steps. This is checked only while the bar is
    // shown.
    if (c.scrollShown) {
        EXPECT_EQ(window.scrCond()->singleStep(), 975);
        EXPECT_EQ(window.scrCond()->pageStep(), 4 * 975);
    }
    if (!c.infoShown) {
        return;
    }
    // P is the information panel width taken from the window width. At 19200, P = 19200 - 12360 -
    // 240 = 6600, so the status line starts at 6600 - 2415 = 4185 and the error label is 6600 -
    // 1320 = 5280 wide.
    const double P = c.width - 12360 - 240;
    EXPECT_EQ(widthTw(window.panInfo()), P);
    EXPECT_EQ(leftTw(window.lblStatusLine()), P - 2415);
    EXPECT_EQ(window.DeviceLine(0)->x2(), P - 135);
    EXPECT_EQ(leftTw(window.DeviceImage()), P - 3135);
    EXPECT_EQ(widthTw(window.pnlError()), P - 480);
    EXPECT_EQ(widthTw(window.lblError()), P - 1320);
}

// Widths around every threshold: the information panel (15000), the status
// line and device picture (18000), the whole strip fitting (31200 + 1200).
INSTANTIATE_TEST_SUITE_P(
    Widths, MainWindowLayout,
    ::testing::Values(LayoutCase{1000, false, std::nullopt, true, 120, 520, 3840},
                      LayoutCase{12000, false, std::nullopt, true, 120, 11520, 3840},
                      LayoutCase{15000, false, std::nullopt, true, 120, 14520, 3840},
                      LayoutCase{15001, true, false, true, 180, 14521, 3840},
                      LayoutCase{17880, true, false, true, 180, 17400, 3840},
                      LayoutCase{18000, true, false, true, 180, 17520, 3840},
                      LayoutCase{18001, true, true, true, 180, 17521, 3840},
                      LayoutCase{19200, true, true, true, 180, 18720, 3840},
                      LayoutCase{28800, true, true, true, 180, 28320, 3840},
                      LayoutCase{32399, true, true, true, 180, 31919, 3840},
                      LayoutCase{32400, true, true, false, 0, 32280, 3480},
                      LayoutCase{40000, true, true, false, 3800, 32280, 3480}));

TEST(MainWindowLayoutRules, MinimizedOrNarrowKeepsThePreviousLayout) {
    frmMain window;
    window.applyLayout(19200);
    const QRectF info = twipRect(window.panInfo());
    const QRectF steps = twipRect(window.StepPanel());
    // Each pair joins a width with a window state. 10000 is wide enough but minimized, while 999
    // and 400 are below the 1000 of the narrowest table row, in the normal and the maximized
    // state.
    for (const auto& [width, state] : {std::pair{10000.0, Qt::WindowStates(Qt::WindowMinimized)},
                                       std::pair{999.0, Qt::WindowStates(Qt::WindowNoState)},
                                       std::pair{400.0, Qt::WindowStates(Qt::WindowMaximized)}}) {
        // None of these calls may change what the 19200 call laid out, so the rectangles are
        // compared with the ones saved before the loop.
        window.applyLayout(width, state);
        EXPECT_FALSE(window.panInfo()->isHidden()) << width;
        EXPECT_EQ(twipRect(window.panInfo()), info) << width;
        EXPECT_EQ(twipRect(window.StepPanel()), steps) << width;
        EXPECT_FALSE(window.lblStatusLine()->isHidden()) << width;
    }
    // Once the width and state are ordinary again the rules apply: 12000 is under the 15000
    // threshold, so the information panel hides.
    window.applyLayout(12000, Qt::WindowMaximized);
    EXPECT_TRUE(window.panInfo()->isHidden());
}

TEST(MainWindowLayoutRules, TheStripScrollsOverAllStepsAndReturnsWhenItFits) {
    frmMain window;
    window.applyLayout(19200);
    QScrollBar* bar = window.scrCond();
    // The bar value is the strip's offset to the left, so three single steps move Frame7 left by
    // three step widths.
    bar->setValue(bar->singleStep() * 3);
    EXPECT_EQ(leftTw(window.Frame7()), -3 * 975);
    bar->setValue(bar->maximum());
    // The last step's right edge meets the viewport's right edge.
    EXPECT_EQ(leftTw(window.Frame7()) + kStrip, widthTw(window.Frame6()));
    // The 32nd panel ends exactly at the strip's right edge, so no step lies beyond the scrolled
    // range.
    EXPECT_EQ(leftTw(window.panStep(31)) + widthTw(window.panStep(31)), kStrip);

    // 33000 is past 32400, where the whole strip fits, so the bar hides and both its value and the
    // strip offset return to zero.
    window.applyLayout(33000);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(leftTw(window.Frame7()), 0);
}

TEST(MainWindowLayoutRules, ResizingTheWindowAppliesTheRules) {
    frmMain window;
    window.show();
    // resize takes pixels. The trailing comments assume 15 twips per pixel, and the checks use
    // frameGeometry so they hold whatever the window frame adds.
    window.resize(1280, 800);  // 19200 twips
    QApplication::processEvents();
    EXPECT_FALSE(window.panInfo()->isHidden());
    EXPECT_FALSE(window.lblStatusLine()->isHidden());
    // 12600 is the 12360 + 240 used for P in the parameterised test.
    EXPECT_EQ(widthTw(window.panInfo()), pixelsToTwips(window.frameGeometry().width()) - 12600);

    window.resize(1100, 800);  // 16500 twips
    QApplication::processEvents();
    EXPECT_FALSE(window.panInfo()->isHidden());
    EXPECT_TRUE(window.lblStatusLine()->isHidden());

    window.resize(900, 800);  // 13500 twips
    QApplication::processEvents();
    EXPECT_TRUE(window.panInfo()->isHidden());
    // Below 15000 the step panel takes all of the width but 480, as in the 12000 row, where 12000
    // - 480 = 11520.
    EXPECT_EQ(widthTw(window.StepPanel()), pixelsToTwips(window.frameGeometry().width()) - 480);
}

// At the size the window opens with, every toolbar button that a family shows is on the bar
// itself, none behind the bar's overflow arrow or under the instrument list at its right end.
TEST(MainWindowToolbar, EveryShownButtonFitsAtTheOpeningSize) {
    struct Family {
        const char* name;
        uint8_t deviceType;
    };
    // Each family is selected through slot 1 of InstrumentTable, using the deviceType values as
    // they stand.
    const Family families[] = {{"Pelm", 1}, {"Tarv", 3}, {"Nesk", 4}};
    for (const Family& f : families) {
        SCOPED_TRACE(f.name);
        InstrumentTable[1].DeviceType = f.deviceType;
        CurrentInstrument.Slot = 1;
        CurrentInstrument.Online = true;
        // Modem mode and both logins are on, so AbilitaMenu shows as many buttons as the family
        // allows.
        LinkSettings.ModemMode = true;  // the modem buttons too
        UserLogin = true;
        AdvancedLogin = true;
        // The window is built inside the loop after the globals are set, so each family gets its
        // own window and menu state.
        frmMain window;
        AbilitaMenu(window);
        window.show();
        QApplication::processEvents();
        // The fit is judged only at the design width. If the window opens at another size, ASSERT
        // ends the test before any button is checked.
        ASSERT_EQ(window.width(), twipsToPixels(frmMain::kDesignWidth));

        QToolBar* bar = window.Toolbar1();
        const QRect list = window.InstList()->geometry();
        int shown = 0;
        for (QAction* action : bar->actions()) {
            // Hidden actions, separators and actions without a key property are skipped and do not
            // count toward shown.
            if (!action->isVisible() || action->isSeparator() ||
                action->property("key").toString().isEmpty()) {
                continue;
            }
            ++shown;
            const QWidget* button = bar->widgetForAction(action);
            ASSERT_NE(button, nullptr) << action->objectName().toStdString();
            EXPECT_TRUE(button->isVisible()) << action->objectName().toStdString();
            // Being inside the bar's own rect catches buttons moved behind the overflow arrow. The
            // intersection test catches buttons lying under the instrument list.
            EXPECT_TRUE(bar->rect().contains(button->geometry()))
                << action->objectName().toStdString();
            EXPECT_FALSE(button->geometry().intersects(list)) << action->objectName().toStdString();
        }
        // More than five buttons must be counted, so a bar that is empty or mostly hidden does not
        // pass.
        EXPECT_GT(shown, 5);
    }
    // The globals return to their defaults so that later tests in the same process do not inherit
    // the family, slot or logins.
    InstrumentTable = {};
    CurrentInstrument = {};
    LinkSettings = {};
    UserLogin = false;
    AdvancedLogin = false;
}

}  // namespace
}  // namespace pelm
