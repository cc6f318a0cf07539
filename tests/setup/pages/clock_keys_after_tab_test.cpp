// The operator of the clock window moves into a field with Tab and types a new value. The
// window's refresh reads the controller's clock every 800 ms as a job of the window, and the
// window is frozen (disabled as a whole) while that read waits and runs: the field that had the
// focus loses it, and nothing gives it back when the window thaws. The keys typed after the
// next refresh then reach no field at all: the operator's time is silently lost and the
// refresh goes on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "setup/pages/OperatorsPelms.h"

namespace pelm::test {
namespace {

TEST(ClockKeysAfterTab, KeysTypedAfterTabAndARefreshReachTheField) {
    OperatorsPelms pelms;
    pelms.Word("Rtc Setup");  // the window shows, its load asks for the first read
    const QPointer<frmClock> window = FindClockForm();
    ASSERT_FALSE(window.isNull());
    ASSERT_TRUE(window->isVisible());
    window->activateWindow();
    QApplication::setActiveWindow(window);
    window->Form_Activate();  // logged in: the focus goes to Auto set
    pelms.Pass();             // the first read is served
    ASSERT_TRUE(window->isEnabled());

    // Tab, from the keyboard as the operator presses it: into the first field of the row.
    window->AutoButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Tab);
    QWidget* field = QApplication::focusWidget();
    ASSERT_NE(qobject_cast<QLineEdit*>(field), nullptr) << "Tab moved into no field";

    // The operator reads the row before typing: the window's timer asks for a read, and the
    // main loop's next pass serves it.
    window->Timer1_Timer();
    pelms.Pass();
    ASSERT_TRUE(window->isEnabled());

    // The keys go where the keyboard sends them.
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(static_cast<QWidget*>(nullptr), QStringLiteral("15"));
    EXPECT_EQ(QApplication::focusWidget(), field) << "the field lost the focus to the refresh";
    EXPECT_EQ(qobject_cast<QLineEdit*>(field)->text(), QStringLiteral("15"));
    EXPECT_FALSE(window->Refreshing()) << "typing stops the refresh";
}

}  // namespace
}  // namespace pelm::test
