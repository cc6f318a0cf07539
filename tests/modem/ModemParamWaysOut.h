#pragma once

// The ways out of the modem-parameter windows (the Pelm image window and the Tarv pages
// window), and the check that none of them loses an edit not sent without the question the setup
// windows ask: one table serves both windows' tests.

#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTest>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/Prompts.h"
#include "support/RecordingPrompts.h"
#include "texts/Texts.h"

namespace pelm::test {

template <typename Window>
using WindowStep = std::pair<const char*, std::function<void(Window&)>>;

// Esc, the close box and Exit: every way out of the window, by its one closing path.
template <typename Window>
[[nodiscard]] std::vector<WindowStep<Window>> ModemParamWaysOut() {
    return {
        {"close box", [](Window& w) { w.close(); }},
        {"Esc", [](Window& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"Exit", [](Window& w) { w.template findChild<QPushButton*>("ExitButton")->click(); }},
    };
}

// What the edit-loss check needs of one window's test.
template <typename Window>
struct EditNotSent {
    QPointer<Window>& window;
    std::function<void()> openAndRead;        // a new window, read from its controller
    std::function<bool()> readKnown;          // the window still holds what it read
    std::vector<WindowStep<Window>> edits;    // edits of a box and of a call flag
    std::function<void(Window&)> sendAnEdit;  // an edit the controller took
};

// An edit not sent goes by no way out without question 102: No keeps the window with the edit,
// Yes lets it go. After a write the controller took, nothing is left to ask about.
template <typename Window>
void ExpectEveryWayOutAsksBeforeAnEditNotSentIsLost(const EditNotSent<Window>& c,
                                                    RecordingPrompts& prompts) {
    const QString dropEdits = GetText(102) + QStringLiteral(": ") + GetText(500);
    for (const auto& [way, leave] : ModemParamWaysOut<Window>()) {
        for (const auto& [what, edit] : c.edits) {
            SCOPED_TRACE(std::string(way) + " " + what);
            c.openAndRead();
            prompts.shown.clear();
            edit(*c.window);
            prompts.answer(PromptAnswer::No);
            leave(*c.window);
            ASSERT_EQ(prompts.count(RecordingPrompts::Kind::Question), 1);
            EXPECT_EQ(prompts.shown.back().text, dropEdits);
            ASSERT_NE(c.window, nullptr);
            EXPECT_TRUE(c.window->isVisible());
            EXPECT_TRUE(c.readKnown());
            prompts.answer(PromptAnswer::Yes);
            leave(*c.window);
            EXPECT_TRUE(c.window == nullptr || !c.window->isVisible());
        }
        SCOPED_TRACE(std::string(way) + " after a write");
        c.openAndRead();
        prompts.shown.clear();
        c.sendAnEdit(*c.window);
        leave(*c.window);
        EXPECT_EQ(prompts.count(RecordingPrompts::Kind::Question), 0);
        EXPECT_TRUE(c.window == nullptr || !c.window->isVisible());
    }
}

}  // namespace pelm::test
