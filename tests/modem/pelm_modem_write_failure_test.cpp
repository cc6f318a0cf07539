#include <gtest/gtest.h>

#include <QPointer>

#include <utility>

#include "modem/ModemEngine.h"
#include "modem/ModemFixture.h"
#include "modem/PelmModemImage.h"
#include "modem/frmMdmPar.h"
#include "sim/SimFault.h"
#include "state/AccessFlags.h"
#include "state/CurrentInstrument.h"
#include "state/ModemState.h"
#include "state/QueryOk.h"
#include "state/SetupJobs.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

constexpr int kModemImageBase = 0x1100;

// A Pelm whose modem parameter write breaks off after two of its 23 blocks keeps a half-written
// image, neither stored nor restarted. The Tarv's page write tells the operator when a write
// fails; the Pelm's write must too.
class PelmModemWriteFailureTest : public ModemFixture {
  protected:
    void SetUp() override {
        ModemFixture::SetUp();
        ASSERT_TRUE(callAnswered());
        pelm = pelmCaller(1, QStringLiteral("Plant North"), QStringLiteral("0444 55"));
        CurrentInstrument.Slot = 1;
        UserLogin = true;
        window = new frmMdmPar;
        SetupJobs = {};
    }
    void TearDown() override {
        delete window.data();
        // Deleted without a close, the window leaves the image it read: the next test starts
        // without it.
        ClearPelmModemImage();
        UserLogin = false;
        SetupJobs = {};
        ModemFixture::TearDown();
    }

    sim::SimController* pelm = nullptr;
    QPointer<frmMdmPar> window;
};

TEST_F(PelmModemWriteFailureTest, AWriteThatBreaksOffIsToldToTheOperator) {
    // (This fixture's clock moves only with the modem's own waits, so a block left unanswered
    // is not tried here: the link's wait for it would never end.)
    const std::pair<const char*, sim::Fault> faults[] = {
        {"block refused", sim::Fault::exception(4)},
        {"block refused as busy", sim::Fault::exception(6)},
    };
    for (const auto& [name, fault] : faults) {
        SCOPED_TRACE(name);
        LeggoDev_ParamModem();
        ASSERT_TRUE(PelmImageReadFrom().Known());
        prompts.shown.clear();
        pelm->addFault(fault.onFunction(16).onRegister(kModemImageBase + 20).forTimes(1));
        ScrivoDev_ParamModem(true);
        ASSERT_FALSE(QueryOk);
        ASSERT_EQ(prompts.shown.size(), 1U)
            << "the write stopped at block 3 of 23 and nothing tells the operator";
        // What the controller holds now: two blocks taken, nothing stored, no restart.
        EXPECT_EQ(prompts.shown[0].text,
                  GetText(97) + QStringLiteral(" [Err]\r\n") + GetText(8864).arg(2).arg(23));
    }
}

// The siblings of the block write: the store command after the blocks, and the read. A read
// that breaks off leaves the window empty; the operator must know why.
TEST_F(PelmModemWriteFailureTest, AReadOrAStoreThatFailsIsToldToTheOperator) {
    constexpr int kStoreRegister = 0x3004;
    struct Case {
        const char* name;
        sim::Fault fault;
        bool write;
    };
    const Case cases[] = {
        {"read refused at block 5",
         sim::Fault::exception(2).onFunction(4).onRegister(kModemImageBase + 120), false},
        {"store refused", sim::Fault::exception(4).onFunction(6).onRegister(kStoreRegister), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pelm->clearFaults();
        LeggoDev_ParamModem();
        ASSERT_TRUE(PelmImageReadFrom().Known());
        prompts.shown.clear();
        pelm->addFault(sim::Fault(c.fault).forTimes(1));
        if (c.write) {
            ScrivoDev_ParamModem(true);
        } else {
            LeggoDev_ParamModem();
            EXPECT_FALSE(PelmImageReadFrom().Known());
        }
        ASSERT_FALSE(QueryOk);
        ASSERT_EQ(prompts.shown.size(), 1U) << "the failure is told once";
        if (c.write) {
            EXPECT_EQ(prompts.shown[0].text,
                      GetText(97) + QStringLiteral(" [Err]\r\n") + GetText(8866));
        }
    }
}

}  // namespace
}  // namespace pelm::test
