// The modem parameter windows of both families while the login that offered Transmit ends (the
// login window, or a pick of another controller whose codes had granted it): Transmit goes with
// the login, and a Transmit asked without one is refused with a word to the operator.

#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>

#include "base/LoginLevelFollowers.h"
#include "modem/ModemFixture.h"
#include "modem/PelmModemImage.h"
#include "modem/TarvModemPages.h"
#include "modem/frmMdmPar.h"
#include "modem/frmMdmParVesk.h"
#include "sim/SimEeprom.h"
#include "state/AccessFlags.h"
#include "state/CurrentInstrument.h"
#include "state/PendingRequests.h"
#include "state/QueryOk.h"
#include "state/SetupJobs.h"

namespace pelm::test {
namespace {

class ModemWindowsFollowLogin : public ModemFixture {
  protected:
    void SetUp() override {
        ModemFixture::SetUp();
        ASSERT_TRUE(callAnswered());
        InstallationRecords::enable(1);
        CurrentInstrument.Slot = 1;
        UserLogin = true;
    }
    void TearDown() override {
        UserLogin = false;
        AdvancedLogin = false;
        PendingRequests = {};
        SetupJobs = {};
        ModemFixture::TearDown();
    }

    // The login ends as every road ends it: the level shown is told to the windows that follow.
    void endLogin() {
        UserLogin = false;
        TellLoginLevel();
        engine.clearRequests();
        prompts.shown.clear();
    }
};

TEST_F(ModemWindowsFollowLogin, TheTarvPagesOfferNoTransmitOnceTheLoginEnds) {
    engine.add(1, spec(sim::Family::Tarv, 10));
    QPointer<frmMdmParVesk> window = new frmMdmParVesk;
    RxParamModemDrun();
    ASSERT_TRUE(window->TxButton()->isEnabled());

    endLogin();
    EXPECT_FALSE(window->TxButton()->isEnabled()) << "Transmit offered without a login";
    window->TxButton_Click();
    TxParamModemDrun();
    EXPECT_EQ(engine.traces(), QStringList());
    EXPECT_FALSE(prompts.shown.empty()) << "a Transmit refused without a word to the operator";
    delete window.data();
}

TEST_F(ModemWindowsFollowLogin, ThePelmImageOffersNoTransmitOnceTheLoginEnds) {
    static_cast<void>(pelmCaller(1, QStringLiteral("  Plant North"), QStringLiteral("0444 55")));
    SetupJobs = {};
    QPointer<frmMdmPar> window = new frmMdmPar;
    LeggoDev_ParamModem();
    window->EnableMdmParControls();
    ASSERT_TRUE(window->TxButton()->isEnabled());

    endLogin();
    EXPECT_FALSE(window->TxButton()->isEnabled()) << "Transmit offered without a login";
    ScrivoDev_ParamModem(true);
    EXPECT_EQ(engine.traces(), QStringList());
    EXPECT_FALSE(QueryOk);
    EXPECT_FALSE(prompts.shown.empty()) << "a Transmit refused without a word to the operator";
    delete window.data();
}

}  // namespace
}  // namespace pelm::test
