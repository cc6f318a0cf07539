// Setup-file jobs that wait behind another one while the operator picks another controller: the
// work asked for the controller current then (a parameter file's load, a page's write) never goes
// to the controller picked.

#include <QComboBox>
#include <QSignalBlocker>
#include <QTimer>

#include <vector>

#include "base/ParFileLoads.h"
#include "base/WindowRequests.h"
#include "core/MainLoop.h"
#include "devices/main/CommandsFixture.h"
#include "link/ModBusQuery.h"
#include "state/InstrumentTable.h"
#include "state/SetupJobs.h"
#include "texts/Texts.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

class SetupJobAfterPick : public test::CommandsFixture {
  protected:
    void SetUp() override {
        CommandsFixture::SetUp();
        InstrumentTable[2].DeviceType = 1;
        InstrumentTable[2].ModelCode = 2;
        InstrumentTable[2].SlotEnable = 1;
        MainWindow().InstList()->addItem(QStringLiteral("Bank A"));
        MainWindow().InstList()->addItem(QStringLiteral("Bank B"));
        // The page read that goes first waits for the controller, and the operator picks the
        // second controller in the list inside that wait.
        rec_.ops.RxSetup = [](bool) {
            QTimer::singleShot(0, [] { MainWindow().InstList()->setCurrentIndex(1); });
            static_cast<void>(pelm::ModBusQuery(kPelm, 3, 0x2000, 1));
        };
    }
};

TEST_F(SetupJobAfterPick, ALoadAskedForTheFirstControllerIsNotWrittenIntoTheOnePicked) {
    std::vector<int16_t> loadedInto;
    rec_.ops.LoadParFile = [&loadedInto](const QString&, bool) {
        loadedInto.push_back(CurrentInstrument.Slot);
        return true;
    };
    PostFor(nullptr, SetupJobs.ReadPage, true);
    PostParFileLoad(QStringLiteral("first.par"), CurrentControllerAsked());
    for (int pass = 0; pass < 4; ++pass) {
        ASSERT_TRUE(MainLoopPass());
    }
    ASSERT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_EQ(loadedInto, std::vector<int16_t>{});
}

TEST_F(SetupJobAfterPick, APageWriteAskedForTheFirstControllerIsNotSentToTheOnePicked) {
    std::vector<int16_t> writtenTo;
    rec_.ops.TxSetup = [&writtenTo] { writtenTo.push_back(CurrentInstrument.Slot); };
    PostFor(nullptr, SetupJobs.ReadPage, true);
    PostFor(nullptr, SetupJobs.WritePage, true);
    for (int pass = 0; pass < 4; ++pass) {
        ASSERT_TRUE(MainLoopPass());
    }
    ASSERT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_EQ(writtenTo, std::vector<int16_t>{});
}

// The same load, with a Tarv picked inside the read's wait: while the Tarv is current no setup job
// is served, so the load asked for the first controller waits. When the operator later picks the
// first controller again, that old load must not be written into it.
TEST_F(SetupJobAfterPick, ALoadAskedBeforeATarvWasPickedIsNotWrittenWhenTheFirstComesBack) {
    InstrumentTable[2].DeviceType = 3;
    InstrumentTable[2].ModelCode = 10;
    std::vector<int16_t> loadedInto;
    rec_.ops.LoadParFile = [&loadedInto](const QString&, bool) {
        loadedInto.push_back(CurrentInstrument.Slot);
        return true;
    };
    PostFor(nullptr, SetupJobs.ReadPage, true);
    PostParFileLoad(QStringLiteral("first.par"), CurrentControllerAsked());
    for (int pass = 0; pass < 4; ++pass) {
        ASSERT_TRUE(MainLoopPass());
    }
    ASSERT_EQ(CurrentInstrument.Slot, 2);
    rec_.ops.RxSetup = [](bool) {};
    // While the pick waited the list went on showing the first controller; going on line to the
    // Tarv shows it there, which the recorded GoOnline of this fixture does not do.
    {
        const QSignalBlocker quiet(MainWindow().InstList());
        MainWindow().InstList()->setCurrentIndex(1);
    }
    MainWindow().InstList()->setCurrentIndex(0);
    for (int pass = 0; pass < 4; ++pass) {
        ASSERT_TRUE(MainLoopPass());
    }
    ASSERT_EQ(CurrentInstrument.Slot, 1);
    EXPECT_EQ(loadedInto, std::vector<int16_t>{}) << "the load asked before the pick was written";
}

// Work asked together for the first controller (a page write and two parameter files) that waits
// behind the page read while the second controller is picked: none of it reaches either
// controller, and the operator is told once that it was asked for another controller.
TEST_F(SetupJobAfterPick, SetupJobsAskedBeforeAPickAreDroppedWithOneMessage) {
    std::vector<int16_t> loadedInto;
    rec_.ops.LoadParFile = [&loadedInto](const QString&, bool) {
        loadedInto.push_back(CurrentInstrument.Slot);
        return true;
    };
    PostFor(nullptr, SetupJobs.ReadPage, true);
    PostFor(nullptr, SetupJobs.WritePage, true);
    PostParFileLoad(QStringLiteral("first.par"), CurrentControllerAsked());
    PostParFileLoad(QStringLiteral("second.par"), CurrentControllerAsked());
    for (int pass = 0; pass < 4; ++pass) {
        ASSERT_TRUE(MainLoopPass());
    }
    ASSERT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_EQ(loadedInto, std::vector<int16_t>{});
    int told = 0;
    for (const auto& shown : prompts_.shown) {
        told += shown.text == GetText(8601) ? 1 : 0;
    }
    EXPECT_EQ(told, 1);
}

}  // namespace
}  // namespace pelm
