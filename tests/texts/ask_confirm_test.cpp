/*
 * Checks how AskConfirm builds its prompt from a small database of tagged texts. The prompt is a
 * question, its title is text 501, and its text is the caller's words, then ": " and text 500.
 * With the second argument true, the call returns false and shows the words unchanged.
 */
#include <gtest/gtest.h>

#include "support/RecordingPrompts.h"
#include "support/TempDir.h"
#include "support/TextDatabase.h"
#include "texts/AskConfirm.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

TEST(AskConfirm, TitleAndQuestionFromTheTexts) {
    test::TempDir dir;
    const QString db = dir.file(QStringLiteral("translations.db"));
    ASSERT_TRUE(test::writeTextDatabase(db, {test::taggedRow(500, QStringLiteral("continue?")),
                                             test::taggedRow(501, QStringLiteral("Confirm"))}));
    ASSERT_TRUE(OpenTextDatabase(db));
    SetLanguage(QStringLiteral("ENG"));

    test::RecordingPrompts rec;
    // The recorded answer is Yes, yet the second call below is expected to return false.
    rec.answer(PromptAnswer::Yes);
    EXPECT_TRUE(AskConfirm(QStringLiteral("Reset the counters"), false));
    EXPECT_FALSE(AskConfirm(QStringLiteral("Reboot?"), true));  // the default answer is No
    CloseTextDatabase();

    ASSERT_EQ(rec.shown.size(), 2U);
    EXPECT_EQ(rec.shown[0].kind, test::RecordingPrompts::Kind::Question);
    EXPECT_EQ(rec.shown[0].text, QStringLiteral("Reset the counters: ENG continue?"));
    EXPECT_EQ(rec.shown[0].title, QStringLiteral("ENG Confirm"));
    EXPECT_EQ(rec.shown[1].text, QStringLiteral("Reboot?"));
}

}  // namespace
}  // namespace pelm
