// Probes: a word the operator chooses after picking another controller in the list is meant for
// the controller picked in the form of the family it was chosen for: it reaches that controller
// once the pick has made it current, or, of another family there, is named as not done.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QStringList>

#include "core/MainLoop.h"
#include "devices/main/PelmCommands.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"
#include "support/JobHarness.h"
#include "texts/Texts.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

class WordAfterPickOfAnotherFamily : public ::testing::Test {
  protected:
    ~WordAfterPickOfAnotherFamily() override {
        UserLogin = false;
        InitialConnectionDone = false;
    }
};

// The mode writes that reached the controller at the slot, as "slot:value".
QStringList ModeWrites(const SimInstallation& installation) {
    QStringList out;
    for (const sim::SimRequest& r : installation.engine.requests()) {
        if (r.function == 6 && r.reg == PelmRegister::Mode) {
            out << QStringLiteral("%1:%2").arg(r.address).arg(r.count);
        }
    }
    return out;
}

// A Tarv current at slot 1, a second controller at slot 2. Inside the first wait of a pass the
// operator picks slot 2 and chooses Manual from the Mode menu. The word is asked for the slot
// picked with the family of the menu it was chosen from, the Tarv's (ControllerAskedFor). A Tarv
// there gets it once the pick has made it current. A Nesk there is another form of the word: it
// is written to neither controller, and the one box names Manual as not done, so that the
// operator chooses it again from the Nesk's menu.
void ManualAfterPickReaches(sim::Family second, bool expectWritten) {
    SimInstallation installation;
    TarvOnLineAtSlotOne(installation, 4);
    ASSERT_NE(InstrumentAt(installation, 2, second), nullptr);
    MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
    installation.prompts.defaultAnswer = PromptAnswer::Yes;
    frmMainEvents* events = MainEvents(MainWindow());
    ASSERT_NE(events, nullptr);
    PassServingRequests();
    installation.engine.clearRequests();
    installation.prompts.shown.clear();

    const bool inside = PassWithTheOperator(installation, [events] {
        events->InstList_Click(1);
        MainWindow().menuItem(QStringLiteral("mnuModeMan"))->trigger();
    });
    ASSERT_TRUE(inside);
    for (int pass = 0; pass < 4; ++pass) {
        PassServingRequests();
    }
    ASSERT_EQ(CurrentInstrument.Slot, 2);
    QStringList shown;
    for (const RecordingPrompts::Shown& s : installation.prompts.shown) {
        shown << s.text;
    }
    if (expectWritten) {
        EXPECT_EQ(ModeWrites(installation), QStringList{QStringLiteral("2:1")})
            << "shown: " << shown.join(QStringLiteral(" | ")).toStdString();
        return;
    }
    EXPECT_EQ(ModeWrites(installation), QStringList{});
    EXPECT_EQ(shown, QStringList{GetText(9045).arg(GetText(2015).remove(QLatin1Char('&')))});
}

TEST_F(WordAfterPickOfAnotherFamily, ManualChosenAfterPickingANeskIsNamedAsNotDone) {
    ManualAfterPickReaches(sim::Family::Nesk, false);
}

// Held: the same road with a Tarv at slot 2.
TEST_F(WordAfterPickOfAnotherFamily, ManualChosenAfterPickingATarvReachesIt) {
    ManualAfterPickReaches(sim::Family::Tarv, true);
}

}  // namespace
}  // namespace pelm::test
