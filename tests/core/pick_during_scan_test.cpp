// The automatic connection (at start, and again after the options window's OK) scans the
// installation with the scan window and fills the instrument list as it goes; the main window
// stays usable in its waits. A controller the operator picks in the list meanwhile is the one
// made current once the connection is over: the list's rebuild is not the operator's choice and
// does not take the pick back.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTimer>

#include "core/MainLoop.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/LoopTimes.h"
#include "support/JobHarness.h"

namespace pelm::test {
namespace {

class PickDuringTheScan : public ::testing::Test {
  protected:
    ~PickDuringTheScan() override {
        UserLogin = false;
        InitialConnectionDone = false;
    }
};

TEST_F(PickDuringTheScan, TheControllerPickedBecomesCurrent) {
    SimInstallation installation;
    ASSERT_NE(InstrumentAt(installation, 1, sim::Family::Tarv), nullptr);
    ASSERT_NE(InstrumentAt(installation, 2, sim::Family::Tarv), nullptr);
    SlotOneCurrentAndOnLine();
    CurrentInstrument.Online = false;
    InitialConnectionDone = false;
    QComboBox* list = MainWindow().InstList();
    installation.engine.clearRequests();

    // Inside the wait for the first reply of slot 2, once its name is in the list.
    bool picked = false;
    const QMetaObject::Connection hook =
        QObject::connect(&installation.engine, &sim::SimEngine::requestHandled,
                         &installation.engine, [&](const sim::SimRequest& r) {
                             if (picked || r.address != 2) {
                                 return;
                             }
                             picked = true;
                             QTimer::singleShot(0, [list] { list->setCurrentIndex(1); });
                         });
    LoopTimes = {};
    EXPECT_TRUE(MainLoopPass());
    QObject::disconnect(hook);
    ASSERT_TRUE(picked) << "the scan asked nothing of slot 2";
    for (int pass = 0; pass < 3; ++pass) {
        PassServingRequests();
    }
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_EQ(list->currentIndex(), CurrentInstrument.Slot - 1);
    EXPECT_TRUE(CurrentInstrument.Online);
}

}  // namespace
}  // namespace pelm::test
