// Windows are kept inside the available area of the screen: the placement rule itself, and the
// windows that ShowForm and the scan window show.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QWidget>

#include "base/OpenWindows.h"
#include "base/WindowPlacement.h"

namespace pelm {
namespace {

// Window and placed are frame rectangles that must end inside the area. In "past the bottom",
// 398+641 is 1039, so the top becomes 1000-641 = 359. The minimum is a client size grown by the
// frame: 300x1100 becomes 304x1126, so the height stays 1126 even though it is past the area.
TEST(WindowPlacement, AFrameIsMovedAndShrunkIntoTheArea) {
    const QRect area(0, 0, 1280, 1000);
    const QMargins frame(2, 24, 2, 2);
    struct Case {
        const char* name;
        QRect window;
        QSize minimum;
        QRect placed;
    };
    const Case cases[] = {
        {"inside stays", {100, 100, 400, 300}, {}, {100, 100, 400, 300}},
        {"past the bottom moves up", {100, 398, 600, 641}, {}, {100, 359, 600, 641}},
        {"below the screen moves up", {200, 705, 400, 500}, {}, {200, 500, 400, 500}},
        {"past the right moves left", {1000, 10, 400, 300}, {}, {880, 10, 400, 300}},
        {"above and left moves in", {-50, -30, 400, 300}, {}, {0, 0, 400, 300}},
        {"taller than the area shrinks", {0, 100, 400, 1400}, {}, {0, 0, 400, 1000}},
        {"wider than the area shrinks", {300, 0, 1500, 300}, {}, {0, 0, 1280, 300}},
        {"no smaller than its least size", {0, 100, 400, 1400}, {300, 1100}, {0, 0, 400, 1126}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlaceInside(c.window, area, frame, c.minimum), c.placed);
    }
    // An empty area means no screen, and the rectangle comes back as given.
    EXPECT_EQ(PlaceInside({5, 5, 10, 10}, QRect(), frame, {}), QRect(5, 5, 10, 10))
        << "no screen, no change";
}

class WindowsOnScreen : public ::testing::Test {
  protected:
    void TearDown() override {
        // Clearing the factory and deleting any leftover form makes the next test's ShowForm build
        // a fresh window.
        SetFormFactory(QStringLiteral("frmClock"), {});
        delete FindForm(QStringLiteral("frmClock"));
    }

    static QRect area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // Uses the frame geometry, so the title bar and borders must fit too.
    static bool inside(const QWidget* window) { return area().contains(window->frameGeometry()); }
};

// A window shown by ShowForm ends inside the screen, placed below, to the right, or larger
// than the screen; the program's own later resize keeps it inside too.
TEST_F(WindowsOnScreen, ShowFormKeepsEveryWindowInside) {
    const QRect screen = area();
    struct Case {
        const char* name;
        QRect geometry;
    };
    const Case cases[] = {
        {"partly below", {screen.left() + 20, screen.bottom() - 100, 300, 400}},
        {"beyond the right edge", {screen.right() + 50, screen.top() + 10, 300, 200}},
        {"taller than the screen", {screen.left(), screen.top(), 300, screen.height() + 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The factory captures c by reference; it is called during this iteration only.
        SetFormFactory(QStringLiteral("frmClock"), [&c] {
            auto* w = new QWidget;
            w->setGeometry(c.geometry);
            return w;
        });
        ShowForm(QStringLiteral("frmClock"), FormShow::Free);
        QWidget* w = FindForm(QStringLiteral("frmClock"));
        ASSERT_NE(w, nullptr);
        // Lets the events queued by showing be handled before the position is checked.
        QApplication::processEvents();
        EXPECT_TRUE(inside(w)) << w->frameGeometry().y() << "+" << w->frameGeometry().height();

        // This is checked with no event processing, so the keeper must act within the resize
        // itself.
        w->resize(w->width(), screen.height() + 100);
        EXPECT_TRUE(inside(w)) << "after the program grew it";
        // Deleting the window means FindForm in the next case finds the window that case builds.
        delete w;
    }
}

TEST_F(WindowsOnScreen, AWindowNobodyPlacedIsCentredOnItsOwner) {
    QWidget owner;
    // The test expects an Owned show to centre on this frmMain window; 30 pixels of Manhattan
    // distance between the centres allows for frame differences.
    owner.setObjectName(QStringLiteral("frmMain"));
    owner.setGeometry(area().left() + 40, area().top() + 40, 500, 400);
    owner.show();
    SetFormFactory(QStringLiteral("frmClock"), [] {
        auto* w = new QWidget;
        w->resize(200, 100);
        return w;
    });
    ShowForm(QStringLiteral("frmClock"), FormShow::Owned);
    const QWidget* w = FindForm(QStringLiteral("frmClock"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(inside(w));
    EXPECT_LE((w->frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 30);
}

TEST_F(WindowsOnScreen, InstallingTwiceKeepsOneKeeper) {
    QWidget w;
    KeepOnScreen(&w);
    KeepOnScreen(&w);
    // A second call adds no second keeper, and a child widget, being no window, gets none.
    EXPECT_EQ(w.findChildren<QObject*>(QStringLiteral("KeepOnScreen")).size(), 1);
    QWidget child(&w);
    KeepOnScreen(&child);
    EXPECT_TRUE(child.findChildren<QObject*>(QStringLiteral("KeepOnScreen")).isEmpty())
        << "only windows";
}

}  // namespace
}  // namespace pelm
