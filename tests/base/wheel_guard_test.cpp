// The mouse wheel turns only a value control the operator has chosen, by a click into it or with
// the keyboard; over any other one it goes on to what lies under it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include "base/WheelGuard.h"
#include "support/WheelInput.h"

namespace pelm::test {
namespace {

// A kind of value control, made with a value in the middle of its range, and its value as a
// number.
struct ControlKind {
    // Shown in SCOPED_TRACE, so a failure in the loops over kKinds names the kind of control it
    // came from.
    const char* name;
    // Builds the control with no parent; WheelWindow's layout reparents it, and the window then
    // owns and frees it.
    std::function<QWidget*()> make;
    // Reads the value as a double so that one EXPECT_EQ compares every kind; the widget passed
    // must be the kind this entry's make built, since the cast is unchecked.
    std::function<double(QWidget*)> value;
};

// Each control starts away from both ends of its range, so a single wheel step either way would
// change its value. Entry 2, the spin box at 60, is the one the Tab test uses.
const ControlKind kKinds[] = {
    {"slider",
     [] {
         auto* s = new QSlider(Qt::Horizontal);
         s->setRange(0, 100);
         s->setValue(60);
         return s;
     },
     [](QWidget* w) { return static_cast<QSlider*>(w)->value(); }},
    {"scroll bar",
     [] {
         auto* s = new QScrollBar(Qt::Horizontal);
         // The middle of -20..20, which leaves room to step both ways.
         s->setRange(-20, 20);
         s->setValue(0);
         return s;
     },
     [](QWidget* w) { return static_cast<QScrollBar*>(w)->value(); }},
    {"spin box",
     [] {
         auto* s = new QSpinBox;
         s->setRange(0, 100);
         s->setValue(60);
         return s;
     },
     [](QWidget* w) { return static_cast<QSpinBox*>(w)->value(); }},
    {"decimal spin box",
     [] {
         auto* s = new QDoubleSpinBox;
         s->setRange(0, 10);
         s->setValue(5);
         return s;
     },
     [](QWidget* w) { return static_cast<QDoubleSpinBox*>(w)->value(); }},
    {"date and time",
     [] { return new QDateTimeEdit(QDateTime(QDate(2026, 6, 15), QTime(12, 30))); },
     [](QWidget* w) {
         // Seconds since the epoch, so a step in any section of the date or time changes the
         // number.
         return static_cast<double>(static_cast<QDateTimeEdit*>(w)->dateTime().toSecsSinceEpoch());
     }},
    {"drop-down list",
     [] {
         auto* c = new QComboBox;
         c->addItems({"A", "B", "C", "D", "E"});
         // Index 2 of the five items is the middle one.
         c->setCurrentIndex(2);
         return c;
     },
     [](QWidget* w) { return static_cast<QComboBox*>(w)->currentIndex(); }},
};

// A window whose page scrolls, with a text box, the control under test and room below them.
class WheelWindow {
  public:
    // The text box comes before the control in the column, so Tab from the box reaches the
    // control. The 1000 pixels of spacing make the page taller than the 200-pixel window, so the
    // area can scroll and starts at 0.
    explicit WheelWindow(QWidget* control) : control_(control) {
        window_.resize(300, 200);
        auto* layout = new QVBoxLayout(&window_);
        layout->addWidget(area_);
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->addWidget(box_);
        column->addWidget(control_);
        column->addSpacing(1000);
        area_->setWidget(page);
        area_->setWidgetResizable(true);
        window_.show();
        window_.activateWindow();
        // Clicks and focus need an active window. EXPECT is used because a constructor cannot
        // ASSERT.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
    }

    QWidget window_;
    // area_, box_ and control_ come to belong to window_ through the layouts, and destroying
    // window_ frees them.
    QScrollArea* area_ = new QScrollArea;
    QLineEdit* box_ = new QLineEdit;
    QWidget* control_;

    // Above 0 only once the page has moved down from its top.
    [[nodiscard]] int pageScroll() const { return area_->verticalScrollBar()->value(); }
};

TEST(WheelGuard, AControlNotChosenKeepsItsValueAndThePageUnderItScrolls) {
    InstallWheelGuard();
    for (const ControlKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        WheelWindow w(kind.make());
        const double before = kind.value(w.control_);
        // A turn of -1 moves the page down, as the pageScroll check below shows.
        TurnWheel(w.control_, -1);
        EXPECT_EQ(kind.value(w.control_), before);
        EXPECT_GT(w.pageScroll(), 0) << "the page scrolls as if the control were not there";
        EXPECT_FALSE(w.control_->hasFocus()) << "the wheel gives no focus";
        // Turning the other way must not change the control either.
        TurnWheel(w.control_, 1);
        EXPECT_EQ(kind.value(w.control_), before);
    }
}

TEST(WheelGuard, AControlClickedIntoTurnsUntilAnotherOneIsClicked) {
    InstallWheelGuard();
    for (const ControlKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        WheelWindow w(kind.make());
        ClickInto(w.control_);
        // A click into a drop-down list opens it; the operator closes it with Esc.
        if (auto* list = qobject_cast<QComboBox*>(w.control_)) {
            // hidePopup stands for the Esc that closes the list.
            list->hidePopup();
        }
        const double chosen = kind.value(w.control_);
        TurnWheel(w.control_, -1);
        EXPECT_NE(kind.value(w.control_), chosen);

        // Clicking the text box moves focus away, so the control is no longer chosen.
        ClickInto(w.box_);
        const double left = kind.value(w.control_);
        TurnWheel(w.control_, -1);
        EXPECT_EQ(kind.value(w.control_), left);
    }
}

TEST(WheelGuard, AControlReachedWithTheTabKeyTurns) {
    InstallWheelGuard();
    // The spin box starts at 60 with a step of 1, so one turn while it has focus gives 61.
    WheelWindow w(kKinds[2].make());
    ClickInto(w.box_);
    QTest::keyClick(w.box_, Qt::Key_Tab);
    ASSERT_TRUE(w.control_->hasFocus());
    TurnWheel(w.control_, 1);
    EXPECT_EQ(kKinds[2].value(w.control_), 61);
}

TEST(WheelGuard, BarsThatOnlyMoveAViewTurnWithoutAClick) {
    InstallWheelGuard();
    auto* list = new QListWidget;
    for (int i = 0; i < 200; ++i) {
        list->addItem(QString::number(i));
    }
    WheelWindow w(list);
    // The list takes the wheel itself, so the page under it stays at 0.
    TurnWheel(list->viewport(), -2);
    EXPECT_GT(list->verticalScrollBar()->value(), 0) << "a list scrolls under the wheel";
    EXPECT_EQ(w.pageScroll(), 0);

    auto* strip = new QScrollBar(Qt::Horizontal);
    strip->setRange(0, 100);
    // Without this call, the guard would treat a plain scroll bar like the scroll bar kind in
    // kKinds and pass the wheel on. The strip starts at 0, so a value above 0 shows it turned.
    LetWheelScroll(strip);
    WheelWindow v(strip);
    TurnWheel(strip, -1);
    EXPECT_GT(strip->value(), 0);
}

}  // namespace
}  // namespace pelm::test
