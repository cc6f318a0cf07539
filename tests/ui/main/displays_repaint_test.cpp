// The main window's displays are written at every cycle on line, mostly with what they already
// show: a display repaints when what it shows changes, and only then.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

#include "ui/main/FormSurface.h"
#include "ui/main/Label.h"
#include "ui/main/LineShape.h"
#include "ui/main/Panel3D.h"
#include "ui/main/PanelStatusBar.h"
#include "ui/main/Picture.h"
#include "ui/main/SSDisp.h"
#include "ui/main/Shape.h"

namespace pelm {
namespace {

// Counts only paint events. The base eventFilter is still called, so the paint still reaches the
// widget.
class PaintCounter final : public QObject {
  public:
    using QObject::QObject;
    int paints = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

struct RepaintCase {
    const char* name;
    // make builds the display as a child of the widget it is given and returns it.
    std::function<QWidget*(QWidget*)> make;
    // Writes the value it is given (0 or 1) into the display.
    std::function<void(QWidget*, int)> write;
};

QPixmap solidPixmap(const QColor& colour) {
    QPixmap p(8, 8);
    p.fill(colour);
    return p;
}

const QPixmap& repaintPicture(int value) {
    // The two pixmaps are built once, so writing the same value always passes the very same
    // pixmap. The value must be 0 or 1 to index this array.
    static const QPixmap pictures[] = {solidPixmap(Qt::red), solidPixmap(Qt::blue)};
    return pictures[value];
}

// Writing 0 and writing 1 differ only in what the display shows, for example 40% against 41%
// flood. In "panel colours" and "shape fill" the other setters write the same values every time,
// so those setters must also skip the repaint when nothing changes.
const RepaintCase kRepaintCases[] = {
    {"flood percent", [](QWidget* w) { return new Panel3D(w, QStringLiteral("bar")); },
     [](QWidget* w, int v) { static_cast<Panel3D*>(w)->setFloodPercent(40 + v); }},
    {"panel caption", [](QWidget* w) { return new Panel3D(w, QStringLiteral("panel")); },
     [](QWidget* w, int v) {
         static_cast<Panel3D*>(w)->setCaption(v == 0 ? QStringLiteral("A") : QStringLiteral("B"));
     }},
    {"panel colours", [](QWidget* w) { return new Panel3D(w, QStringLiteral("panel")); },
     [](QWidget* w, int v) {
         auto* p = static_cast<Panel3D*>(w);
         p->setBackColor(v == 0 ? Qt::gray : Qt::green);
         p->setForeColor(Qt::black);
         p->setFloodColor(Qt::blue);
         p->setFloodShowPercent(true);
     }},
    {"shape fill",
     [](QWidget* w) { return new Shape(w, QStringLiteral("shape"), Shape::Kind::Circle); },
     [](QWidget* w, int v) {
         auto* s = static_cast<Shape*>(w);
         s->setFillSolid(true);
         s->setFillColor(v == 0 ? Qt::red : Qt::green);
         s->setBorderWidth(1);
     }},
    {"picture", [](QWidget* w) { return new Picture(w, QStringLiteral("picture")); },
     [](QWidget* w, int v) { static_cast<Picture*>(w)->setPicture(repaintPicture(v)); }},
    {"segment digit", [](QWidget* w) { return new SSDisp(w, QStringLiteral("digit")); },
     [](QWidget* w, int v) { static_cast<SSDisp*>(w)->setCaption(v == 0 ? 164 : 176); }},
    {"line", [](QWidget* w) { return new LineShape(w, QStringLiteral("line")); },
     [](QWidget* w, int v) {
         auto* l = static_cast<LineShape*>(w);
         l->setColor(v == 0 ? Qt::black : Qt::red);
         l->setPoints(150, 150, 900, 300 + 15 * v);
     }},
    {"form surface", [](QWidget* w) { return new FormSurface(w, QStringLiteral("surface")); },
     [](QWidget* w, int v) {
         auto* f = static_cast<FormSurface*>(w);
         f->setBackColor(v == 0 ? Qt::gray : Qt::darkGray);
         f->setPicture(repaintPicture(v));
     }},
    {"label fitting",
     [](QWidget* w) { return new Label(w, QStringLiteral("label"), QStringLiteral("text")); },
     [](QWidget* w, int v) { static_cast<Label*>(w)->setFitting(1 + v); }},
};

// The paints the display receives once the window has served what the write asked.
int paintsAfter(QWidget& display, const std::function<void()>& write) {
    // Posted events are flushed before the counter goes in, so paints caused by earlier writes are
    // not counted against this one.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    PaintCounter count;
    display.installEventFilter(&count);
    write();
    // Delivers the update that the write posted, and the paint that follows it, while the counter
    // is still installed.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // The filter is removed before the local counter is destroyed at return.
    display.removeEventFilter(&count);
    return count.paints;
}

TEST(DisplaysRepaint, OnlyWhenWhatTheyShowChanges) {
    for (const RepaintCase& c : kRepaintCases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new window, so a display never sees paints left over from the previous
        // case.
        QWidget window;
        window.resize(200, 100);
        QWidget* display = c.make(&window);
        display->setGeometry(10, 10, 80, 40);
        // Value 0 is written before the first show, so the first check writes a value the display
        // already shows.
        c.write(display, 0);
        window.show();
        // Waiting for exposure lets the first paint happen here, not inside the first count.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        EXPECT_EQ(paintsAfter(*display, [&] { c.write(display, 0); }), 0) << "the same again";
        // At least one paint is required, not exactly one, because Qt may deliver more than one
        // paint for a change.
        EXPECT_GE(paintsAfter(*display, [&] { c.write(display, 1); }), 1) << "a new value";
        EXPECT_EQ(paintsAfter(*display, [&] { c.write(display, 1); }), 0) << "the new one again";
        EXPECT_GE(paintsAfter(*display, [&] { c.write(display, 0); }), 1) << "back";
    }
}

}  // namespace
}  // namespace pelm

namespace pelm {
namespace {

// A status-bar panel whose text changes repaints itself, not its neighbours; a panel that
// goes moves the others, which repaint.
TEST(DisplaysRepaint, AStatusPanelsNewTextRepaintsThatPanelAlone) {
    QWidget window;
    window.resize(400, 60);
    auto* bar = new PanelStatusBar(&window);
    bar->setGeometry(0, 20, 400, 30);
    // Every panel starts with the same text and hint width. The stretch of 1 on the third panel
    // gives it the width left over, so hiding panel 0 moves it.
    std::array<Label*, 3> panels{};
    for (size_t i = 0; i < panels.size(); ++i) {
        panels[i] = new Label(bar, QStringLiteral("Panel%1").arg(i), QStringLiteral("0.00"));
        panels[i]->setHintWidth(60);
        bar->addPermanentWidget(panels[i], i == 2 ? 1 : 0);
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    std::array<int, 3> paints{};
    // The counters are created fresh on each call. Assigning a new one destroys the previous
    // counter, which was already removed from its panel.
    std::array<std::unique_ptr<PaintCounter>, 3> counts;
    const auto countPaints = [&](const std::function<void()>& write) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        for (size_t i = 0; i < panels.size(); ++i) {
            counts[i] = std::make_unique<PaintCounter>();
            panels[i]->installEventFilter(counts[i].get());
        }
        write();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        for (size_t i = 0; i < panels.size(); ++i) {
            panels[i]->removeEventFilter(counts[i].get());
            paints[i] = counts[i]->paints;
        }
    };

    // "0.12" is as long as "0.00", so the size stays the same and neither neighbour should
    // repaint.
    countPaints([&] { panels[0]->setText(QStringLiteral("0.12")); });
    EXPECT_GE(paints[0], 1);
    EXPECT_EQ(paints[1], 0);
    EXPECT_EQ(paints[2], 0);

    // Only panels 0 and 1 are checked here; panel 2 may be moved by the longer text.
    countPaints([&] { panels[1]->setText(QStringLiteral("A much longer text than before")); });
    EXPECT_EQ(paints[0], 0);
    EXPECT_GE(paints[1], 1);

    // The geometry is taken before the hide, so the next check proves the layout really moved
    // panel 2.
    const QRect before = panels[2]->geometry();
    countPaints([&] { panels[0]->hide(); });
    EXPECT_NE(panels[2]->geometry(), before);
    EXPECT_GE(paints[2], 1) << "moved by the layout";
}

}  // namespace
}  // namespace pelm
