// A session's end closes the wait for the operator it comes inside of, as the way out closes
// every window: a message box gives its escape answer, a modal window gets its own close.

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "base/AsksAtClose.h"
#include "base/NestedWait.h"
#include "base/OperatorWaits.h"
#include "base/Pause.h"
#include "base/Prompts.h"

namespace pelm {
namespace {

// Closes the wait under way once the event loop of that wait runs, as a session's end does from
// its signal; the outcome is kept for the test.
void closeFromInsideTheWait(std::optional<bool>& closed) {
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [&closed] { closed = CloseInnermostOperatorWait(); });
}

struct BoxCase {
    const char* name;
    std::function<int()> ask;  // the answer as a number
    int escapeAnswer;
};

// Each box of the prompts ends with its escape answer: a message with its OK, a Yes/No question
// with No, a Yes/No/Cancel question and an OK/Cancel message with Cancel.
TEST(OperatorWaits, AMessageBoxIsClosedWithItsEscapeAnswer) {
    const BoxCase cases[] = {
        {"message",
         [] {
             prompts().message(QStringLiteral("No controller found"), QStringLiteral("pelm"));
             return 0;
         },
         0},
        {"question",
         [] { return prompts().question(QStringLiteral("Send?"), QStringLiteral("pelm")) ? 1 : 0; },
         0},
        {"questionWithCancel",
         [] {
             return static_cast<int>(
                 prompts().questionWithCancel(QStringLiteral("Keep?"), QStringLiteral("pelm")));
         },
         static_cast<int>(PromptAnswer::Cancel)},
        {"okCancel",
         [] {
             return prompts().okCancel(QStringLiteral("Go on?"), QStringLiteral("pelm"),
                                       PromptIcon::Warning)
                        ? 1
                        : 0;
         },
         0},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<bool> closed;
        closeFromInsideTheWait(closed);
        EXPECT_EQ(c.ask(), c.escapeAnswer);
        EXPECT_EQ(closed, std::optional<bool>(true));
    }
}

// A modal window that keeps itself open at its close (its unsent edits kept) is closed once: a
// second close would ask its question again of nobody. It stays for the operator.
class KeepsItsEdits final : public QDialog {
  public:
    int closes = 0;

  protected:
    void closeEvent(QCloseEvent* event) override {
        ++closes;
        event->ignore();
    }
};

TEST(OperatorWaits, AWindowThatKeepsItselfOpenIsClosedOnce) {
    KeepsItsEdits window;
    std::optional<bool> first;
    std::optional<bool> second;
    QTimer::singleShot(0, &window, [&] {
        first = CloseInnermostOperatorWait();
        second = CloseInnermostOperatorWait();
        window.done(QDialog::Accepted);
    });
    const NestedWait wait(WaitKind::User);
    EXPECT_EQ(window.exec(), QDialog::Accepted);
    EXPECT_EQ(first, std::optional<bool>(true));
    EXPECT_EQ(second, std::optional<bool>(false));
    EXPECT_EQ(window.closes, 1);
}

// Work under way inside the operator's wait (a pause of a job the operator started there) is not
// a wait for him: nothing is closed under it; it ends on its own once asked to.
TEST(OperatorWaits, NothingIsClosedUnderWorkInsideTheWait) {
    QDialog window;
    std::optional<bool> closedInsideWork;
    QTimer::singleShot(0, &window, [&] {
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [&] { closedInsideWork = CloseInnermostOperatorWait(); });
        Pausa(0.05);
        window.done(QDialog::Accepted);
    });
    const NestedWait wait(WaitKind::User);
    EXPECT_EQ(window.exec(), QDialog::Accepted);
    EXPECT_EQ(closedInsideWork, std::optional<bool>(false));
}

// A modal window with an edit of the operator's whose own close asks (as the modem-parameter
// windows do): its question would wait for nobody, and its box closed with the escape answer
// keeps the edit, and the window open for ever.
class HoldsAnEdit final : public QDialog, public AsksAtClose {
  public:
    int questions = 0;

  protected:
    [[nodiscard]] bool WouldAskAtClose() const override { return true; }
    [[nodiscard]] bool AskAtClose() override {
        ++questions;
        return false;
    }
    void closeEvent(QCloseEvent* event) override {
        if (!LetGoAtOwnClose()) {
            event->ignore();
            return;
        }
        QDialog::closeEvent(event);
    }
};

// Where nobody will answer any more, the window with an edit is let go without its question (the
// debug log names it) and closes: the edit goes as it goes when the session insists, by one road.
// In a process of its own: nobody answers from then on.
TEST(OperatorWaits, WhereNobodyAnswersAWindowWithAnEditClosesWithoutItsQuestion) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            NobodyAnswersFromNowOn();
            HoldsAnEdit window;
            std::optional<bool> closed;
            QTimer::singleShot(0, &window, [&] {
                closed = CloseInnermostOperatorWait();
                if (window.isVisible()) {
                    window.done(QDialog::Accepted);
                }
            });
            {
                const NestedWait wait(WaitKind::User);
                static_cast<void>(window.exec());
            }
            std::_Exit(closed == std::optional<bool>(true) && window.questions == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

// With no wait for the operator under way, nothing is closed.
TEST(OperatorWaits, NothingIsClosedOutsideAWait) {
    EXPECT_FALSE(CloseInnermostOperatorWait());
}

}  // namespace
}  // namespace pelm
