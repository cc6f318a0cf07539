// Probes: the same word chosen twice with another word or a step between is two words, each
// served in its place; only a second choice right after the first (a double click) is one.

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QStringList>

#include "core/MainLoop.h"
#include "devices/main/CommandsFixture.h"
#include "devices/main/PelmCommands.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "support/JobHarness.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

class SameWordAgain : public CommandsFixture {
  protected:
    void SetUp() override {
        CommandsFixture::SetUp();
        CurrentInstrument.StepCount = 12;
        UserLogin = true;
        static_cast<void>(MainWindow());
        ClearRecords();
    }
};

// Autoset from the toolbar, step 1 switched in, Autoset again, all before the pass: the second
// Autoset was asked after the step and is written after it.
TEST_F(SameWordAgain, AToolbarWordChosenAgainAfterAStepIsWrittenAgainAfterIt) {
    MainWindow().toolbarButton(QStringLiteral("Autoset"))->trigger();
    MainWindow().setStepSwitchable(0, true);
    MainWindow().cmdStepIn(0)->click();
    MainWindow().toolbarButton(QStringLiteral("Autoset"))->trigger();
    for (int pass = 0; pass < 4; ++pass) {
        ASSERT_TRUE(MainLoopPass());
    }
    EXPECT_EQ(Writes(), (QStringList{"1:3009=0", "1:3005=0", "1:3009=0"}));
}

// Held: Autoset chosen twice in a row is one word.
TEST_F(SameWordAgain, AToolbarWordChosenTwiceInARowIsOne) {
    MainWindow().toolbarButton(QStringLiteral("Autoset"))->trigger();
    MainWindow().toolbarButton(QStringLiteral("Autoset"))->trigger();
    for (int pass = 0; pass < 3; ++pass) {
        ASSERT_TRUE(MainLoopPass());
    }
    EXPECT_EQ(Writes(), (QStringList{"1:3009=0"}));
}

// The main window's timer asks its refresh reads on its own: they are no word of the operator's.
void MainWindowTimerPolls() {
    for (int tick = 0; tick < 6; ++tick) {
        MainEvents(MainWindow())->Timer1_Timer();
    }
}

// Autoset chosen twice with only the main window's timer poll between: still a double click,
// one word.
TEST_F(SameWordAgain, AToolbarWordChosenTwiceWithATimerPollBetweenIsOne) {
    MainWindow().toolbarButton(QStringLiteral("Autoset"))->trigger();
    MainWindowTimerPolls();
    MainWindow().toolbarButton(QStringLiteral("Autoset"))->trigger();
    for (int pass = 0; pass < 3; ++pass) {
        ASSERT_TRUE(MainLoopPass());
    }
    QStringList autosets;
    for (const QString& write : Writes()) {
        if (write == QLatin1String("1:3009=0")) {
            autosets << write;
        }
    }
    EXPECT_EQ(autosets, (QStringList{"1:3009=0"}));
}

constexpr int kTarvCommandTwelve = 11;  // its menu item
constexpr int kMenuCommandRegister = 0x2FF0;

class SameNumberedCommandAgain : public ::testing::Test {
  protected:
    ~SameNumberedCommandAgain() override {
        UserLogin = false;
        InitialConnectionDone = false;
    }

    // What the Tarv received: "step" for a step switched, "command" for each numbered command
    // (its first write).
    static QStringList Order(const SimInstallation& installation) {
        QStringList order;
        bool inCommand = false;
        for (const sim::SimRequest& r : installation.engine.requests()) {
            if (r.function != 6) {
                continue;
            }
            if (r.reg == PelmRegister::StepIn || r.reg == PelmRegister::StepInTest) {
                order << QStringLiteral("step");
                inCommand = false;
            } else if (r.reg == kMenuCommandRegister && !inCommand) {
                order << QStringLiteral("command");
                inCommand = true;
            }
        }
        return order;
    }
};

// Inside one wait of a pass the operator chooses command 12, switches step 1 in, and chooses
// command 12 again: three words, in that order. The second command is no double click of the
// first: a step was chosen between them.
TEST_F(SameNumberedCommandAgain, ChosenAgainAfterAStepItIsSentAgainAfterIt) {
    SimInstallation installation;
    TarvOnLineAtSlotOne(installation, 4);
    installation.engine.controller(1)->setManual();
    installation.prompts.defaultAnswer = PromptAnswer::Yes;
    frmMainEvents* events = MainEvents(MainWindow());
    ASSERT_NE(events, nullptr);
    PassServingRequests();
    installation.engine.clearRequests();

    const bool inside = PassWithTheOperator(installation, [events] {
        events->mnuComandiList_Click(kTarvCommandTwelve);
        MainWindow().setStepSwitchable(0, true);
        MainWindow().cmdStepIn(0)->click();
        events->mnuComandiList_Click(kTarvCommandTwelve);
    });
    ASSERT_TRUE(inside);
    for (int pass = 0; pass < 4; ++pass) {
        PassServingRequests();
    }
    EXPECT_EQ(Order(installation).join(QLatin1Char(' ')).toStdString(), "command step command");
}

// Held: chosen twice in a row inside one wait, it is one command.
TEST_F(SameNumberedCommandAgain, ChosenTwiceInARowItIsSentOnce) {
    SimInstallation installation;
    TarvOnLineAtSlotOne(installation, 4);
    installation.engine.controller(1)->setManual();
    installation.prompts.defaultAnswer = PromptAnswer::Yes;
    frmMainEvents* events = MainEvents(MainWindow());
    ASSERT_NE(events, nullptr);
    PassServingRequests();
    installation.engine.clearRequests();

    const bool inside = PassWithTheOperator(installation, [events] {
        events->mnuComandiList_Click(kTarvCommandTwelve);
        events->mnuComandiList_Click(kTarvCommandTwelve);
    });
    ASSERT_TRUE(inside);
    for (int pass = 0; pass < 3; ++pass) {
        PassServingRequests();
    }
    EXPECT_EQ(Order(installation).join(QLatin1Char(' ')).toStdString(), "command");
}

// Chosen twice inside one wait with the main window's timer poll between: one command.
TEST_F(SameNumberedCommandAgain, ChosenTwiceWithATimerPollBetweenItIsSentOnce) {
    SimInstallation installation;
    TarvOnLineAtSlotOne(installation, 4);
    installation.engine.controller(1)->setManual();
    installation.prompts.defaultAnswer = PromptAnswer::Yes;
    frmMainEvents* events = MainEvents(MainWindow());
    ASSERT_NE(events, nullptr);
    PassServingRequests();
    installation.engine.clearRequests();

    const bool inside = PassWithTheOperator(installation, [events] {
        events->mnuComandiList_Click(kTarvCommandTwelve);
        MainWindowTimerPolls();
        events->mnuComandiList_Click(kTarvCommandTwelve);
    });
    ASSERT_TRUE(inside);
    for (int pass = 0; pass < 3; ++pass) {
        PassServingRequests();
    }
    EXPECT_EQ(Order(installation).join(QLatin1Char(' ')).toStdString(), "command");
}

}  // namespace
}  // namespace pelm::test
