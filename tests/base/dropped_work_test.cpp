#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <utility>

#include "base/DroppedWork.h"
#include "state/CurrentDevice.h"
#include "support/RecordingPrompts.h"

namespace pelm {
namespace {

int messages(const test::RecordingPrompts& prompts) {
    return prompts.count(test::RecordingPrompts::Kind::Message);
}

// Going off line and back on line to the same controller is no change of controller: work
// dropped as asked for another controller is not told again. A key pressed off line is told in
// each spell off line, once.
TEST(DroppedWork, ASpellOffLineTellsItsKeysOnceAndAReconnectionIsNoChange) {
    test::RecordingPrompts prompts;
    ForgetDropsTold();
    CurrentInstrument.Slot = 1;

    TellDropped(DroppedWork::AskedForControllerLeft);
    TellDropped(DroppedWork::AskedForControllerLeft);
    EXPECT_EQ(messages(prompts), 1);

    TellDropped(DroppedWork::KeyOffLine);
    TellDropped(DroppedWork::KeyOffLine);
    EXPECT_EQ(messages(prompts), 2);

    DropOccasionSettled();  // back on line, the same controller
    TellDropped(DroppedWork::AskedForControllerLeft);
    EXPECT_EQ(messages(prompts), 2);
    TellDropped(DroppedWork::KeyOffLine);  // off line again
    TellDropped(DroppedWork::KeyOffLine);
    EXPECT_EQ(messages(prompts), 3);

    CurrentInstrument.Slot = 2;  // another controller in use
    TellDropped(DroppedWork::AskedForControllerLeft);
    EXPECT_EQ(messages(prompts), 4);
    ForgetDropsTold();
    CurrentInstrument = {};
}

// Keys let go ahead of the options are told as the beginning of a change. The options are
// closed without going on line (the program was off line before them): the same controller stays
// in use and the change never happened. A pick made later is a change of its own: the work it
// drops is told.
TEST(DroppedWork, AChangeThatNeverHappenedDoesNotSilenceALaterPick) {
    test::RecordingPrompts prompts;
    ForgetDropsTold();
    CurrentInstrument.Slot = 1;

    NewDropOccasion();
    TellDropped(DroppedWork::AskedForControllerLeft);
    EXPECT_EQ(messages(prompts), 1);

    // Options closed off line: nothing goes on line, and the change it began is over. Later
    // another controller is picked, and the switch goes on line with it.
    DropOccasionSettled();
    CurrentInstrument.Slot = 2;
    DropOccasionSettled();
    TellDropped(DroppedWork::AskedForControllerLeft);
    EXPECT_EQ(messages(prompts), 2);
    ForgetDropsTold();
    CurrentInstrument = {};
}

QStringList messageTexts(const test::RecordingPrompts& prompts) {
    QStringList out;
    for (const test::RecordingPrompts::Shown& s : prompts.shown) {
        if (s.kind == test::RecordingPrompts::Kind::Message) {
            out << s.text;
        }
    }
    return out;
}

// The names in the order a message gives them, of those asked about.
QStringList namedIn(const QString& message, const QStringList& names) {
    QList<std::pair<qsizetype, QString>> found;
    for (const QString& name : names) {
        if (const qsizetype at = message.indexOf(name); at >= 0) {
            found.push_back({at, name});
        }
    }
    std::sort(found.begin(), found.end());
    QStringList out;
    for (const auto& f : found) {
        out << f.second;
    }
    return out;
}

class DroppedOffLine : public ::testing::Test {
  protected:
    DroppedOffLine() {
        ForgetDropsTold();
        CurrentInstrument.Slot = 1;
    }
    ~DroppedOffLine() override {
        ForgetDropsTold();
        CurrentInstrument = {};
    }

    test::RecordingPrompts prompts_;
};

// Words dropped while drops are gathered (one pass) are named together in one box, as the
// gathering ends, each once; nothing is told before.
TEST_F(DroppedOffLine, WordsDroppedTogetherAreNamedInOneBox) {
    const QStringList names{QStringLiteral("Manual"), QStringLiteral("Lock"),
                            QStringLiteral("Step 3")};
    {
        const DropsGathered gathered;
        for (const QString& name : names) {
            TellWordDroppedOffLine(name);
        }
        TellWordDroppedOffLine(QStringLiteral("Manual"));
        EXPECT_EQ(messages(prompts_), 0);
    }
    const QStringList told = messageTexts(prompts_);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(namedIn(told.first(), names), names) << told.first().toStdString();
    EXPECT_EQ(told.first().count(QStringLiteral("Manual")), 1) << told.first().toStdString();
}

// A command without a name dropped with the words goes in their box; it is still told once a
// spell off line, and each word dropped later in the spell is named all the same, by itself.
TEST_F(DroppedOffLine, LaterWordsOfTheSpellAreNamedAndTheCommandsToldOnce) {
    {
        const DropsGathered gathered;
        TellDropped(DroppedWork::CommandOffLine);
        TellWordDroppedOffLine(QStringLiteral("Manual"));
    }
    ASSERT_EQ(messages(prompts_), 1);
    EXPECT_TRUE(messageTexts(prompts_).first().contains(QStringLiteral("Manual")));

    {
        const DropsGathered gathered;
        TellDropped(DroppedWork::CommandOffLine);
    }
    EXPECT_EQ(messages(prompts_), 1) << "a command without a name told twice in a spell";

    {
        const DropsGathered gathered;
        TellDropped(DroppedWork::CommandOffLine);
        TellWordDroppedOffLine(QStringLiteral("Lock"));
    }
    ASSERT_EQ(messages(prompts_), 2);
    EXPECT_TRUE(messageTexts(prompts_).last().contains(QStringLiteral("Lock")));
    EXPECT_FALSE(messageTexts(prompts_).last().contains(QStringLiteral("Manual")));

    // Outside a gathering (a word dropped as it is chosen) it is told at once.
    TellWordDroppedOffLine(QStringLiteral("Unlock"));
    ASSERT_EQ(messages(prompts_), 3);
    EXPECT_TRUE(messageTexts(prompts_).last().contains(QStringLiteral("Unlock")));
}

// A word dropped while the box that names dropped words is open (the operator chose it meanwhile)
// is neither lost nor told inside that box's showing: it is named in the next box.
TEST_F(DroppedOffLine, AWordDroppedWhileTheBoxIsOpenIsNamedInTheNext) {
    int dropsWhileOpen = 0;
    prompts_.whileMessageShows = [&dropsWhileOpen] {
        if (dropsWhileOpen++ == 0) {
            TellWordDroppedOffLine(QStringLiteral("Lock"));
            TellWordDroppedOffLine(QStringLiteral("Unlock"));
        }
    };
    TellWordDroppedOffLine(QStringLiteral("Manual"));
    const QStringList told = messageTexts(prompts_);
    ASSERT_EQ(told.size(), 2) << told.join('|').toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("Manual")));
    EXPECT_FALSE(told[0].contains(QStringLiteral("Lock")));
    const QStringList later{QStringLiteral("Lock"), QStringLiteral("Unlock")};
    EXPECT_EQ(namedIn(told[1], later), later) << told[1].toStdString();
}

}  // namespace
}  // namespace pelm
