// A window being destroyed runs none of its own handlers. The alarm properties window opened as
// the operator opens it, a delay typed with the focus left in its box, then the window goes: by
// its close box, by Esc, or built afresh by its own word. As the window is destroyed the box
// loses the focus; its "editing finished" handler must not reach into the window whose own part
// is already gone (the sanitizers stop the test there).

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <functional>

#include "setup/pages/OperatorsPelms.h"

namespace pelm::test {
namespace {

void DeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(WindowDestroyedQuietly, ABoxLeftWithTheFocusRunsNoHandlerOfTheWindowGone) {
    struct Case {
        const char* name;
        std::function<void(OperatorsPelms&, frmAlarmProp*)> away;
    };
    const Case cases[] = {
        {"its close box", [](OperatorsPelms&, frmAlarmProp* window) { window->close(); }},
        {"Esc",
         [](OperatorsPelms&, frmAlarmProp* window) { QTest::keyClick(window, Qt::Key_Escape); }},
        {"its word again, which builds it afresh",
         [](OperatorsPelms& pelms, frmAlarmProp*) { pelms.Word("AlarmProp"); }},
        {"deleted while shown", [](OperatorsPelms&, frmAlarmProp* window) { delete window; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OperatorsPelms pelms;
        pelms.installation.prompts.defaultAnswer = PromptAnswer::Yes;
        pelms.Word("AlarmProp");
        const QPointer<frmAlarmProp> window = FindAlarmForm();
        ASSERT_FALSE(window.isNull());
        ASSERT_TRUE(window->isVisible());
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QLineEdit* delay = window->row(1)->txtAlaDelay;
        delay->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(delay->hasFocus());
        delay->selectAll();
        QTest::keyClicks(delay, QStringLiteral("45"));

        c.away(pelms, window);
        DeferredDeletes();
        pelms.Pass();
        EXPECT_TRUE(window.isNull() || !window->isVisible());
    }
}

}  // namespace
}  // namespace pelm::test
