/*
 * Drives the Pelm modem parameter window against a simulated controller reached over an answered
 * modem call. SetUp seeds a known register image at kBase, logs a user in and builds the window.
 * Each test then reads with LeggoDev_ParamModem, acts on the window, writes with
 * ScrivoDev_ParamModem, and checks the traced requests and the registers left in the simulated
 * device. A write is refused unless a complete read of the current instrument comes first, with a
 * user logged in. TearDown deletes the window and resets the login and setup jobs, so no state
 * carries into the next test.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <string>
#include <utility>

#include "modem/LinkBufferProbe.h"
#include "modem/ModemFixture.h"
#include "modem/ModemParamWaysOut.h"
#include "modem/PelmModemImage.h"
#include "modem/frmMdmPar.h"
#include "sim/SimFault.h"
#include "state/AccessFlags.h"
#include "state/CurrentInstrument.h"
#include "state/Language.h"
#include "state/SetupJobs.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

// First register of the modem image; every image offset is added to it. The read covers offsets 0
// to 239 (8 blocks of 30), the write offsets 0 to 229 (23 blocks of 10).
constexpr int kBase = 0x1100;

// The Pelm-side modem parameters over a modem call: the simulated Pelm holds a known image.
class PelmModemParamsTest : public ModemFixture {
  protected:
    void SetUp() override {
        ModemFixture::SetUp();
        // A fatal failure here skips the test body, since nothing can be read without the call.
        ASSERT_TRUE(callAnswered());
        // The caller id carries leading spaces, so the read test expects it shown trimmed to
        // "Plant North".
        pelm = pelmCaller(1, QStringLiteral("  Plant North"), QStringLiteral("0444 55"));
        CurrentInstrument.Slot = 1;
        // PC number with a control byte inside, carried bytes, bytes past the written range.
        setText(40, QByteArray("12\x07"
                               "34"));
        pelm->setRegister(kBase + 121, 0b0100'1011);  // enabled, calls, pulse, call PC
        pelm->setRegister(kBase + 120, 0b1000'1000);  // only-automatic, and bit 7
        // Shown as 45 in the AlarmCallDelay box.
        pelm->setRegister(kBase + 122, 45);
        // The write test expects this register to become 0 once "x" is typed into PcCallAttempts.
        pelm->setRegister(kBase + 124, 3);
        // Offsets 134 to 139 hold their own offset as value. They lie inside the written range and
        // must come back unchanged, so the write carries untouched registers as read.
        for (int i = 134; i < 140; ++i) {
            pelm->setRegister(static_cast<quint16>(kBase + i), static_cast<quint16>(i));
        }
        // Offsets 225 to 239 straddle the write's end at 230: 225 to 229 go out in the last block,
        // and 230 to 239 are never written.
        for (int i = 225; i < 240; ++i) {
            pelm->setRegister(static_cast<quint16>(kBase + i), static_cast<quint16>(i));
        }
        UserLogin = true;
        window = new frmMdmPar;
        // Cleared after the window is built, so each test starts with no setup job pending.
        SetupJobs = {};
    }
    void TearDown() override {
        // The QPointer is null if the window already deleted itself, and deleting null does
        // nothing.
        delete window.data();
        UserLogin = false;
        SetupJobs = {};
        ModemFixture::TearDown();
    }

    // One byte per register; the quint8 cast keeps bytes above 0x7F from sign-extending into the
    // register value.
    void setText(int offset, const QByteArray& bytes) {
        for (int i = 0; i < bytes.size(); ++i) {
            pelm->setRegister(static_cast<quint16>(kBase + offset + i),
                              static_cast<quint8>(bytes[i]));
        }
    }
    // Reverse of setText: the low byte of each of width registers becomes one char.
    [[nodiscard]] QByteArray deviceText(int offset, int width) const {
        QByteArray out;
        for (int i = 0; i < width; ++i) {
            out.append(
                static_cast<char>(pelm->registerValue(static_cast<quint16>(kBase + offset + i))));
        }
        return out;
    }
    // Every traced request except the block reads (prefix "1.4."). After engine.clearRequests,
    // only the write's blocks and the store command remain.
    [[nodiscard]] QStringList writes() const {
        QStringList out;
        for (const QString& t : engine.traces()) {
            if (!t.startsWith(QLatin1String("1.4."))) {
                out << t;
            }
        }
        return out;
    }

    // Set by pelmCaller in SetUp; null until then.
    sim::SimController* pelm = nullptr;
    QPointer<frmMdmPar> window;
};

TEST_F(PelmModemParamsTest, ReadShowsTheImageInEightBlocks) {
    LeggoDev_ParamModem();
    QStringList reads;
    // Expected reads: 30 registers each from kBase, kBase+30, up to kBase+210, and nothing else.
    for (int k = 0; k < 8; ++k) {
        reads << QStringLiteral("1.4.%1.30").arg(kBase + 30 * k);
    }
    EXPECT_EQ(engine.traces(), reads);
    EXPECT_EQ(window->box("QurId")->text(), QStringLiteral("Plant North"));
    EXPECT_EQ(window->box("Tn_Cpc")->text(), QStringLiteral("12 34"));
    EXPECT_EQ(window->box("AlarmCallDelay")->text(), QStringLiteral("45"));
    EXPECT_TRUE(window->check("ModemEnable")->isChecked());
    EXPECT_TRUE(window->check("CallPC")->isChecked());
    EXPECT_TRUE(window->check("CallOnlyAut")->isChecked());
    EXPECT_TRUE(window->QurPulseDial()->isChecked());
    // The read also fills the caller id and phone in ModemState from the answering controller.
    EXPECT_EQ(ModemState.CallerId, QStringLiteral("Plant North"));
    EXPECT_EQ(ModemState.CallerPhone, QStringLiteral("0444 55"));
    EXPECT_TRUE(window->TxButton()->isEnabled());
}

TEST_F(PelmModemParamsTest, WriteSendsTwentyThreeBlocksThenStoresAndKeepsWhatWasNotTouched) {
    LeggoDev_ParamModem();
    engine.clearRequests();
    // Changed only around the write and set back to 1 afterwards, so later tests see 1.
    LanguageIndex = 4;
    window->box("QurId")->setText(QStringLiteral(" New id "));
    window->box("CallInterval")->setText(QStringLiteral("9"));
    // Invalid text and a negative number: the asserts below expect 0 for both, at offsets 124 and
    // 130.
    window->box("PcCallAttempts")->setText(QStringLiteral("x"));
    window->box("CallHour")->setText(QStringLiteral("-3"));
    ScrivoDev_ParamModem(true);
    LanguageIndex = 1;

    QStringList expected;
    // 23 writes of 10 registers from kBase, kBase+10, up to kBase+220, then one single-register
    // command at 0x3004 with value 0.
    for (int k = 0; k < 23; ++k) {
        expected << QStringLiteral("1.16.%1.10").arg(kBase + 10 * k);
    }
    expected << QStringLiteral("1.6.%1.0").arg(0x3004);
    EXPECT_EQ(writes(), expected);
    EXPECT_TRUE(calls.isEmpty());  // no reboot over a modem connection
    // Leading and trailing spaces are dropped, and the 30-register field is padded with spaces.
    EXPECT_EQ(deviceText(0, 30), QByteArray("New id").leftJustified(30, ' '));
    EXPECT_EQ(deviceText(40, 5), QByteArray("12\x07"
                                            "34"));  // untouched: as read
    EXPECT_EQ(pelm->registerValue(kBase + 126), 9);
    EXPECT_EQ(pelm->registerValue(kBase + 124), 0);
    EXPECT_EQ(pelm->registerValue(kBase + 130), 0);
    EXPECT_EQ(pelm->registerValue(kBase + 128), 3);
    // Offset 120 comes back exactly as seeded, bit 7 included.
    EXPECT_EQ(pelm->registerValue(kBase + 120), 0b1000'1000);
    for (int i = 134; i < 140; ++i) {
        EXPECT_EQ(pelm->registerValue(static_cast<quint16>(kBase + i)), i);
    }
}

TEST_F(PelmModemParamsTest, AWriteOffAModemConnectionRebootsOnlyAfterTheStore) {
    // Off a modem connection, the write ends with Comando_Reboot after the store. A fault on the
    // store command (function 6 at 0x3004) then leaves no reboot.
    ModemState.Connected = false;
    LeggoDev_ParamModem();
    ScrivoDev_ParamModem(true);
    EXPECT_EQ(calls, QStringList({"Comando_Reboot"}));

    calls.clear();
    // No forTimes, so the store fails on every try.
    pelm->addFault(sim::Fault::exception(4).onFunction(6).onRegister(0x3004));
    ScrivoDev_ParamModem(true);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(PelmModemParamsTest, NothingIsWrittenWithoutALoginAndACompleteReadOfThisInstrument) {
    struct Case {
        const char* name;
        std::function<void()> beforeRead;
        std::function<void()> afterRead;
    };
    const auto nothing = [] {};
    // Each case breaks one precondition of the write: the login ended after a complete read, or a
    // read cut off at the block from offset 120 (the fifth block, 4 × 30).
    const Case cases[] = {
        {"nobody logged in", nothing, [] { UserLogin = false; }},
        {"read broken off",
         [this] {
             pelm->addFault(
                 sim::Fault::exception(2).onFunction(4).onRegister(kBase + 120).forTimes(1));
         },
         nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserLogin = true;
        CurrentInstrument.Slot = 1;
        c.beforeRead();
        LeggoDev_ParamModem();
        c.afterRead();
        // Called directly so the Transmit button reflects the broken precondition.
        window->EnableMdmParControls();
        EXPECT_FALSE(window->TxButton()->isEnabled());
        engine.clearRequests();
        ScrivoDev_ParamModem(true);
        EXPECT_EQ(writes(), QStringList());
        // QueryOk stays false, and no write request was sent.
        EXPECT_FALSE(QueryOk);
    }
}

TEST_F(PelmModemParamsTest, AFailedBlockEndsTheWriteWithoutStoreOrReboot) {
    ModemState.Connected = false;
    LeggoDev_ParamModem();
    engine.clearRequests();
    // The third block (offset 20) is refused. The three writes up to it are traced, and neither
    // store nor reboot follows.
    pelm->addFault(sim::Fault::exception(4).onFunction(16).onRegister(kBase + 20));
    ScrivoDev_ParamModem(true);
    EXPECT_EQ(writes(), QStringList({QStringLiteral("1.16.%1.10").arg(kBase),
                                     QStringLiteral("1.16.%1.10").arg(kBase + 10),
                                     QStringLiteral("1.16.%1.10").arg(kBase + 20)}));
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(PelmModemParamsTest, NumberBoxesAreBoundedOnLeavingAndTheImageGoesWithTheWindow) {
    struct Case {
        const char* box;
        const char* typed;
        const char* shown;
    };
    // Values above a box's limit are lowered to the limit on editingFinished: 95 to 90, 30 to 23,
    // 31 to 30, 75 to 59. 45 is within bounds and stays.
    const Case cases[] = {{"AlarmCallDelay", "95", "90"},
                          {"AlarmCallDelay", "45", "45"},
                          {"CallHour", "30", "23"},
                          {"CallInterval", "31", "30"},
                          {"CallMin", "75", "59"}};
    for (const Case& c : cases) {
        QLineEdit* b = window->box(QString::fromLatin1(c.box));
        b->setText(QString::fromLatin1(c.typed));
        Q_EMIT b->editingFinished();
        EXPECT_EQ(b->text(), QString::fromLatin1(c.shown)) << c.box << " " << c.typed;
    }
    // Closing the window forgets which slot the image came from and zeroes the image itself.
    LeggoDev_ParamModem();
    ASSERT_EQ(PelmImageReadFrom().Slot, 1);
    window->close();
    EXPECT_FALSE(PelmImageReadFrom().Known());
    EXPECT_EQ(ModemState.PelmMdmImage[0], 0);
}

// Esc, the close box and Exit leave the window by the same closing code: the image read from
// the device (with the SMS commands password) goes, and a read still asked for is withdrawn.
TEST_F(PelmModemParamsTest, EveryWayOutForgetsTheImageAndWithdrawsTheRead) {
    // The password is seeded before any read, so each way out has a read password to forget.
    setText(kImageSmsPassword.offset, "pw2468");
    for (const auto& [way, leave] : test::ModemParamWaysOut<frmMdmPar>()) {
        SCOPED_TRACE(way);
        // A fresh window for each way out, since each way hides the window it leaves.
        delete window.data();
        window = new frmMdmPar;
        window->show();
        LeggoDev_ParamModem();
        ASSERT_EQ(ImageToText(kImageSmsPassword), QStringLiteral("pw2468"));
        // A read request still pending at the way out must be withdrawn along with the image.
        SetupJobs.ReadMdmPar = true;
        leave(*window);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(ImageToText(kImageSmsPassword), QString());
        EXPECT_FALSE(PelmImageReadFrom().Known());
        EXPECT_FALSE(SetupJobs.ReadMdmPar);
    }
}

// An edit not sent (a box, a call flag) goes by no way out without the question the setup
// windows ask (102): No keeps the window with the edit, Yes lets it go. After a write the
// controller took, nothing is left to ask about.
TEST_F(PelmModemParamsTest, EveryWayOutAsksBeforeAnEditNotSentIsLost) {
    // The helper gets the window, a way to rebuild and reread it, a check for a held image, the
    // two kinds of edit to try, and a write the controller takes; prompts supplies the answers to
    // question 102.
    test::ExpectEveryWayOutAsksBeforeAnEditNotSentIsLost<frmMdmPar>(
        {window,
         [this] {
             delete window.data();
             window = new frmMdmPar;
             window->show();
             LeggoDev_ParamModem();
         },
         [] { return PelmImageReadFrom().Known(); },
         {{"box", [](frmMdmPar& w) { w.box("QurId")->insert(QStringLiteral(" 2")); }},
          {"flag", [](frmMdmPar& w) { w.check("CallAlarm")->toggle(); }}},
         [this](frmMdmPar& w) {
             w.box("QurId")->setText(QStringLiteral("Plant South"));
             ScrivoDev_ParamModem(true);
             // Only 11 registers are checked, the length of "Plant South".
             ASSERT_EQ(deviceText(kImageId.offset, 11), QByteArray("Plant South"));
         }},
        prompts);
}

TEST_F(PelmModemParamsTest, ControlsFollowTheLoginAndTheThreeMainBoxes) {
    LeggoDev_ParamModem();
    QCheckBox* modemOn = window->check("ModemEnable");
    QCheckBox* callsOn = window->check("QurCallsEnable");
    QCheckBox* gsm = window->check("GSMModem");
    // Calls off with GSM ticked: EnableMdmParControls unticks and disables GSM and disables the
    // calls frame.
    callsOn->setChecked(false);
    gsm->setChecked(true);
    window->EnableMdmParControls();
    EXPECT_FALSE(gsm->isChecked());
    EXPECT_FALSE(gsm->isEnabled());
    EXPECT_FALSE(window->QurCallsFrame()->isEnabled());

    callsOn->setChecked(true);
    window->EnableMdmParControls();
    EXPECT_TRUE(gsm->isEnabled());
    // With calls on but GSM off, the SMS number and password boxes stay disabled while the PC
    // number box is enabled.
    EXPECT_FALSE(window->box("GSMTn_Sms")->isEnabled());
    EXPECT_TRUE(window->box("Tn_Cpc")->isEnabled());
    EXPECT_FALSE(window->box("SMSPwd")->isEnabled());
    gsm->setChecked(true);
    window->EnableMdmParControls();
    EXPECT_TRUE(window->box("GSMTn_Sms")->isEnabled());
    EXPECT_TRUE(window->box("SMSPwd")->isEnabled());

    // Without a login only Receive stays enabled, and the password box keeps its 10-character
    // limit.
    UserLogin = false;
    window->EnableMdmParControls();
    EXPECT_FALSE(modemOn->isEnabled());
    EXPECT_FALSE(window->TxButton()->isEnabled());
    EXPECT_TRUE(window->RxButton()->isEnabled());
    EXPECT_FALSE(window->box("QurId")->isEnabled());
    EXPECT_EQ(window->box("SMSPwd")->maxLength(), 10);
}

// The SMS-commands password reaches the device and comes back from it, and stays in neither
// the link's request, its reply nor the data of its last write once the transfer is over.
TEST_F(PelmModemParamsTest, NoTransferLeavesThePasswordInTheLinksBuffers) {
    // Ten characters, the box's full length.
    const QByteArray password("pwqrstuvxy");
    setText(kImageSmsPassword.offset, password);
    LeggoDev_ParamModem();
    ASSERT_EQ(window->box("SMSPwd")->text(), QString::fromLatin1(password));
    // LinkBuffersHold looks for these bytes in the link's request, reply and last-write data.
    EXPECT_FALSE(LinkBuffersHold(password)) << "after the read";

    const QByteArray typed("qzmnkjhgwv");
    window->box("SMSPwd")->setText(QString::fromLatin1(typed));
    ScrivoDev_ParamModem(true);
    ASSERT_EQ(deviceText(kImageSmsPassword.offset, 10), typed);
    EXPECT_FALSE(LinkBuffersHold(typed)) << "after the write";
}

// An image read from one controller never goes into another, whether the operator picked
// another instrument or another controller answers at the same slot: Transmit is refused with
// its message, and the window keeps what it shows.
TEST_F(PelmModemParamsTest, AnImageReadFromOneControllerIsNeverSentIntoAnother) {
    // A second controller, at slot 2, gives the helper another controller to switch to.
    pelmCaller(2, QStringLiteral("Other"), QString());
    expectRefusedIntoAnotherController(
        [this] {
            LeggoDev_ParamModem();
            window->EnableMdmParControls();
            ASSERT_TRUE(window->TxButton()->isEnabled());
        },
        [this] {
            window->TxButton_Click();
            // Taken as the dispatcher takes it before serving it.
            static_cast<void>(TakeRequest(SetupJobs.WriteMdmPar));
            ScrivoDev_ParamModem(true);
            EXPECT_EQ(window->box("QurId")->text(), QStringLiteral("Plant North"));
        });
}

// An erased image (every register 0xFF) shows empty boxes and no ticked box, and goes back as it
// came where the operator edited nothing.
TEST_F(PelmModemParamsTest, AnErasedImageShowsEmptyAndGoesBackAsItCame) {
    // All 240 registers of the read range are set to 0xFF.
    for (int i = 0; i < 240; ++i) {
        pelm->setRegister(static_cast<quint16>(kBase + i), 0xFF);
    }
    LeggoDev_ParamModem();
    for (const char* name : {"QurId", "Tn_Qur", "Tn_Cpc", "GSMEm_Add", "SMSPwd", "AlarmCallDelay",
                             "PcCallAttempts", "CallHour"}) {
        EXPECT_EQ(window->box(QLatin1String(name))->text(), QString()) << name;
    }
    // Covers every check box in the window, not only the named ones.
    for (const QCheckBox* c : window->findChildren<QCheckBox*>()) {
        EXPECT_FALSE(c->isChecked()) << c->objectName().toStdString();
    }
    EXPECT_FALSE(window->QurPulseDial()->isChecked());
    window->box("QurId")->setText(QStringLiteral("Plant West"));
    ScrivoDev_ParamModem(true);
    EXPECT_EQ(deviceText(0, 30), QByteArray("Plant West").leftJustified(30, ' '));
    // Offsets 30 to 229 are the written range after the id field. The two language registers are
    // exempt, and offsets 230 to 239 are not written at all.
    for (int i = 30; i < 230; ++i) {
        if (i != kImageLanguage && i != kImageLanguage + 1) {
            ASSERT_EQ(pelm->registerValue(static_cast<quint16>(kBase + i)), 0xFF) << "offset " << i;
        }
    }
}

}  // namespace
}  // namespace pelm::test
