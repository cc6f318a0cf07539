// Reviewer's probe: the Tarv modem pages window while the login that offered Transmit ends (the
// login window, or a pick of another controller whose codes had granted it).

#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>

#include "base/LoginLevelFollowers.h"
#include "modem/ModemFixture.h"
#include "modem/TarvModemPages.h"
#include "modem/frmMdmParVesk.h"
#include "sim/SimEeprom.h"
#include "state/AccessFlags.h"
#include "state/CurrentInstrument.h"
#include "state/PendingRequests.h"

namespace pelm::test {
namespace {

class TarvModemPagesLoginProbe : public ModemFixture {
  protected:
    void SetUp() override {
        ModemFixture::SetUp();
        ModemState.PendingCmd = QStringLiteral("ATD 1");
        ASSERT_TRUE(SendAtCommand(QStringLiteral("CONNECT"), 5.0));
        ModemState.Connected = true;
        tarv = engine.add(1, spec(sim::Family::Tarv, 10));
        InstallationRecords::enable(1);
        CurrentInstrument.Slot = 1;
        UserLogin = true;
        window = new frmMdmParVesk;
    }
    void TearDown() override {
        delete window.data();
        UserLogin = false;
        AdvancedLogin = false;
        PendingRequests = {};
        ModemFixture::TearDown();
    }

    sim::SimController* tarv = nullptr;
    QPointer<frmMdmParVesk> window;
};

// The pages are read whole with a user logged in: Transmit is offered. The login ends and the
// windows that follow the login are told (as MostraLivelloUtente tells them on every road): this
// window does not follow it, Transmit stays offered, and its click is refused with a line in the
// debug log only (TxParamModemDrun tests the login before the controller, and says nothing to the
// operator): a control enabled by a login that no longer stands, and a refusal nobody is told of.
TEST_F(TarvModemPagesLoginProbe, DISABLED_TransmitFollowsTheLoginAndARefusalIsTold) {
    RxParamModemDrun();
    ASSERT_TRUE(window->TxButton()->isEnabled());
    UserLogin = false;
    TellLoginLevel();
    EXPECT_FALSE(window->TxButton()->isEnabled()) << "Transmit offered without a login";
    engine.clearRequests();
    prompts.shown.clear();
    window->TxButton_Click();
    TxParamModemDrun();
    EXPECT_EQ(engine.traces(), QStringList());
    EXPECT_FALSE(prompts.shown.empty()) << "a Transmit refused without a word to the operator";
}

}  // namespace
}  // namespace pelm::test
