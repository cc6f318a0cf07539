// Going on line to a controller that has fallen silent (it answered the scan, then nothing at
// all, as when its cable is pulled): silence ends going on line as it ends any job. After the
// few silent requests that end every job, the controller is off line and shown so, and the
// operator is told that it stopped answering.

#include <gtest/gtest.h>

#include <QComboBox>

#include <vector>

#include "core/MainLoop.h"
#include "link/JobSilence.h"
#include "sim/SimFault.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "support/JobHarness.h"
#include "texts/Texts.h"
#include "ui/main/Label.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

constexpr int kOffLineText = 380;

class GoingOnLineToASilentController : public ::testing::Test {
  protected:
    ~GoingOnLineToASilentController() override {
        UserLogin = false;
        InitialConnectionDone = false;
    }
};

TEST_F(GoingOnLineToASilentController, StopsAtTheSilentLimitAndShowsItOffLine) {
    struct Case {
        const char* name;
        sim::Family family;
    };
    const std::vector<Case> cases{
        {"a Pelm", sim::Family::Pelm},
        {"a Nesk", sim::Family::Nesk},
        {"a Tarv", sim::Family::Tarv},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimInstallation installation;
        ASSERT_NE(InstrumentAt(installation, 1, c.family), nullptr);
        sim::SimController* silent = InstrumentAt(installation, 2, c.family);
        ASSERT_NE(silent, nullptr);
        SlotOneCurrentAndOnLine();
        MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
        silent->addFault(sim::Fault::silence());
        installation.engine.clearRequests();

        MainEvents(MainWindow())->InstList_Click(1);
        PassServingRequests();

        EXPECT_EQ(CurrentInstrument.Slot, 2);
        QStringList toSilent;
        for (const sim::SimRequest& r : installation.engine.requests()) {
            if (r.address == 2) {
                toSilent << r.trace();
            }
        }
        EXPECT_LE(toSilent.size(), kSilentRequestsInARow) << toSilent.join(' ').toStdString();
        EXPECT_FALSE(CurrentInstrument.Online);
        EXPECT_EQ(MainWindow().statusPanel(QStringLiteral("Online"))->text(),
                  GetText(kOffLineText).toUpper());
        int told = 0;
        for (const auto& prompt : installation.prompts.shown) {
            told += prompt.text == GetText(kControllerSilentText) ? 1 : 0;
        }
        EXPECT_EQ(told, 1);
    }
}

}  // namespace
}  // namespace pelm::test
