// Probes: what the operator asks after a pick that waits for the job under way goes to the
// controller picked, in the order asked.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include "core/MainLoop.h"
#include "devices/main/PelmCommands.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "support/JobHarness.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

constexpr int kTarvCommandTwelve = 11;  // its menu item
constexpr int kMenuCommandRegister = 0x2FF0;

class WordsAfterAPick : public ::testing::Test {
  protected:
    ~WordsAfterAPick() override {
        UserLogin = false;
        InitialConnectionDone = false;
    }
};

// Two Tarvs; inside the first wait of a pass the operator picks slot 2, chooses Manual from the
// Mode menu and then command 12, in that order. Both go to slot 2, Manual first: the command must
// not overtake the mode as the pick runs at the pass's end.
TEST_F(WordsAfterAPick, AModeThenACommandReachThePickedControllerInThatOrder) {
    SimInstallation installation;
    TarvOnLineAtSlotOne(installation, 4);
    ASSERT_NE(InstrumentAt(installation, 2, sim::Family::Tarv), nullptr);
    InstrumentTable[2].SwRevision = 4;
    MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
    installation.prompts.defaultAnswer = PromptAnswer::Yes;
    frmMainEvents* events = MainEvents(MainWindow());
    ASSERT_NE(events, nullptr);
    PassServingRequests();
    installation.engine.clearRequests();

    const bool inside = PassWithTheOperator(installation, [events] {
        events->InstList_Click(1);
        MainWindow().menuItem(QStringLiteral("mnuModeMan"))->trigger();
        events->mnuComandiList_Click(kTarvCommandTwelve);
    });
    ASSERT_TRUE(inside);
    for (int pass = 0; pass < 4; ++pass) {
        PassServingRequests();
    }
    ASSERT_EQ(CurrentInstrument.Slot, 2);
    QStringList order;
    for (const sim::SimRequest& r : installation.engine.requests()) {
        if (r.function != 6) {
            continue;
        }
        const QString at = QStringLiteral("@%1").arg(r.address);
        if (r.reg == PelmRegister::Mode) {
            order << QStringLiteral("mode") + at;
        } else if (r.reg == kMenuCommandRegister &&
                   !order.contains(QStringLiteral("command") + at)) {
            order << QStringLiteral("command") + at;
        }
    }
    EXPECT_EQ(order.join(QLatin1Char(' ')).toStdString(), "mode@2 command@2");
}

}  // namespace
}  // namespace pelm::test
