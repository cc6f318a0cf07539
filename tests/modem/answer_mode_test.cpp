#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <functional>

#include "base/OpenWindows.h"
#include "base/TextFile.h"
#include "link/LinkBuffers.h"
#include "modem/AnswerMode.h"
#include "modem/CallLog.h"
#include "modem/ModemFixture.h"
#include "modem/PelmModemImage.h"
#include "modem/frmIncoming.h"
#include "modem/frmMdmWait.h"
#include "sim/SimFault.h"
#include "state/CurrentInstrument.h"
#include "state/DeviceStatus.h"
#include "support/FileSizeLimit.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

constexpr int kAckRegister = 0x2F09;

// Answer mode against the simulated modem, scripted by what the windows show: the modem
// rings while the answer window waits for a call, the prompt is answered as the test says,
// and the window is closed once the calls of the test are over.
class AnswerModeTest : public ModemFixture {
  protected:
    enum class Reply { Yes, No, None };

    void SetUp() override {
        ModemFixture::SetUp();
        CurrentInstrument.Slot = 1;
        clock.onStep = [this] { step(); };
    }

    void step() {
        auto* wait = qobject_cast<frmMdmWait*>(FindForm(QStringLiteral("frmMdmWait")));
        if (wait == nullptr) {
            return;
        }
        if (frmIncoming* prompt = wait->Incoming(); prompt->isVisible()) {
            countDown << prompt->TimeLeft()->text();
            answerPrompt(*prompt);
            return;
        }
        if (!wait->isVisible() && wait->windowTitle() == GetText(309) && ++hiddenWaitSteps > 50) {
            // Gone from the screen but still waiting for a ring: break the wait for the test.
            waitedHidden = true;
            RequestModemBreak();
        }
        if (wait->windowTitle() != GetText(309) || !wait->isVisible()) {
            return;
        }
        // Once per wait for a call: every call in between sends the modem a command.
        const auto episode = modem.commands().size();
        if (episode == lastEpisode) {
            return;
        }
        lastEpisode = episode;
        callBackEnabled << wait->Command1()->isEnabled();
        if (whileWaiting) {
            whileWaiting(*wait);
        }
        if (rings > 0) {
            --rings;
            modem.ring();
        } else if (closeWithEsc) {
            QTest::keyClick(wait, Qt::Key_Escape);
        } else {
            wait->close();
        }
    }

    void answerPrompt(frmIncoming& prompt) {
        if (reply == Reply::Yes) {
            prompt.YesButton()->click();
        } else if (reply == Reply::No) {
            prompt.NoButton()->click();
        }
    }

    [[nodiscard]] int acks() const {
        return static_cast<int>(
            engine.traces().count(QStringLiteral("1.6.%1.1").arg(kAckRegister)));
    }

    [[nodiscard]] QStringList logLines() const {
        return readTextLines(CallLogPath()).value_or(QStringList{QStringLiteral("unreadable")});
    }

    qsizetype lastEpisode = -1;
    int rings = 1;
    Reply reply = Reply::Yes;
    bool closeWithEsc = false;  // the window is left with Esc, not its close box
    int hiddenWaitSteps = 0;
    bool waitedHidden = false;  // answer mode waited for a ring with its window gone
    QStringList countDown;
    QList<bool> callBackEnabled;
    std::function<void(frmMdmWait&)> whileWaiting;  // looks at the window at each wait for a call
};

TEST_F(AnswerModeTest, AnAcceptedCallIsAcknowledgedLoggedAndStaysOnLine) {
    sim::SimController* caller =
        pelmCaller(1, QStringLiteral("Plant North"), QStringLiteral("0444 55"));
    caller->setRegister(0x17, 0b1001);  // alarms 1 and 4
    ModemAnswerLoop();

    EXPECT_EQ(modem.commands(), QStringList({"ATA"}));
    EXPECT_TRUE(modem.carrier());
    EXPECT_TRUE(ModemState.Connected);
    EXPECT_TRUE(calls.contains(QStringLiteral("GoOnline")));
    EXPECT_EQ(acks(), 2);
    EXPECT_EQ(ModemState.CallerId, QStringLiteral("Plant North"));
    EXPECT_EQ(ModemState.CallerPhone, QStringLiteral("0444 55"));
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    const CallLogRow row = ParseCallLine(lines[0]);
    EXPECT_EQ(row.Date, QStringLiteral("03/09/26"));
    EXPECT_EQ(row.Id.trimmed(), QStringLiteral("Plant North"));
    EXPECT_EQ(row.Cause.trimmed(), GetText(5) + QStringLiteral(" A01"));
    EXPECT_EQ(row.Checked, CallChecked::Yes);
    EXPECT_EQ(row.Phone.trimmed(), QStringLiteral("0444 55"));
    EXPECT_EQ(FindForm(QStringLiteral("frmMdmWait")), nullptr);
}

// Every call may come from another station: the controller at the slot is identified by a scan
// before the program goes on line to it (which begins it afresh), for each call answered.
TEST_F(AnswerModeTest, EachCallIdentifiesTheCallerBeforeGoingOnLine) {
    pelmCaller(1, QStringLiteral("Plant North"), QString());
    rings = 2;
    reply = Reply::No;
    ModemAnswerLoop();
    const QStringList order =
        calls.filter(QRegularExpression(QStringLiteral("^(ScanDevice|GoOnline)")));
    EXPECT_EQ(order, QStringList({"ScanDevice", "GoOnline", "ScanDevice", "GoOnline"}));
}

TEST_F(AnswerModeTest, AnUnansweredPromptCountsDownLogsTheCallUncheckedAndHangsUp) {
    pelmCaller(1, QStringLiteral("Plant South"), QString());
    reply = Reply::None;
    ModemAnswerLoop();

    ASSERT_FALSE(countDown.isEmpty());
    EXPECT_EQ(countDown.first(), QStringLiteral("20"));
    EXPECT_EQ(countDown.last(), QStringLiteral("00"));
    EXPECT_EQ(modem.commands(), QStringList({"ATA", "+++", "ATH0", "ATH0"}));
    EXPECT_FALSE(ModemState.Connected);
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(ParseCallLine(lines[0]).Checked, CallChecked::No);
    // Waiting for the next call again, with Call back enabled once more.
    EXPECT_EQ(callBackEnabled, QList<bool>({true, true}));
}

TEST_F(AnswerModeTest, NoOnThePromptLogsTheCallCheckedThenHangsUp) {
    pelmCaller(1, QStringLiteral("Plant South"), QString());
    reply = Reply::No;
    ModemAnswerLoop();
    ASSERT_EQ(logLines().size(), 1);
    EXPECT_EQ(ParseCallLine(logLines()[0]).Checked, CallChecked::Yes);
    EXPECT_FALSE(modem.carrier());
}

TEST_F(AnswerModeTest, NoConnectWithinHalfAMinuteHangsUpAndWaitsAgain) {
    pelmCaller(1, QStringLiteral("Plant"), QString());
    modem.setAnswerResult(QString());
    const qint64 start = clock.monotonicMs();
    ModemAnswerLoop();
    EXPECT_GE(clock.monotonicMs() - start, 30000);
    EXPECT_EQ(modem.commands(), QStringList({"ATA", "ATH0", "ATH0"}));
    EXPECT_TRUE(engine.requests().isEmpty());
    EXPECT_EQ(logLines(), QStringList());
    // Call back stays disabled after a call that never connected.
    EXPECT_EQ(callBackEnabled, QList<bool>({true, false}));
}

TEST_F(AnswerModeTest, ConnectWithoutCarrierAsksNothingOfTheDevice) {
    pelmCaller(1, QStringLiteral("Plant"), QString());
    modem.setAnswerCarrier(false);
    ModemAnswerLoop();
    EXPECT_TRUE(engine.requests().isEmpty());
    EXPECT_EQ(logLines(), QStringList());
}

// A caller that could not be read is logged as unknown, never under the previous caller's
// name or alarm, and an alarm word that could not be read is no "No alarm".
TEST_F(AnswerModeTest, ACallerWhoseIdentificationFailedIsLoggedAsUnknown) {
    sim::SimController* caller = pelmCaller(1, QStringLiteral("New"), QStringLiteral("1"));
    caller->addFault(sim::Fault::exception(2).onFunction(4).onRegister(0x1100));
    caller->addFault(sim::Fault::exception(2).onFunction(4).onRegister(0x16));
    ModemState.CallerId = QStringLiteral("Previous caller");
    ModemState.CallerPhone = QStringLiteral("0999");
    DeviceStatus.AlarmWord = 1;
    DeviceStatus.AlarmBits = QStringLiteral("0000000000000001");
    ModemAnswerLoop();
    ASSERT_EQ(logLines().size(), 1);
    const CallLogRow row = ParseCallLine(logLines()[0]);
    EXPECT_EQ(row.Id.trimmed(), GetText(kUnknownCallerText));
    EXPECT_EQ(row.Phone.trimmed(), QString());
    EXPECT_EQ(row.Cause.trimmed(), GetText(kUnknownCauseText));
}

TEST_F(AnswerModeTest, AnAlarmWordThatCouldNotBeReadIsLoggedAsAnUnknownCause) {
    sim::SimController* caller = pelmCaller(1, QStringLiteral("Plant East"), QStringLiteral("7"));
    caller->addFault(sim::Fault::exception(2).onFunction(4).onRegister(0x16));
    ModemAnswerLoop();
    ASSERT_EQ(logLines().size(), 1);
    const CallLogRow row = ParseCallLine(logLines()[0]);
    EXPECT_EQ(row.Id.trimmed(), QStringLiteral("Plant East"));
    EXPECT_EQ(row.Cause.trimmed(), GetText(kUnknownCauseText));
    EXPECT_NE(GetText(kUnknownCauseText), GetText(96));
}

TEST_F(AnswerModeTest, ClosingTheWindowWhileWaitingEndsAnswerModeAndHangsUp) {
    rings = 0;
    MainWindow().hide();
    ModemAnswerLoop();
    EXPECT_EQ(modem.commands(), QStringList({"ATH0"}));
    EXPECT_TRUE(MainWindow().isVisible());
    EXPECT_EQ(FindForm(QStringLiteral("frmMdmWait")), nullptr);
    UnloadMainWindow();
}

// Esc runs the window's closing code as the close box does: the wait for a ring is broken,
// answer mode ends with the line hung up, and the main window comes back.
TEST_F(AnswerModeTest, EscWhileWaitingEndsAnswerModeAsTheCloseBoxDoes) {
    rings = 0;
    closeWithEsc = true;
    MainWindow().hide();
    ModemAnswerLoop();
    EXPECT_FALSE(waitedHidden);
    EXPECT_TRUE(ModemState.BreakRequest);
    EXPECT_EQ(modem.commands(), QStringList({"ATH0"}));
    EXPECT_TRUE(MainWindow().isVisible());
    EXPECT_EQ(FindForm(QStringLiteral("frmMdmWait")), nullptr);
    UnloadMainWindow();
}

// Esc after a call that was not accepted, once the window waits again: the same.
TEST_F(AnswerModeTest, EscAfterARefusedCallEndsAnswerModeAndShowsTheMainWindow) {
    pelmCaller(1, QStringLiteral("Plant South"), QString());
    reply = Reply::No;
    closeWithEsc = true;
    MainWindow().hide();
    ModemAnswerLoop();
    EXPECT_FALSE(waitedHidden);
    EXPECT_EQ(modem.commands().last(), QStringLiteral("ATH0"));
    EXPECT_FALSE(ModemState.Connected);
    EXPECT_TRUE(MainWindow().isVisible());
    EXPECT_EQ(FindForm(QStringLiteral("frmMdmWait")), nullptr);
    UnloadMainWindow();
}

TEST_F(AnswerModeTest, ALostCarrierAfterAnAcceptedCallTakesTheProgramOffLine) {
    pelmCaller(1, QStringLiteral("Plant"), QString());
    ModemAnswerLoop();
    ASSERT_TRUE(ModemState.Connected);
    calls.clear();
    modem.dropCarrier();
    EXPECT_FALSE(CheckModemCarrier());
    EXPECT_EQ(calls, QStringList({"GoOffline"}));
    EXPECT_FALSE(ModemState.Connected);
}

// Answer mode reads of the caller only its identification and its phone number: its SMS
// password and the rest of its modem parameters are never read, so nothing of them is kept.
TEST_F(AnswerModeTest, OnlyTheCallersNameAndNumberAreReadAndKept) {
    sim::SimController* caller =
        pelmCaller(1, QStringLiteral("Plant North"), QStringLiteral("0444 55"));
    for (int i = 0; i < 10; ++i) {
        caller->setRegister(static_cast<quint16>(0x1100 + kImageSmsPassword.offset + i),
                            static_cast<quint16>("pwqrstuvxy"[i]));
    }
    ModemAnswerLoop();
    ASSERT_EQ(logLines().size(), 1);
    EXPECT_EQ(ModemState.CallerId, QStringLiteral("Plant North"));
    EXPECT_EQ(ModemState.CallerPhone, QStringLiteral("0444 55"));
    QStringList modemReads;
    for (const QString& t : engine.traces()) {
        const int reg = t.section(QLatin1Char('.'), 2, 2).toInt();
        if (t.startsWith(QLatin1String("1.4.")) && reg >= 0x1100 && reg < 0x1100 + 240) {
            modemReads << t;
        }
    }
    EXPECT_EQ(modemReads, QStringList({QStringLiteral("1.4.%1.30").arg(0x1100),
                                       QStringLiteral("1.4.%1.15").arg(0x1100 + 140)}));
    EXPECT_TRUE(std::all_of(ModemState.PelmMdmImage.begin(), ModemState.PelmMdmImage.end(),
                            [](uint8_t b) { return b == 0; }));
    EXPECT_FALSE(PelmImageReadFrom().Known());
}

// A call that the log file cannot take (a full disk) stays in the grid, and the window says
// that the log could not be saved; the file keeps the calls it had.
TEST_F(AnswerModeTest, ACallTheLogFileCannotTakeStaysShownAndTheWindowSaysSo) {
    const QString older = FormatCallLine(
        {"03/01/26", "08:00:00", "Plant East", "No alarm", CallChecked::Yes, "0444 1"});
    ASSERT_TRUE(writeTextLines(CallLogPath(), {older}));
    pelmCaller(1, QStringLiteral("Plant South"), QStringLiteral("0444 2"));
    reply = Reply::No;
    QStringList shownIds;
    QString told;
    whileWaiting = [&](frmMdmWait& w) {
        shownIds.clear();
        for (int r = 0; r < w.CallGrid()->rowCount(); ++r) {
            shownIds << w.CallGrid()->item(r, 3)->text().trimmed();
        }
        const auto* notice = w.findChild<QLabel*>(QStringLiteral("NotSaved"));
        told = notice != nullptr && !notice->isHidden() ? notice->text() : QString();
    };
    {
        const FileSizeLimit full(150);
        ModemAnswerLoop();
    }
    EXPECT_EQ(shownIds, QStringList({"Plant East", "Plant South"}));
    EXPECT_TRUE(told.contains(GetText(8291))) << told.toStdString();
    EXPECT_TRUE(told.contains(CallLogPath())) << told.toStdString();
    EXPECT_EQ(logLines(), QStringList({older}));
    EXPECT_EQ(acks(), 2);  // the call is still acknowledged to the device
}

}  // namespace
}  // namespace pelm::test
