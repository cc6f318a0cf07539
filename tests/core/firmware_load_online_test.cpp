// Another controller answers at the current slot than the one the program went on line to: after
// the firmware loader chosen from the toolbar (the same controller with new firmware), or at the
// slow rescan (a controller of another family put in its place). Either way it is identified
// again and the instrument begins afresh, so that its revisions, family and figures (and the
// structure and options chosen by them) are the new one's, not the old one's.

#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>

#include "base/Clock.h"
#include "base/OpenWindows.h"
#include "core/GoOnline.h"
#include "core/InstrumentScan.h"
#include "core/MainLoop.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"
#include "state/LoopTimes.h"
#include "state/PendingRequests.h"
#include "support/ControllerSpecs.h"
#include "support/JobHarness.h"

namespace pelm::test {
namespace {

class FirmwareLoadThenOnLine : public ::testing::Test {
  protected:
    ~FirmwareLoadThenOnLine() override {
        SetFormFactory(QStringLiteral("IAP_Download"), {});
        UserLogin = false;
        InitialConnectionDone = false;
    }
};

TEST_F(FirmwareLoadThenOnLine, TheControllerIsIdentifiedAgain) {
    constexpr int kOldRevision = 4;
    constexpr int kNewRevision = 8;
    SimInstallation installation;
    ASSERT_NE(installation.add(1, spec(sim::Family::Pelm, 2, kOldRevision)), nullptr);
    ScanDevice(false);
    SlotOneCurrentAndOnLine();
    GoOnline();
    ASSERT_TRUE(CurrentInstrument.Online);
    ASSERT_EQ(CurrentInstrument.SwRevision, kOldRevision);

    // The loader writes the new firmware: the controller answers as the new one from then on.
    SetFormFactory(QStringLiteral("IAP_Download"), [&installation] {
        auto* loader = new QDialog;
        loader->setObjectName(QStringLiteral("IAP_Download"));
        loader->setAttribute(Qt::WA_DeleteOnClose);
        QTimer::singleShot(0, loader, [&installation, loader] {
            installation.engine.remove(1);
            static_cast<void>(installation.add(1, spec(sim::Family::Pelm, 2, kNewRevision)));
            loader->close();
        });
        return loader;
    });
    PendingRequests.ToolbarCommand = QStringLiteral("UpdateFw");
    PassServingRequests();

    EXPECT_TRUE(CurrentInstrument.Online);
    EXPECT_EQ(InstrumentTable[1].SwRevision, kNewRevision);
    EXPECT_EQ(CurrentInstrument.SwRevision, kNewRevision);
}

// The slow rescan finds a Tarv where the Pelm it went on line to was: the program goes on line to
// the Tarv afresh (its revisions taken, its family's records begun), not on with the Pelm's.
TEST_F(FirmwareLoadThenOnLine, ARescanFindingAnotherFamilyBeginsTheInstrumentAfresh) {
    SimInstallation installation;
    ASSERT_NE(installation.add(1, spec(sim::Family::Pelm, 2, 4)), nullptr);
    ScanDevice(false);
    SlotOneCurrentAndOnLine();
    GoOnline();
    ASSERT_TRUE(CurrentInstrument.Online);
    installation.engine.remove(1);
    ASSERT_NE(installation.add(1, spec(sim::Family::Tarv, 0)), nullptr);

    const int64_t now = clock().monotonicMs();
    LoopTimes.TicksStarted = true;
    for (int64_t* last :
         {&LoopTimes.Last250ms, &LoopTimes.Last500ms, &LoopTimes.Last1s, &LoopTimes.Last5s}) {
        *last = now;
    }
    for (int64_t* last : {&LoopTimes.Last10s, &LoopTimes.Last60s}) {
        *last = now - 60000;
    }
    EXPECT_TRUE(MainLoopPass());

    ASSERT_EQ(InstrumentTable[1].DeviceType, 3);
    EXPECT_TRUE(CurrentInstrument.Online);
    EXPECT_EQ(CurrentInstrument.SwRevision, InstrumentTable[1].SwRevision);
    EXPECT_EQ(CurrentInstrument.HwRevision, InstrumentTable[1].HwRevision);
}

}  // namespace
}  // namespace pelm::test
