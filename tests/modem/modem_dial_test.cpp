#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <functional>

#include "base/TextFile.h"
#include "core/SettingsFile.h"
#include "link/SerialPortOpen.h"
#include "modem/ModemFixture.h"
#include "modem/frmMdmCall.h"
#include "state/ControllerIdentity.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"
#include "state/SlotLinesKept.h"
#include "texts/OtherController.h"
#include "texts/Texts.h"
#include "ui/main/Label.h"

namespace pelm::test {
namespace {

class ModemDialTest : public ModemFixture {
  protected:
    void SetUp() override {
        ModemFixture::SetUp();
        phoneBook({{QStringLiteral("North plant"), QStringLiteral("0444 123456"), 2},
                   {QStringLiteral("O'Brien \"East\""), QStringLiteral("0444 777"), 1},
                   {QStringLiteral("Twin"), QStringLiteral("111"), 3},
                   {QStringLiteral("Twin"), QStringLiteral("222"), 4}});
        window = new frmMdmCall;
        window->show();
    }
    void TearDown() override {
        delete window.data();
        ModemFixture::TearDown();
    }

    void choose(const QString& desc) {
        window->TelIndex()->setCurrentIndex(window->TelIndex()->findText(desc));
        window->TelIndex_Click();
    }

    QPointer<frmMdmCall> window;
};

TEST_F(ModemDialTest, DialConnectsThenTheStationIsScannedAndTakenOnLineOverTheModem) {
    engine.add(1, spec(sim::Family::Pelm, 1));
    engine.add(2, spec(sim::Family::Pelm, 2));
    InstallationRecords::enable(1);
    InstallationRecords::enable(2);
    CurrentInstrument.Slot = 1;
    CurrentInstrument.RequestedSlot = 1;

    static_cast<void>(MainWindow());
    EXPECT_EQ(window->TelIndex()->count(), 4);
    choose(QStringLiteral("North plant"));
    EXPECT_EQ(window->TelNum()->text(), QStringLiteral("0444 123456"));
    EXPECT_EQ(ModemState.StationName, QStringLiteral("North plant"));
    EXPECT_EQ(ModemState.StationDevices, 2);

    window->ModemDial();
    EXPECT_EQ(modem.commands(), QStringList({"ATE0", "ATD 0444 123456"}));
    EXPECT_TRUE(ModemState.Connected);
    EXPECT_FALSE(ModemState.Dialling);
    EXPECT_TRUE(CDHolding());
    EXPECT_EQ(CurrentInstrument.SlotCount, 2);
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(MainWindow().statusPanel(QStringLiteral("Modem"))->text(),
              GetText(301).toUpper() + QStringLiteral(" North plant"));

    // What the core does once the call window has closed with carrier: scan and go on line,
    // every request in Modbus ASCII through the modem's line.
    setLoopOps(nullptr);
    loopOps().ScanDevice(false);
    EXPECT_EQ(InstrumentsFound, 2);
    EXPECT_NE(InstrumentTable[1].Present, 0);
    EXPECT_NE(InstrumentTable[2].Present, 0);
    loopOps().GoOnline();
    EXPECT_TRUE(CurrentInstrument.Online);
    ASSERT_FALSE(engine.requests().isEmpty());
    for (const sim::SimRequest& r : engine.requests()) {
        EXPECT_TRUE(r.ascii && r.checksumOk) << r.raw.toStdString();
    }
    EXPECT_TRUE(engine.traces().contains(QStringLiteral("1.17.0.0")));
    setLoopOps(&ops);
}

// The settings file's slot count line that did not read is saved back as it stood, with its slot
// lines, until the slots are set. A call that connects sets them to the station's: the next save
// writes the station's count, not the file's old line over it; a call that fails sets nothing.
TEST_F(ModemDialTest, AConnectedCallSavesTheStationsSlotCountOverTheFilesKeptLine) {
    engine.add(1, spec(sim::Family::Pelm, 1));
    engine.add(2, spec(sim::Family::Pelm, 2));
    const QStringList kept = {QStringLiteral("[ADD]12 001"), QStringLiteral("001 FIRST"),
                              QStringLiteral("001 SECOND")};
    static_cast<void>(MainWindow());
    modem.setDialResult(QStringLiteral("0444 777"), QStringLiteral("BUSY"));
    SlotLinesKeptAsTheyStood = kept;
    choose(QStringLiteral("O'Brien \"East\""));
    window->ModemDial();
    ASSERT_FALSE(ModemState.Connected);
    EXPECT_EQ(SlotLinesKeptAsTheyStood, kept) << "a call that failed set the slots";

    choose(QStringLiteral("North plant"));
    window->ModemDial();
    ASSERT_TRUE(ModemState.Connected);
    ASSERT_TRUE(SalvaOpzioni());
    const QStringList saved = readTextLines(SettingsFilePath()).value_or(QStringList{});
    ASSERT_GT(saved.size(), 6);
    EXPECT_TRUE(saved[4].startsWith(QLatin1String("[ADD]=02 "))) << saved[4].toStdString();
    EXPECT_NE(saved[6].toStdString(), kept[2].toStdString());
}

TEST_F(ModemDialTest, ABusyLineWaitsOutTheMinuteThenSaysSo) {
    modem.setDialResult(QStringLiteral("0444 123456"), QStringLiteral("BUSY"));
    choose(QStringLiteral("North plant"));
    const qint64 start = clock.monotonicMs();
    window->ModemDial();
    EXPECT_GE(clock.monotonicMs() - start, 60000);
    ASSERT_EQ(prompts.messages(), 1);
    EXPECT_EQ(prompts.shown.back().text, GetText(292));
    EXPECT_EQ(prompts.shown.back().title, GetText(289));
    EXPECT_FALSE(ModemState.Connected);
    EXPECT_TRUE(calls.contains(QStringLiteral("GoOffline")));
    EXPECT_TRUE(window->DialButton()->isEnabled());
    EXPECT_FALSE(window->BreakButton()->isEnabled());
    EXPECT_FALSE(window->HangButton()->isEnabled());
    EXPECT_EQ(window->Gauge1()->value(), 0);
}

TEST_F(ModemDialTest, AnyOtherAnswerIsShownAsTheModemSentIt) {
    modem.setDialResult(QStringLiteral("0444 777"), QStringLiteral("NO CARRIER"));
    choose(QStringLiteral("O'Brien \"East\""));
    window->ModemDial();
    ASSERT_EQ(prompts.messages(), 1);
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("\r\nNO CARRIER\r\n"));
    EXPECT_EQ(prompts.shown.back().title, QStringLiteral("MODEM ERROR"));
    EXPECT_EQ(prompts.shown.back().icon, PromptIcon::Warning);
    EXPECT_FALSE(window->isHidden());
}

TEST_F(ModemDialTest, NumbersThatAreNotDiallingTextNeverReachTheModem) {
    struct Case {
        const char* typed;
        int text;
    };
    const Case cases[] = {
        {"", 297},          {"   ", 297},      {"123\rATH0", 9302},
        {"0444;ATZ", 9302}, {"0444&F0", 9302}, {"0444\nATD9", 9302},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        prompts.shown.clear();
        window->TelNum()->setText(QString::fromLatin1(c.typed));
        window->ModemDial();
        EXPECT_EQ(prompts.beeps(), 1);
        ASSERT_EQ(prompts.messages(), 1);
        EXPECT_EQ(prompts.shown.back().text, GetText(c.text));
    }
    EXPECT_TRUE(modem.commands().isEmpty());
}

TEST_F(ModemDialTest, LookupTakesTheFirstOfTwinsAndQuotesAsOrdinaryCharacters) {
    choose(QStringLiteral("O'Brien \"East\""));
    EXPECT_EQ(window->TelNum()->text(), QStringLiteral("0444 777"));
    window->TelIndex()->setCurrentIndex(2);
    window->TelIndex_Click();
    EXPECT_EQ(window->TelNum()->text(), QStringLiteral("111"));
    EXPECT_EQ(ModemState.StationDevices, 3);
}

TEST_F(ModemDialTest, WithTheLineHeldTheOperatorDecidesBeforeAnythingIsSent) {
    ASSERT_TRUE(callAnswered());
    modem.clearCommands();
    window->TelNum()->setText(QStringLiteral("0444 9"));

    prompts.answer(PromptAnswer::No);
    window->ModemDial();
    EXPECT_TRUE(modem.commands().isEmpty());
    EXPECT_TRUE(modem.carrier());

    prompts.answer(PromptAnswer::Yes);
    prompts.answer(PromptAnswer::No);
    window->ModemDial();
    EXPECT_EQ(modem.commands(), QStringList({"+++", "ATH0"}));
    EXPECT_FALSE(modem.carrier());
}

// The program's minute passed and its wait cleared Connected, but the modem connected all the
// same and holds the line: the next dial offers it for hanging up (question 294) before anything
// goes down the line; No leaves it as it is, Yes hangs it up.
TEST_F(ModemDialTest, ALineTheModemHoldsOfItsOwnIsOfferedForHangingUpBeforeADial) {
    ModemState.PendingCmd = QStringLiteral("ATD 1");
    ASSERT_TRUE(SendAtCommand(QStringLiteral("CONNECT"), 5.0));
    ModemState.Connected = false;
    modem.clearCommands();
    window->TelNum()->setText(QStringLiteral("0444 9"));

    prompts.answer(PromptAnswer::No);
    window->ModemDial();
    ASSERT_EQ(prompts.count(RecordingPrompts::Kind::Question), 1);
    EXPECT_EQ(prompts.shown.back().text, GetText(294));
    EXPECT_TRUE(modem.commands().isEmpty());
    EXPECT_TRUE(modem.carrier());

    prompts.answer(PromptAnswer::Yes);
    prompts.answer(PromptAnswer::No);
    window->ModemDial();
    EXPECT_EQ(modem.commands(), QStringList({"+++", "ATH0"}));
    EXPECT_FALSE(modem.carrier());
}

// A dial the modem leaves without a result for the whole minute is still under way in the
// modem: it is ended before the operator is told, so that no call connects later behind the
// program's back. A dial the modem ended itself (BUSY) is not.
TEST_F(ModemDialTest, ADialThatTimesOutEndsTheModemsOwnDialling) {
    modem.setDialResult(QStringLiteral("0444 123456"), QString());  // rings on and on
    choose(QStringLiteral("North plant"));
    window->ModemDial();
    EXPECT_EQ(modem.commands(), QStringList({"ATE0", "ATD 0444 123456", "ATH0"}));
    ASSERT_EQ(prompts.messages(), 1);
    EXPECT_TRUE(prompts.shown.back().text.contains(GetText(8290)))
        << prompts.shown.back().text.toStdString();
    EXPECT_FALSE(ModemState.Connected);
    EXPECT_FALSE(modem.carrier());

    modem.clearCommands();
    modem.setDialResult(QStringLiteral("0444 123456"), QStringLiteral("BUSY"));
    window->ModemDial();
    EXPECT_EQ(modem.commands(), QStringList({"ATE0", "ATD 0444 123456"}));
}

TEST_F(ModemDialTest, AModemThatDoesNotWakeDialsOnlyWhenTheOperatorSaysSo) {
    modem.setSilent(true);
    window->TelNum()->setText(QStringLiteral("0444 9"));
    prompts.answer(PromptAnswer::No);
    window->ModemDial();
    EXPECT_EQ(modem.commands(), QStringList({"ATE0", "ATE0", "ATE0"}));
    EXPECT_TRUE(window->DialButton()->isEnabled());
    EXPECT_FALSE(window->HangButton()->isEnabled());
}

TEST_F(ModemDialTest, BreakDuringADialHangsUpAndEndsWithoutAMessage) {
    modem.setDialResult(QStringLiteral("0444 123456"), QString());  // rings on and on
    choose(QStringLiteral("North plant"));
    clock.onStep = [this] {
        if (modem.commands().contains(QStringLiteral("ATD 0444 123456")) &&
            window->BreakButton()->isEnabled() && !ModemState.BreakRequest) {
            window->BreakButton()->click();
        }
    };
    window->ModemDial();
    clock.onStep = nullptr;
    EXPECT_EQ(modem.commands(), QStringList({"ATE0", "ATD 0444 123456", "ATH0"}));
    EXPECT_EQ(prompts.messages(), 0);
    EXPECT_FALSE(ModemState.Connected);
    EXPECT_FALSE(ModemState.Dialling);
    EXPECT_TRUE(window->DialButton()->isEnabled());
    EXPECT_FALSE(window->BreakButton()->isEnabled());
    EXPECT_EQ(window->Gauge1()->value(), 0);
}

// The window closed (its close box, or Esc) while the dial waits for the modem's answer: the
// close ends the dial as Break does, at once rather than after the dial's minute. The modem's
// own dialling is hung up, the failure is not told (the operator asked for the end), and the
// window closes as the dial's job ends.
TEST_F(ModemDialTest, ACloseDuringADialEndsItAtOnceWithoutAMessage) {
    struct Case {
        const char* name;
        std::function<void(frmMdmCall*)> close;
    };
    const Case cases[] = {
        {"the close box", [](frmMdmCall* w) { w->close(); }},
        {"Esc", [](frmMdmCall* w) { QTest::keyClick(w, Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (window.isNull()) {
            window = new frmMdmCall;
        }
        window->show();
        modem.clearCommands();
        prompts.shown.clear();
        modem.setDialResult(QStringLiteral("0444 123456"), QString());  // rings on and on
        choose(QStringLiteral("North plant"));
        bool closed = false;
        clock.onStep = [this, &c, &closed] {
            if (!closed && modem.commands().contains(QStringLiteral("ATD 0444 123456"))) {
                closed = true;
                c.close(window);
            }
        };
        const qint64 start = clock.monotonicMs();
        window->DialButton()->click();
        clock.onStep = nullptr;
        ASSERT_TRUE(closed);
        EXPECT_LT(clock.monotonicMs() - start, 60000) << "the close waited out the dial";
        EXPECT_EQ(modem.commands(), QStringList({"ATE0", "ATD 0444 123456", "ATH0"}));
        EXPECT_EQ(prompts.messages(), 0);
        EXPECT_FALSE(ModemState.Connected);
        EXPECT_FALSE(ModemState.Dialling);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull() || !window->isVisible());
    }
}

// A port that shows a carrier with no modem behind it (a floating line, a port without the
// line wired): no connection is held, so none is offered for hanging up, and the question
// that the modem does not answer names the port.
TEST_F(ModemDialTest, APortWithoutAModemAsksOnlyWhetherToDialAnywayAndNamesThePort) {
    modem.setSilent(true);
    QFile carrier(modem.carrierFile());
    ASSERT_TRUE(carrier.open(QIODevice::WriteOnly));
    carrier.write("1");
    carrier.close();
    ASSERT_TRUE(CDHolding());
    Comm1.CommPort = 3;
    LinkSettings.ComPort = 3;
    window->TelNum()->setText(QStringLiteral("0444 9"));

    prompts.answer(PromptAnswer::No);
    window->ModemDial();
    ASSERT_EQ(prompts.count(RecordingPrompts::Kind::Question), 1);
    const QString question = prompts.shown.back().text;
    EXPECT_TRUE(question.contains(GetText(293))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("COM3"))) << question.toStdString();
    EXPECT_TRUE(question.contains(modem.slavePath())) << question.toStdString();
    EXPECT_EQ(modem.commands(), QStringList({"ATE0", "ATE0", "ATE0"}));
    EXPECT_EQ(window->Gauge1()->value(), 0);
    EXPECT_TRUE(window->DialButton()->isEnabled());
}

// "Dial anyway" on a port without a modem: the dial waits out its minute and then says that the
// call failed, and the status bar names no modem state. Once a modem has answered it does,
// until the link leaves the modem.
TEST_F(ModemDialTest, ADialNoModemAnswersSaysItFailedAndShowsNoModemState) {
    const Label* panel = MainWindow().statusPanel(QStringLiteral("Modem"));
    modem.setSilent(true);
    window->TelNum()->setText(QStringLiteral("0444 9"));
    prompts.answer(PromptAnswer::Yes);
    window->ModemDial();
    // The dial got no result from the modem, so it is ended as one still under way.
    EXPECT_EQ(modem.commands(), QStringList({"ATE0", "ATE0", "ATE0", "ATD 0444 9", "ATH0"}));
    ASSERT_EQ(prompts.messages(), 1);
    EXPECT_TRUE(prompts.shown.back().text.contains(GetText(8290)))
        << prompts.shown.back().text.toStdString();
    EXPECT_EQ(panel->text(), QString());
    EXPECT_TRUE(window->DialButton()->isEnabled());

    modem.setSilent(false);
    modem.setDialResult(QStringLiteral("0444 9"), QStringLiteral("NO CARRIER"));
    window->ModemDial();
    EXPECT_EQ(panel->text(), GetText(302).toUpper());

    // The operator goes back to the TCP link; the link switch shows the modem state again.
    LinkSettings.ModemMode = false;
    LinkSettings.LinkType = 3;
    ShowModemStatus();
    EXPECT_TRUE(panel->text().isEmpty());
    UnloadMainWindow();
}

TEST_F(ModemDialTest, ExitDuringADialOnlyBeeps) {
    ModemState.Dialling = true;
    window->Command1_Click();
    EXPECT_EQ(prompts.beeps(), 1);
    EXPECT_TRUE(window->isVisible());
    ModemState.Dialling = false;
    window->Command1_Click();
    EXPECT_FALSE(window->isVisible());
}

// Values read during a call go back to the station of that call however its number is typed
// when it is dialled again; another number is another station.
TEST_F(ModemDialTest, ValuesReadDuringACallGoBackToTheSameStationHoweverItsNumberIsTyped) {
    engine.add(1, spec(sim::Family::Pelm, 1));
    InstallationRecords::enable(1);
    CurrentInstrument.Slot = 1;
    CurrentInstrument.RequestedSlot = 1;
    static_cast<void>(MainWindow());
    // The number typed into a call window opened for it, and dialled.
    const auto dial = [](const QString& number) {
        const QPointer<frmMdmCall> call = new frmMdmCall;
        call->show();
        call->TelNum()->setText(number);
        call->ModemDial();
        delete call.data();
    };
    delete window.data();
    dial(QStringLiteral("0301234"));
    ASSERT_TRUE(ModemState.Connected);
    const ControllerIdentity readFrom = CurrentController();

    struct Case {
        const char* typed;
        bool sameStation;
    };
    const Case cases[] = {
        {"030 1234", true},    {"030-1234", true}, {"T0301234", true},
        {"(030) 12.34", true}, {"0305678", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        prompts.answer(PromptAnswer::Yes);  // hang up the call held
        prompts.answer(PromptAnswer::Yes);  // and dial
        dial(QLatin1String(c.typed));
        ASSERT_TRUE(ModemState.Connected);
        prompts.shown.clear();
        EXPECT_EQ(MaySendTo(readFrom), c.sameStation);
        EXPECT_EQ(prompts.shown.size(), c.sameStation ? 0U : 1U);
    }
}

// The phone book's device count is the operator's typing (any whole number, or none when the
// number is typed without a station picked): a call that connects leaves a slot count of 1 to
// 32, the only counts the slot table, the options page and the settings file have room for.
TEST_F(ModemDialTest, AConnectedCallLeavesASlotCountTheSlotsHaveRoomFor) {
    delete window.data();
    phoneBook({{QStringLiteral("Many"), QStringLiteral("555"), 40},
               {QStringLiteral("None"), QStringLiteral("666"), 0},
               {QStringLiteral("Minus"), QStringLiteral("777"), -3}});
    static_cast<void>(MainWindow());
    // The first call is typed with no station picked; each later one hangs up the call held.
    const char* const stations[] = {"", "Many", "None", "Minus"};
    bool first = true;
    for (const char* station : stations) {
        SCOPED_TRACE(station);
        if (!first) {
            prompts.answer(PromptAnswer::Yes);  // hang up the call held
            prompts.answer(PromptAnswer::Yes);  // and dial
        }
        first = false;
        CurrentInstrument.SlotCount = 2;
        window = new frmMdmCall;
        window->show();
        if (*station == '\0') {
            window->TelNum()->setText(QStringLiteral("888"));
        } else {
            choose(QLatin1String(station));
        }
        window->ModemDial();
        delete window.data();
        ASSERT_TRUE(ModemState.Connected);
        EXPECT_GE(CurrentInstrument.SlotCount, 1);
        EXPECT_LE(CurrentInstrument.SlotCount, 32);
    }
}

}  // namespace
}  // namespace pelm::test
