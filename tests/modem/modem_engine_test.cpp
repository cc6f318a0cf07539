/*
 * Tests the modem engine against the fixture's simulated modem and stepped clock. They cover when
 * an AT exchange completes, init retries and init-string filtering, hang-up with and without
 * carrier or a pending break, waiting for text, the status panel, carrier loss and dial-number
 * checks. Every test shares the global ModemState and LinkSettings. Each exchange is started by
 * setting ModemState.PendingCmd before calling SendAtCommand with the awaited text and a time-out
 * in seconds.
 */
#include <gtest/gtest.h>

#include "modem/ModemEngine.h"
#include "modem/ModemFixture.h"
#include "state/LinkSettings.h"
#include "state/ModemState.h"
#include "support/LogCapture.h"
#include "texts/Texts.h"
#include "ui/main/Label.h"
#include "ui/main/frmMain.h"

namespace pelm::test {
namespace {

using ModemEngineTest = ModemFixture;

// One scripted answer: the raw bytes the simulated modem returns for ATE0, and whether
// SendAtCommand must report success for them.
struct ReplyCase {
    const char* name;
    QByteArray reply;
    bool ok;
};

// What completes an exchange: the expected text anywhere, case-sensitive, and a final LF.
TEST_F(ModemEngineTest, ExchangeCompletesOnTheExpectedTextEndedByLineFeed) {
    const ReplyCase cases[] = {
        {"plain", "\r\nOK\r\n", true},
        {"after its echo", "ATE0\r\r\nOK\r\n", true},
        {"without the final LF", "\r\nOK", false},
        {"in lower case", "\r\nok\r\n", false},
        {"another answer", "\r\nERROR\r\n", false},
    };
    modem.setEcho(false);  // the replies below carry their own echo
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        modem.setReply(QStringLiteral("ATE0"), c.reply);
        // SendAtCommand takes no command argument, so each case sets the pending command that the
        // scripted reply is keyed to.
        ModemState.PendingCmd = QStringLiteral("ATE0");
        const qint64 start = clock.monotonicMs();
        EXPECT_EQ(SendAtCommand(QStringLiteral("OK"), 1.0), c.ok);
        // The whole raw reply, echo and CR LF included, is kept in ModemState.Reply whether or not
        // the exchange succeeded.
        EXPECT_EQ(ModemState.Reply.toLatin1(), c.reply);
        // A failed exchange ran out its whole time-out, and not much more.
        if (!c.ok) {
            // A time-out of 1.0 gives 1000 ms, so a failure must pass 1000 ms; the 1200 ms ceiling
            // leaves room for clock steps.
            EXPECT_GT(clock.monotonicMs() - start, 1000);
            EXPECT_LE(clock.monotonicMs() - start, 1200);
        }
    }
}

TEST_F(ModemEngineTest, AReplyCompletedAtExactlyTheTimeOutStillCounts) {
    modem.setEcho(false);
    modem.setReply(QStringLiteral("AT"), QByteArray());
    ModemState.PendingCmd = QStringLiteral("AT");
    const qint64 start = clock.monotonicMs();
    // The hook runs on every simulated clock step, so the ring lands at exactly 1000 ms and the
    // check at the time-out must be inclusive.
    clock.onStep = [&] {
        if (clock.monotonicMs() - start == 1000) {
            modem.ring();  // any text ending with LF: the awaited one
        }
    };
    EXPECT_TRUE(SendAtCommand(QStringLiteral("RING"), 1.0));
}

TEST_F(ModemEngineTest, AModemThatNeverAnswersFailsInitAfterThreeOneSecondTries) {
    modem.setSilent(true);
    const qint64 start = clock.monotonicMs();
    EXPECT_FALSE(ModemInit());
    // Three unanswered ATE0 tries of about one second each make roughly 3000 ms, allowing 400 ms
    // either way.
    EXPECT_EQ(modem.commands(), QStringList({"ATE0", "ATE0", "ATE0"}));
    EXPECT_NEAR(static_cast<double>(clock.monotonicMs() - start), 3000.0, 400.0);
}

TEST_F(ModemEngineTest, InitStringIsSentAsStoredButNeverWithControlCharacters) {
    struct Case {
        const char* name;
        QString init;
        QStringList sent;
    };
    // Empty or blank init strings are skipped, trailing blanks go out unchanged, and any CR or LF
    // drops the whole string, so no part of it is sent.
    const Case cases[] = {
        {"none", QString(), {"ATE0"}},
        {"blanks only", QStringLiteral("   "), {"ATE0"}},
        {"with trailing blanks", QStringLiteral("AT&F S0=0  "), {"ATE0", "AT&F S0=0  "}},
        {"smuggling a second command", QStringLiteral("AT&F\rATD123"), {"ATE0"}},
        {"with a line feed", QStringLiteral("AT&F\n"), {"ATE0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modem.clearCommands();
        LinkSettings.MdmInit = c.init;
        // Init succeeds even when the stored init string was dropped.
        EXPECT_TRUE(ModemInit());
        EXPECT_EQ(modem.commands(), c.sent);
    }
}

// A GSM modem's init string may carry the SIM PIN: it reaches the modem, never the debug log.
TEST_F(ModemEngineTest, TheInitStringReachesTheModemButNotTheLog) {
    const LogCapture log;
    LinkSettings.MdmInit = QStringLiteral("AT+CPIN=4321");
    EXPECT_TRUE(ModemInit());
    EXPECT_EQ(modem.commands(), QStringList({"ATE0", "AT+CPIN=4321"}));
    // The ATE0 line shows that logging is live, so the missing PIN below is not just an empty log.
    EXPECT_TRUE(log.contains(QStringLiteral("[Modem] >> ATE0")));
    for (const QString& line : log.all()) {
        EXPECT_FALSE(line.contains(QStringLiteral("4321"))) << line.toStdString();
    }
    // The PIN must not remain in the pending command after init either.
    EXPECT_FALSE(ModemState.PendingCmd.contains(QStringLiteral("4321")));
}

TEST_F(ModemEngineTest, InitStaysSuccessfulWhenTheInitStringIsRefusedByTheModem) {
    LinkSettings.MdmInit = QStringLiteral("AT&BAD");
    modem.setReply(QStringLiteral("AT&BAD"), "\r\nERROR\r\n");
    EXPECT_TRUE(ModemInit());
    // Echo is off, so ATE0 was answered even though the init string got ERROR.
    EXPECT_FALSE(modem.echo());
}

TEST_F(ModemEngineTest, HangUpEscapesOnlyWithCarrierAndAlwaysSendsAth0) {
    // Without carrier: no escape, no guard pauses.
    ModemState.Connected = true;
    // Connected is set but there is no carrier, so only ATH0 is expected, with no escape.
    ModemHangUp();
    EXPECT_EQ(modem.commands(), QStringList({"ATH0"}));
    EXPECT_FALSE(ModemState.Connected);
    // The calls list records each GoOffline; this no-carrier path expects two of them.
    EXPECT_EQ(calls, QStringList({"GoOffline", "GoOffline"}));

    // With carrier: "+++" between two guard times, then ATH0, and the line is down.
    modem.clearCommands();
    calls.clear();
    // callAnswered brings the carrier up, and its commands are cleared so that only the hang-up's
    // commands are compared.
    ASSERT_TRUE(callAnswered());
    modem.clearCommands();
    const qint64 start = clock.monotonicMs();
    ModemHangUp();
    EXPECT_EQ(modem.commands(), QStringList({"+++", "ATH0"}));
    // The guard pauses around "+++" plus the ATH0 exchange take at least 4000 ms.
    EXPECT_GE(clock.monotonicMs() - start, 4000);
    EXPECT_FALSE(modem.carrier());
    EXPECT_FALSE(ModemState.Connected);
}

// A break raised for the dial under way must not leave the line up: the hang-up runs its own
// exchange to its end, and the break still reaches the outer wait.
TEST_F(ModemEngineTest, HangUpCompletesItsExchangeDespiteAPendingBreak) {
    ModemState.Connected = true;
    RequestModemBreak();
    ModemHangUp();
    EXPECT_EQ(modem.commands(), QStringList({"ATH0"}));
    EXPECT_FALSE(ModemState.Connected);
    // The break stays pending after the hang-up's own exchange, for the outer wait to see.
    EXPECT_TRUE(ModemState.BreakRequest);
}

TEST_F(ModemEngineTest, AHangUpThatIsNotAnsweredKeepsTheConnectionFlag) {
    modem.setSilent(true);
    ModemState.Connected = true;
    const qint64 start = clock.monotonicMs();
    ModemHangUp();
    EXPECT_TRUE(ModemState.Connected);
    // A silent modem runs the hang-up past 5000 ms and leaves Connected set, yet GoOffline is
    // still called once.
    EXPECT_GT(clock.monotonicMs() - start, 5000);
    EXPECT_EQ(calls, QStringList({"GoOffline"}));
}

TEST_F(ModemEngineTest, WaitForTextEndsByTheTextOrByABreak) {
    clock.onStep = [&] {
        modem.ring();
        // The hook clears itself so that only one ring is sent.
        clock.onStep = {};
    };
    WaitModemText(QStringLiteral("RING"));
    EXPECT_TRUE(ModemState.RingSeen);

    clock.onStep = [&] { RequestModemBreak(); };
    WaitModemText(QStringLiteral("RING"));
    // A break ends the wait without RingSeen being set.
    EXPECT_FALSE(ModemState.RingSeen);
}

TEST_F(ModemEngineTest, StatusPanelFollowsModeCarrierAndConnection) {
    SetLanguage(QStringLiteral("ENG"));
    Label* panel = MainWindow().statusPanel(QStringLiteral("Modem"));
    struct Case {
        const char* name;
        bool modemMode;
        bool carrier;
        bool connected;
        QString station;
        QString shown;
    };
    // Without a modem that answers there is no modem state to name, and with modem mode off
    // there is none either.
    modem.setSilent(true);
    ModemState.PendingCmd = QStringLiteral("ATE0");
    // The exchange is made to fail, so the panel has no answered modem state to show and stays
    // empty.
    ASSERT_FALSE(SendAtCommand(QStringLiteral("OK"), 1));
    ShowModemStatus();
    EXPECT_EQ(panel->text(), QString()) << "no modem answers";
    modem.setSilent(false);
    // Expected texts are built from text ids 301, 312 and 302, upper-cased, with the station name
    // appended only for 301.
    const Case cases[] = {
        {"station held", true, true, true, QStringLiteral("Plant"),
         GetText(301).toUpper() + " Plant"},
        {"call held", true, true, true, QString(), GetText(312).toUpper()},
        {"carrier without connection", true, true, false, QStringLiteral("Plant"),
         GetText(302).toUpper()},
        {"no carrier", true, false, true, QStringLiteral("Plant"), GetText(302).toUpper()},
        {"modem mode off", false, false, true, QStringLiteral("Plant"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Carrier is changed only when it differs from the case: it is raised by a CONNECT
        // exchange with a five-second time-out, or dropped.
        if (c.carrier && !modem.carrier()) {
            ModemState.PendingCmd = QStringLiteral("ATD 1");
            ASSERT_TRUE(SendAtCommand(QStringLiteral("CONNECT"), 5));
        } else if (!c.carrier && modem.carrier()) {
            modem.dropCarrier();
        }
        LinkSettings.ModemMode = c.modemMode;
        ModemState.Connected = c.connected;
        ModemState.StationName = c.station;
        ShowModemStatus();
        EXPECT_EQ(panel->text(), c.shown);
    }
    // The main window is unloaded so the panel does not outlive the test.
    UnloadMainWindow();
}

TEST_F(ModemEngineTest, ALostCarrierTakesTheProgramOffLine) {
    ASSERT_TRUE(callAnswered());
    CurrentInstrument.Online = true;
    // While carrier holds, the check succeeds and leaves Online untouched.
    EXPECT_TRUE(CheckModemCarrier());
    EXPECT_TRUE(CurrentInstrument.Online);

    modem.dropCarrier();
    // After a drop, the check fails, clears Connected and Online, and calls GoOffline once.
    EXPECT_FALSE(CheckModemCarrier());
    EXPECT_FALSE(ModemState.Connected);
    EXPECT_FALSE(CurrentInstrument.Online);
    EXPECT_EQ(calls, QStringList({"GoOffline"}));
}

TEST(ModemTexts, PhoneNumbersHoldOnlyDiallingCharacters) {
    struct Case {
        const char* number;
        bool accepted;
    };
    // Digits, blanks, + ( ) - , * # and the letters W, T and P pass. Empty or blank input, CR, LF,
    // ';', '&' and other letters fail.
    const Case cases[] = {
        {"0039 0444 123456", true},
        {"+39(0444)123-456", true},
        {"9W0444,,123", true},
        {"*31#0444", true},
        {"T0444P12", true},
        {"", false},
        {"   ", false},
        {"123\rATH", false},
        {"123;ATZ", false},
        {"123&F", false},
        {"12\n34", false},
        {"0444 abc", false},
    };
    for (const Case& c : cases) {
        // The number is printed with any failure.
        EXPECT_EQ(IsDiallingNumber(QString::fromLatin1(c.number)), c.accepted) << c.number;
    }
}

}  // namespace
}  // namespace pelm::test
