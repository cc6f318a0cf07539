#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>

#include "base/DeviceJob.h"
#include "base/OperatorWaits.h"
#include "base/SessionEndState.h"
#include "modem/ModemFixture.h"
#include "modem/TarvModemPages.h"
#include "modem/frmMdmParVesk.h"
#include "sim/SimEeprom.h"
#include "sim/SimFault.h"
#include "state/AccessFlags.h"
#include "state/CurrentInstrument.h"
#include "state/PendingRequests.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

constexpr int kBank = 1;
constexpr int kPage1 = 0x8200;
// "The controller stored the first %1 of the %2 bytes of its modem settings and refused the next:
// that byte and those after it keep what the controller held."
constexpr int kBytesStoredText = 8865;

class TarvPagesUnansweredByteProbe : public ModemFixture {
  protected:
    void SetUp() override {
        ModemFixture::SetUp();
        ASSERT_TRUE(callAnswered());
        tarv = engine.add(1, spec(sim::Family::Tarv, 10));
        InstallationRecords::enable(1);
        CurrentInstrument.Slot = 1;
        for (int a = 0; a < sim::SimEeprom::kBankSize; ++a) {
            tarv->eeprom().setByte(kBank * sim::SimEeprom::kBankSize + a, 0);
        }
        const QByteArray id("Tarv North");
        for (int i = 0; i < id.size(); ++i) {
            setByte(kPage1 + i, static_cast<quint8>(id[i]));
        }
        UserLogin = true;
        window = new frmMdmParVesk;
    }
    void TearDown() override {
        SessionEndStopped();
        delete window.data();
        UserLogin = false;
        PendingRequests = {};
        ModemFixture::TearDown();
    }
    void setByte(int reg, int value) {
        tarv->eeprom().setByte(
            kBank * sim::SimEeprom::kBankSize + reg - sim::SimEeprom::kWindowFirst,
            static_cast<quint8>(value));
    }
    [[nodiscard]] int byteAt(int reg) const {
        return tarv->eeprom().byte(kBank * sim::SimEeprom::kBankSize + reg -
                                   sim::SimEeprom::kWindowFirst);
    }

    sim::SimController* tarv = nullptr;
    QPointer<frmMdmParVesk> window;
};

// Failed before the mend: a byte of the pages that the controller takes but whose answer never arrives whole (a
// reply lost or garbled on the line: the byte is stored all the same) ends the write, and the
// operator is told that the controller "refused" that byte and that it "keeps what the controller
// held". The controller holds the new byte: what is told of the write stopped is not what the
// controller holds. (The information page and the logo tell a controller that stopped answering
// apart from one that refused; the modem pages tell both as a refusal.)
TEST_F(TarvPagesUnansweredByteProbe, AByteTakenButUnansweredIsNotToldAsKept) {
    RxParamModemDrun();
    ASSERT_TRUE(TarvPagesReadFrom().Known());
    constexpr int kByte = 5;  // the sixth character of the identity: 'N' held, 't' typed
    ASSERT_EQ(byteAt(kPage1 + kByte), 'N');
    window->box(QStringLiteral("QurId"))->setText(QStringLiteral("Operator's plant"));
    tarv->addFault(sim::Fault::badChecksum().onFunction(6).onRegister(kPage1 + kByte));
    prompts.shown.clear();

    TxParamModemDrun();

    const int held = byteAt(kPage1 + kByte);
    ASSERT_EQ(held, 't') << "the simulated controller did not take the byte";
    const QString stored = GetText(kBytesStoredText).arg(kByte).arg(722);
    bool toldKept = false;
    for (const RecordingPrompts::Shown& shown : prompts.shown) {
        toldKept = toldKept || shown.text.contains(stored);
    }
    EXPECT_FALSE(toldKept) << "told that the byte keeps what the controller held, which it "
                              "does not: the controller took it";
}

// Failed before the mend: once the session insists on its end (its second signal: no answer can come), a failure
// is to be logged rather than told. Inside the modem pages' write, whose end waits for its last
// byte, a byte the controller refuses after the session insisted is told in a box all the same:
// the write hides the end asked from the failure's telling too, and the box waits on nobody until
// the end's closer shuts it.
TEST_F(TarvPagesUnansweredByteProbe, AFailureAfterTheSessionInsistsIsLoggedNotTold) {
    RxParamModemDrun();
    ASSERT_TRUE(TarvPagesReadFrom().Known());
    tarv->addFault(sim::Fault::exception(4).onFunction(6).onRegister(0x8300));
    prompts.shown.clear();
    const QMetaObject::Connection insist =
        QObject::connect(&engine, &sim::SimEngine::requestHandled, [](const sim::SimRequest& r) {
            if (r.function == 6 && r.reg == kPage1 + 10 && !SessionInsisting()) {
                SessionInsists();
                AskEndOfJobs();
            }
        });
    RunDeviceJob(window.data(), [] { TxParamModemDrun(); });
    QObject::disconnect(insist);
    ASSERT_TRUE(SessionInsisting()) << "the session did not insist inside the write";
    ASSERT_TRUE(NoAnswerCanCome());
    EXPECT_EQ(prompts.messages(), 0) << "a failure was told in a box while no answer can come";
}

}  // namespace
}  // namespace pelm::test
