#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "base/DeviceJob.h"
#include "base/WindowRequests.h"
#include "core/EndProcess.h"
#include "modem/LinkBufferProbe.h"
#include "modem/ModemFixture.h"
#include "modem/ModemParamWaysOut.h"
#include "modem/TarvModemPages.h"
#include "modem/frmMdmParVesk.h"
#include "sim/SimEeprom.h"
#include "sim/SimFault.h"
#include "state/AccessFlags.h"
#include "state/CurrentInstrument.h"
#include "state/PendingRequests.h"
#include "texts/Texts.h"
#include "ui/main/frmMain.h"

namespace pelm::test {
namespace {

constexpr int kBank = 1;
constexpr int kPage1 = 0x8200;
constexpr int kPage2 = 0x8300;
constexpr int kPage3 = 0x8400;

// The Tarv-side modem pages over a modem call, against a simulated Tarv.
class TarvModemPagesTest : public ModemFixture {
  protected:
    void SetUp() override {
        ModemFixture::SetUp();
        ASSERT_TRUE(callAnswered());
        tarv = engine.add(1, spec(sim::Family::Tarv, 10));
        InstallationRecords::enable(1);
        CurrentInstrument.Slot = 1;
        for (int a = 0; a < sim::SimEeprom::kBankSize; ++a) {  // a clean bank 1
            tarv->eeprom().setByte(kBank * sim::SimEeprom::kBankSize + a, 0);
        }
        put(kPage1, "Tarv North");
        put(kPage1 + 156, "1234");      // SIM pin
        put(kPage3 + 176, "cc@plant");  // copy address (advanced)
        put(kPage1 + 171, "apn");
        setByte(kPage1 + 62, 0b0000'0100);  // FTP on
        setByte(kPage1 + 63, 7);            // reserved
        setByte(kPage1 + 66, 95);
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

    // The byte behind a register of the EEPROM window in bank 1, where the pages live.
    void setByte(int reg, int value) {
        tarv->eeprom().setByte(
            kBank * sim::SimEeprom::kBankSize + reg - sim::SimEeprom::kWindowFirst,
            static_cast<quint8>(value));
    }
    [[nodiscard]] int byteAt(int reg) const {
        return tarv->eeprom().byte(kBank * sim::SimEeprom::kBankSize + reg -
                                   sim::SimEeprom::kWindowFirst);
    }
    void put(int reg, const QByteArray& text) {
        for (int i = 0; i < text.size(); ++i) {
            setByte(reg + i, static_cast<quint8>(text[i]));
        }
    }
    [[nodiscard]] QByteArray text(int reg, int width) const {
        QByteArray out;
        for (int i = 0; i < width; ++i) {
            out.append(static_cast<char>(byteAt(reg + i)));
        }
        return out;
    }
    static QStringList bankSelection() {
        return {"1.17.0.0", QStringLiteral("1.6.%1.255").arg(0x20F1),
                QStringLiteral("1.6.%1.1").arg(0x5050)};
    }
    [[nodiscard]] QStringList pageWrites() const {
        QStringList out;
        for (const QString& t : engine.traces()) {
            const int reg = t.section(QLatin1Char('.'), 2, 2).toInt();
            if (t.startsWith(QLatin1String("1.6.")) && reg >= kPage1 && reg < kPage3 + 240) {
                out << t;
            }
        }
        return out;
    }

    sim::SimController* tarv = nullptr;
    QPointer<frmMdmParVesk> window;
};

TEST_F(TarvModemPagesTest, ReceiveSelectsBankOneThenReadsNineteenBlocks) {
    window->RxButton_Click();
    EXPECT_TRUE(PendingRequests.MdmParVeskRx);
    EXPECT_TRUE(window->SSTab1()->isEnabled());
    EXPECT_FALSE(window->TxButton()->isEnabled());  // not before a complete read
    RxParamModemDrun();

    QStringList expected = bankSelection();
    const int blocks[][2] = {{0x8200, 45}, {0x822D, 36}, {0x8251, 45}, {0x827E, 45}, {0x82AB, 32},
                             {0x82CB, 47}, {0x8300, 32}, {0x8320, 48}, {0x8350, 32}, {0x8370, 32},
                             {0x8390, 32}, {0x83B0, 32}, {0x83D0, 24}, {0x8400, 48}, {0x8430, 48},
                             {0x8460, 32}, {0x8480, 48}, {0x84B0, 32}, {0x84D0, 32}};
    for (const auto& b : blocks) {
        expected << QStringLiteral("1.4.%1.%2").arg(b[0]).arg(b[1]);
    }
    EXPECT_EQ(engine.traces(), expected);
    EXPECT_EQ(window->box("QurId")->text(), QStringLiteral("Tarv North"));
    EXPECT_EQ(window->box("AlarmCallDelay")->text(), QStringLiteral("95"));
    EXPECT_TRUE(window->check("FTP_Enable")->isChecked());
    EXPECT_TRUE(window->box("ftp_user")->isEnabled());
    EXPECT_TRUE(window->TxButton()->isEnabled());
}

TEST_F(TarvModemPagesTest, TransmitOverAModemWritesEveryByteOnceAndKeepsWhatWasNotTouched) {
    RxParamModemDrun();
    engine.clearRequests();
    QLineEdit* apn = window->box("gprs_apn");
    apn->setText(QStringLiteral("web(1)"));
    Q_EMIT apn->editingFinished();
    EXPECT_EQ(apn->text(), QStringLiteral("web[1]"));
    window->box("txtCallMin")->setText(QStringLiteral("75"));
    window->TxButton_Click();
    ASSERT_TRUE(PendingRequests.MdmParVeskTx);
    TxParamModemDrun();

    const QStringList traces = engine.traces();
    ASSERT_EQ(traces.size(), 3 + 722);
    EXPECT_EQ(traces.mid(0, 3), bankSelection());
    const QStringList writes = pageWrites();
    ASSERT_EQ(writes.size(), 722);
    EXPECT_TRUE(writes[0].startsWith(QStringLiteral("1.6.%1.").arg(kPage1)));
    EXPECT_TRUE(writes[250].startsWith(QStringLiteral("1.6.%1.").arg(kPage2)));
    EXPECT_TRUE(writes[721].startsWith(QStringLiteral("1.6.%1.").arg(kPage3 + 239)));
    EXPECT_EQ(text(kPage1 + 171, 32), QByteArray("web[1]").leftJustified(32, ' '));
    EXPECT_EQ(byteAt(kPage1 + 69), 59);
    EXPECT_EQ(window->box("txtCallMin")->text(), QStringLiteral("59"));
    EXPECT_EQ(byteAt(kPage1 + 66), 95);  // shown, not touched: as read
    EXPECT_EQ(text(kPage1 + 156, 4), QByteArray("1234"));
    EXPECT_EQ(text(kPage3 + 176, 8), QByteArray("cc@plant"));  // not reset behind the back
    EXPECT_EQ(byteAt(kPage1 + 63), 7);                         // reserved: as read
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(prompts.count(RecordingPrompts::Kind::Question), 0);
}

// The end of the write's job asked inside its wait (the window's close, the program's end) does
// not cut the pages short: the controller keeps each byte as it takes it. The write goes on to
// its last byte; a byte the controller does not take (refused, or unanswered: the same failed
// request) still ends it there, so that the end asked comes all the same.
TEST_F(TarvModemPagesTest, AnEndAskedInsideTheWriteWaitsForItsLastByteUnlessOneIsNotTaken) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "the controller refuses page 2" : "the controller takes every byte");
        tarv->clearFaults();
        CurrentInstrument.Slot = 1;
        RxParamModemDrun();
        engine.clearRequests();
        if (refused) {
            tarv->addFault(sim::Fault::exception(4).onFunction(6).onRegister(kPage2));
        }
        bool endSeenInside = true;
        const QMetaObject::Connection asked = QObject::connect(
            &engine, &sim::SimEngine::requestHandled, [&endSeenInside](const sim::SimRequest& r) {
                if (r.function == 6 && r.reg == kPage1 + 10) {
                    AskEndOfJobs();
                }
                if (r.function == 6 && r.reg > kPage1 + 10 && DeviceJob::EndAsked()) {
                    endSeenInside = false;
                }
            });
        bool endSeenAfter = false;
        RunDeviceJob(window.data(), [&endSeenAfter] {
            TxParamModemDrun();
            endSeenAfter = DeviceJob::EndAsked();
        });
        QObject::disconnect(asked);
        EXPECT_TRUE(endSeenInside) << "the write saw the end before its last byte";
        EXPECT_TRUE(endSeenAfter) << "the end asked was lost";
        const QStringList writes = pageWrites();
        if (!refused) {
            EXPECT_EQ(writes.size(), 722);
            continue;
        }
        ASSERT_FALSE(writes.isEmpty());
        EXPECT_EQ(writes.size(), 250 + 1);
        EXPECT_TRUE(writes.last().startsWith(QStringLiteral("1.6.%1.").arg(kPage2)));
    }
}

// An erased device (every byte 0xFF) shows empty fields, no number and no ticked box; what the
// operator does not edit goes back byte for byte, so that the next read shows it empty again.
TEST_F(TarvModemPagesTest, ErasedFieldsShowEmptyAndGoBackAsTheyCame) {
    const int pages[][2] = {{kPage1, 250}, {kPage2, 232}, {kPage3, 240}};
    for (const auto& [first, size] : pages) {
        for (int reg = first; reg < first + size; ++reg) {
            setByte(reg, 255);
        }
    }
    RxParamModemDrun();
    const char* const boxes[] = {"QurId",      "Tn_Qur",         "Tn_Cpc",       "GSMTn_Sms",
                                 "GSMEm_Add",  "gprs_apn",       "SIM_pin",      "smpt_srv",
                                 "ftp_srv",    "AlarmCallDelay", "CallInterval", "txtCallHour",
                                 "txtCallMin", "PcCallAttempts"};
    for (const char* name : boxes) {
        EXPECT_EQ(window->box(QLatin1String(name))->text(), QString()) << name;
    }
    for (const QCheckBox* c : window->findChildren<QCheckBox*>()) {
        EXPECT_FALSE(c->isChecked()) << c->objectName().toStdString();
    }

    window->box("QurId")->setText(QStringLiteral("Plant West"));
    window->box("AlarmCallDelay")->setText(QStringLiteral("5"));
    window->check("CallAlarm")->setChecked(true);
    window->TxButton_Click();
    TxParamModemDrun();
    EXPECT_EQ(text(kPage1, 30), QByteArray("Plant West").leftJustified(30, ' '));
    EXPECT_EQ(byteAt(kPage1 + 66), 5);
    EXPECT_EQ(byteAt(kPage1 + 60), 0b0001'0000);  // flags A as the boxes show them
    const QList<int> edited = [] {
        QList<int> regs;
        for (int i = 0; i < 30; ++i) {
            regs << kPage1 + i;
        }
        return regs << kPage1 + 60 << kPage1 + 66;
    }();
    for (const auto& [first, size] : pages) {
        for (int reg = first; reg < first + size; ++reg) {
            if (!edited.contains(reg)) {
                ASSERT_EQ(byteAt(reg), 255) << "register " << reg;
            }
        }
    }

    RxParamModemDrun();
    EXPECT_EQ(window->box("QurId")->text(), QStringLiteral("Plant West"));
    EXPECT_EQ(window->box("Tn_Qur")->text(), QString());
    EXPECT_EQ(window->box("PcCallAttempts")->text(), QString());
    EXPECT_TRUE(window->check("CallAlarm")->isChecked());
    EXPECT_FALSE(window->check("GSMCallSMS2")->isChecked());  // flags B still erased
}

TEST_F(TarvModemPagesTest, OnADirectLinkTheRestartFollowsOnlyAWholeWrite) {
    LinkSettings.ModemMode = false;
    ModemState.Connected = false;
    RxParamModemDrun();
    engine.clearRequests();
    prompts.answer(PromptAnswer::Yes);
    TxParamModemDrun();
    QStringList tail = engine.traces().mid(engine.traces().size() - 2);
    EXPECT_EQ(tail, QStringList({QStringLiteral("1.6.%1.11").arg(0x2FF0),
                                 QStringLiteral("1.6.%1.4").arg(0x2F03)}));
    EXPECT_EQ(calls, QStringList({"GoOffline"}));

    // A write that breaks off restarts nothing and asks nothing.
    calls.clear();
    engine.clearRequests();
    prompts.shown.clear();
    CurrentInstrument.Slot = 1;
    RxParamModemDrun();
    tarv->addFault(sim::Fault::badChecksum().onFunction(6).onRegister(kPage2 + 5));
    engine.clearRequests();
    TxParamModemDrun();
    EXPECT_EQ(pageWrites().size(), 250 + 6);
    EXPECT_EQ(engine.traces().last(), QStringLiteral("1.6.%1.%2").arg(kPage2 + 5).arg(0));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(prompts.count(RecordingPrompts::Kind::Question), 0);
    EXPECT_EQ(prompts.messages(), 1);
    // The bytes before the one whose answer was damaged are in the controller's memory; that one
    // may have been taken (the reply was lost, not the write refused), those after it keep what
    // the controller held.
    EXPECT_EQ(prompts.shown.back().text,
              GetText(97) + QStringLiteral(" [Err]\r\n") + GetText(9145).arg(250 + 5).arg(722));
}

// Transmit on a direct link restarts the controller and takes pelm off line, whatever the answer
// to the modem question: the window says so, and offers no Receive that could only fail.
TEST_F(TarvModemPagesTest, ATransmitThatEndsOffLineSaysSo) {
    LinkSettings.ModemMode = false;
    ModemState.Connected = false;
    CurrentInstrument.Online = true;
    RxParamModemDrun();
    prompts.shown.clear();
    window->show();
    QTest::mouseClick(window->TxButton(), Qt::LeftButton);
    ASSERT_TRUE(std::exchange(PendingRequests.MdmParVeskTx, false));
    prompts.answer(PromptAnswer::No);  // no modem initialisation
    TxParamModemDrun();                // as the request dispatcher serves it
    EXPECT_EQ(calls, QStringList({"GoOffline"}));
    ASSERT_EQ(prompts.shown.size(), 2U);
    EXPECT_EQ(prompts.shown[0].kind, RecordingPrompts::Kind::Question);
    EXPECT_EQ(prompts.shown[1].text, GetText(8652));
    EXPECT_FALSE(window->RxButton()->isEnabled());
    EXPECT_FALSE(window->TxButton()->isEnabled());
    window->Form_Activate();  // the window comes to the front again
    EXPECT_FALSE(window->RxButton()->isEnabled());
    EXPECT_FALSE(window->TxButton()->isEnabled());
}

// The window comes to the front while its Transmit waits: it stays busy meanwhile, and Transmit
// and Receive are offered again once the write has left the waiting.
TEST_F(TarvModemPagesTest, AnActivationWhileTransmitWaitsKeepsTheButtonsForAfter) {
    RxParamModemDrun();
    window->show();
    QTest::mouseClick(window->TxButton(), Qt::LeftButton);
    ASSERT_TRUE(PendingRequests.MdmParVeskTx);
    window->Form_Activate();
    EXPECT_FALSE(window->TxButton()->isEnabled());
    EXPECT_FALSE(window->RxButton()->isEnabled());
    EXPECT_TRUE(TakeRequest(PendingRequests.MdmParVeskTx));
    EXPECT_TRUE(window->TxButton()->isEnabled());
    EXPECT_TRUE(window->RxButton()->isEnabled());
}

TEST_F(TarvModemPagesTest, NoByteIsWrittenWhenTheBankSelectionWasNotTaken) {
    RxParamModemDrun();
    engine.clearRequests();
    tarv->addFault(sim::Fault::exception(2).onFunction(6).onRegister(0x5050));
    TxParamModemDrun();
    EXPECT_TRUE(pageWrites().isEmpty());
    EXPECT_EQ(prompts.messages(), 1);
}

TEST_F(TarvModemPagesTest, NothingGoesOutWithoutALoginOrAWholeReadOfThisInstrument) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"nothing read", [] {}},
        {"nobody logged in",
         [] {
             RxParamModemDrun();
             UserLogin = false;
         }},
        {"read broken off",
         [this] {
             tarv->addFault(sim::Fault::exception(2).onFunction(4).onRegister(0x8350).forTimes(1));
             RxParamModemDrun();
         }},
        {"another instrument now",
         [] {
             RxParamModemDrun();
             CurrentInstrument.Slot = 2;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserLogin = true;
        CurrentInstrument.Slot = 1;
        ClearTarvModemPages();
        c.arrange();
        engine.clearRequests();
        TxParamModemDrun();
        EXPECT_TRUE(engine.traces().isEmpty());
    }
}

TEST_F(TarvModemPagesTest, PasswordsHoldTheDeviceLengthAndKeepTheirBrackets) {
    const std::pair<const char*, int> secrets[] = {
        {"SIM_pin", 15}, {"SMSPwd", 10}, {"apn_passw", 32}, {"ftp_passw", 15}, {"smpt_passw", 16}};
    for (const auto& [name, length] : secrets) {
        QLineEdit* b = window->box(QString::fromLatin1(name));
        EXPECT_EQ(b->maxLength(), length) << name;
        EXPECT_EQ(b->echoMode(), QLineEdit::Password) << name;
        b->setText(QStringLiteral("a(b)"));
        Q_EMIT b->editingFinished();
        EXPECT_EQ(b->text(), QStringLiteral("a(b)")) << name;
    }
}

TEST_F(TarvModemPagesTest, TheExpertToggleNeedsTheAdvancedLogin) {
    window->Image1_DblClick();
    EXPECT_EQ(ModemState.AllView, 0);
    AdvancedLogin = true;
    window->Image1_DblClick();
    EXPECT_EQ(ModemState.AllView, -1);
    window->Form_Activate();
    EXPECT_FALSE(window->All_view()->isHidden());
    window->All_view_Click();
    EXPECT_TRUE(window->advancedVisible());
    window->Image1_DblClick();
    EXPECT_EQ(ModemState.AllView, 0);
}

// Esc, the close box and Exit leave the window by the same closing code: the pages read from
// the device (with the SIM PIN) go, and a read still asked for is withdrawn.
TEST_F(TarvModemPagesTest, EveryWayOutForgetsThePagesAndWithdrawsTheRead) {
    const auto pin = [] {
        const auto& page = ModemState.TarvMdmPages[1];
        return QByteArray(reinterpret_cast<const char*>(&page[156]), 4);
    };
    for (const auto& [way, leave] : test::ModemParamWaysOut<frmMdmParVesk>()) {
        SCOPED_TRACE(way);
        delete window.data();
        window = new frmMdmParVesk;
        window->show();
        RxParamModemDrun();
        ASSERT_EQ(pin(), QByteArrayLiteral("1234"));
        PendingRequests.MdmParVeskRx = true;
        leave(*window);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(pin(), QByteArray(4, '\0'));
        EXPECT_FALSE(TarvPagesReadFrom().Known());
        EXPECT_FALSE(PendingRequests.MdmParVeskRx);
    }
}

// An edit not sent (a box, a call flag) goes by no way out without the question the setup
// windows ask (102): No keeps the window with the edit, Yes lets it go. After a transmit the
// controller took, nothing is left to ask about.
TEST_F(TarvModemPagesTest, EveryWayOutAsksBeforeAnEditNotSentIsLost) {
    test::ExpectEveryWayOutAsksBeforeAnEditNotSentIsLost<frmMdmParVesk>(
        {window,
         [this] {
             delete window.data();
             window = new frmMdmParVesk;
             window->show();
             RxParamModemDrun();
         },
         [] { return TarvPagesReadFrom().Known(); },
         {{"box", [](frmMdmParVesk& w) { w.box("gprs_apn")->insert(QStringLiteral("2")); }},
          {"flag",
           [](frmMdmParVesk& w) {
               QCheckBox* first = w.findChildren<QCheckBox*>().value(0);
               ASSERT_NE(first, nullptr);
               first->toggle();
           }}},
         [this](frmMdmParVesk& w) {
             w.box("gprs_apn")->setText(QStringLiteral("web"));
             TxParamModemDrun();
             ASSERT_EQ(text(kPage1 + 171, 3), QByteArray("web"));
         }},
        prompts);
}

// The main window's close box clicked while the Transmit the operator asked for waits for the
// controller asks about the window's edits not sent before any job is asked to end. Kept (No to
// 102), the program goes on and the Transmit writes every page byte: had the close box ended it
// first, the controller would keep its old pages (or half of the new ones) without a word, while
// the operator believes them sent.
TEST_F(TarvModemPagesTest, KeepingAnEditAtTheCloseBoxEndsNoJobUnderWay) {
    RxParamModemDrun();
    window->show();
    static_cast<void>(MainWindow());
    int ended = 0;
    setProcessEnd([&ended](int) { ++ended; });
    // Without the close box first, the same job writes every page byte; then with it.
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "the close box clicked during the Transmit" : "undisturbed");
        const QString apn = closeBox ? QStringLiteral("xyz") : QStringLiteral("web");
        engine.clearRequests();
        window->box("gprs_apn")->setText(apn);
        QLineEdit* other = window->box("ftp_user");
        other->setText(other->text() + QStringLiteral("2"));
        prompts.shown.clear();
        prompts.answer(PromptAnswer::No);  // keep the window's edits: the program goes on
        // The Transmit's job, in whose wait (the bank selection's reply) the close box comes.
        RunDeviceJob(window.data(), [closeBox] {
            if (closeBox) {
                QCloseEvent close;
                QCoreApplication::sendEvent(&MainWindow(), &close);
            }
            TxParamModemDrun();
        });
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(ended, 0) << "the operator kept the edits: the program goes on";
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        QStringList told;
        for (const RecordingPrompts::Shown& shown : prompts.shown) {
            told << shown.text;
        }
        EXPECT_TRUE(pageWrites().size() == 722 || told.size() > 1)
            << "page bytes written: " << pageWrites().size()
            << " of 722; told: " << told.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(text(kPage1 + 171, 3), apn.toLatin1()) << "the Transmit asked for";
    }
    setProcessEnd({});
}

TEST_F(TarvModemPagesTest, ClosingTheWindowForgetsThePages) {
    RxParamModemDrun();
    ASSERT_EQ(TarvPagesReadFrom().Slot, 1);
    window->close();
    EXPECT_FALSE(TarvPagesReadFrom().Known());
    EXPECT_EQ(ModemState.TarvMdmPages[1][0], 0);
}

// The credentials of the pages (SMS, FTP, SMTP and APN passwords, SIM PIN) stay in none of the
// link's buffers once a transfer is over, also when a write breaks off at one of their bytes.
TEST_F(TarvModemPagesTest, NoTransferLeavesACredentialInTheLinksBuffers) {
    const std::pair<int, QByteArray> credentials[] = {{kPage1 + 70, "smsqwrty"},
                                                      {kPage1 + 235, "ftpxyzkq"},
                                                      {kPage2 + 64, "smtpkjhg"},
                                                      {kPage3 + 96, "apnvwxyz"}};
    for (const auto& [reg, secret] : credentials) {
        put(reg, secret);
    }
    const auto heldAny = [&credentials] {
        return std::any_of(std::begin(credentials), std::end(credentials),
                           [](const auto& c) { return LinkBuffersHold(c.second); });
    };
    RxParamModemDrun();
    ASSERT_EQ(window->box("smpt_passw")->text(), QStringLiteral("smtpkjhg"));
    EXPECT_FALSE(heldAny()) << "after the read";
    TxParamModemDrun();
    EXPECT_FALSE(heldAny()) << "after the write";

    tarv->addFault(sim::Fault::exception(4).onFunction(6).onRegister(kPage2 + 66));
    TxParamModemDrun();
    ASSERT_EQ(engine.traces().last(), QStringLiteral("1.6.%1.%2").arg(kPage2 + 66).arg(int{'t'}));
    EXPECT_TRUE(LinkBuffersWiped()) << "after a write broken off at a password byte";
}

// Pages read from one controller never go into another, whether the operator picked another
// instrument or another controller answers at the same slot: Transmit is refused with its
// message, and the window keeps what it shows.
TEST_F(TarvModemPagesTest, PagesReadFromOneControllerAreNeverSentIntoAnother) {
    engine.add(2, spec(sim::Family::Tarv, 10));
    expectRefusedIntoAnotherController(
        [this] {
            RxParamModemDrun();
            ASSERT_TRUE(window->TxButton()->isEnabled());
        },
        [this] {
            window->TxButton_Click();
            // Taken as the dispatcher takes it before serving it.
            static_cast<void>(TakeRequest(PendingRequests.MdmParVeskTx));
            TxParamModemDrun();
            EXPECT_EQ(window->box("QurId")->text(), QStringLiteral("Tarv North"));
        });
}

}  // namespace
}  // namespace pelm::test
