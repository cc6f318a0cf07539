// The modem windows hold to "one job at a time": a dial, an answered call and the transfers of
// the device-side modem parameters run with nothing of another job inside them, and none of
// these windows goes away under its work.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include "base/DeviceJob.h"
#include "base/EventPump.h"
#include "base/OpenWindows.h"
#include "base/SignalWait.h"
#include "core/MainLoop.h"
#include "link/SerialPort.h"
#include "link/SerialSettings.h"
#include "modem/AnswerMode.h"
#include "modem/CallLog.h"
#include "modem/ModemEngine.h"
#include "modem/ModemFixture.h"
#include "modem/frmIncoming.h"
#include "modem/frmMdmCall.h"
#include "modem/frmMdmPar.h"
#include "modem/frmMdmParVesk.h"
#include "modem/frmMdmWait.h"
#include "sim/SimEeprom.h"
#include "sim/modem/SimModem.h"
#include "sim/modem/SimModemPort.h"
#include "state/AccessFlags.h"
#include "state/AppFolders.h"
#include "state/CoreFlags.h"
#include "state/SetupJobs.h"
#include "support/JobHarness.h"

namespace pelm::test {
namespace {

using sim::Family;

// The simulated modem on the program's serial port, its line reaching the installation's
// controllers. The modem's waits run on the installation's virtual time, and each of them
// gives the test a step. The per-user folder (the call log) is a folder of its own.
class ModemLine {
  public:
    explicit ModemLine(SimInstallation& installation)
        : modem(installation.engine), port(dir.filePath(QStringLiteral("carrier"))) {
        EXPECT_TRUE(modem.open(dir.filePath(QStringLiteral("carrier"))));
        setSerialPort(&port);
        QString error;
        EXPECT_TRUE(port.open(modem.slavePath(), *ParseSerialSettings(QStringLiteral("9600,n,8,1")),
                              &error))
            << error.toStdString();
        AppFolders.UserDataDir = dir.path() + QLatin1Char('/');
        SetModemIdle([this, &clock = installation.clock](qint64 ms) {
            clock.advance(ms);
            if (onStep) {
                onStep();
            }
            SignalWait wait;
            wait.wakeOn(&serialPort(), &SerialPort::readyRead);
            wait.sleep(2);
        });
    }
    ~ModemLine() {
        SetModemIdle({});
        WatchModemCarrier(false);
        port.close();
        setSerialPort(nullptr);
        AppFolders = {};
    }
    ModemLine(const ModemLine&) = delete;
    ModemLine& operator=(const ModemLine&) = delete;

    QTemporaryDir dir;
    sim::SimModem modem;
    sim::SimModemPort port;
    std::function<void()> onStep;
};

// A modem line for each run of a scenario: made by its setUp, gone with its check, while the
// installation it reaches is still there.
struct ModemBench {
    void start(SimInstallation& installation) {
        line.reset();
        line = std::make_unique<ModemLine>(installation);
    }
    [[nodiscard]] QStringList commands() const {
        return line != nullptr ? line->modem.commands() : QStringList();
    }
    std::unique_ptr<ModemLine> line;
};

// A Pelm at slot 1, current and off line, with its identification and phone number among its
// modem parameters; the user is logged in.
void pelmAtSlotOne(SimInstallation& installation) {
    sim::SimController* pelm = installation.add(1, Family::Pelm, 1);
    SetCallerRegisters(pelm, QStringLiteral("Plant North"), QStringLiteral("0444 55"));
    pelm->setRegister(0x17, 0b1001);  // alarms 1 and 4
    InstrumentTable[1].DeviceType = 1;
    CurrentInstrument.Slot = 1;
    CurrentInstrument.RequestedSlot = 1;
    InitialConnectionDone = true;
    UserLogin = true;
    static_cast<void>(MainWindow());
}

// Answer mode as the command word runs it, inside a pass: the modem rings once, the prompt is
// left to run out, and once waiting again the window is closed. A close that came during the
// call has ended answer mode already.
void answerOneCall(const std::shared_ptr<ModemBench>& bench) {
    ModemLine& line = *bench->line;
    bool rang = false;
    line.onStep = [&line, &rang] {
        auto* window = qobject_cast<frmMdmWait*>(FindForm(QStringLiteral("frmMdmWait")));
        if (window == nullptr || !window->isVisible() || window->windowTitle() != GetText(309)) {
            return;
        }
        if (!rang) {
            rang = true;
            line.modem.ring();
        } else if (!window->rows().isEmpty()) {
            window->close();
        }
    };
    const DeviceJob pass;
    ModemAnswerLoop();
    line.onStep = nullptr;
}

// The call went through whole: logged once, unanswered, with its caller and cause, and the line
// is hung up.
void expectOneUnansweredCallLogged(SimInstallation&) {
    const std::optional<QList<CallLogRow>> rows = ReadCallLog(CallLogPath());
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->front().Id.trimmed(), QStringLiteral("Plant North"));
    EXPECT_EQ(rows->front().Cause.trimmed(), GetText(5) + QStringLiteral(" A01"));
    EXPECT_EQ(rows->front().Checked, CallChecked::No);
    EXPECT_FALSE(ModemState.Connected);
    EXPECT_EQ(FindForm(QStringLiteral("frmMdmWait")), nullptr);
    EXPECT_TRUE(MainWindow().isVisible());
}

class ModemWindowJobs : public ::testing::Test {
  protected:
    ~ModemWindowJobs() override {
        UserLogin = false;
        InitialConnectionDone = false;
        SetupJobs = {};
    }
};

// What a close or Esc asked during a dial leaves: the dial ended at once, as Break ends it, with
// nothing said (the operator asked for the end) and no modem connection.
void DialEndedByTheClose(JobScenario& scenario, const std::shared_ptr<ModemBench>& bench) {
    scenario.endsOnClose = true;
    scenario.checkAfterClose = [bench](SimInstallation& installation) {
        EXPECT_EQ(installation.prompts.messages(), 0);
        EXPECT_FALSE(ModemState.Connected);
        EXPECT_FALSE(ModemState.Dialling);
        bench->line.reset();
    };
}

// A dial that the modem answers with "NO CARRIER": the window stays and says so. A close asked
// during the dial ends it (it does not wait out the dial's minute) and closes the window.
TEST_F(ModemWindowJobs, CallWindowDial) {
    auto bench = std::make_shared<ModemBench>();
    JobScenario scenario;
    scenario.setUp = [bench](SimInstallation& installation) {
        bench->start(installation);
        bench->line->modem.setDialResult(QStringLiteral("0444 1"), QStringLiteral("NO CARRIER"));
    };
    scenario.open = [](SimInstallation&) {
        auto* window = new frmMdmCall;
        window->TelNum()->setText(QStringLiteral("0444 1"));
        window->show();
        return window;
    };
    scenario.start = [](SimInstallation&, QWidget* window) {
        qobject_cast<frmMdmCall*>(window)->DialButton()->click();
    };
    scenario.peerRequests = [bench] { return bench->commands(); };
    scenario.check = [bench](SimInstallation& installation) {
        EXPECT_EQ(bench->commands(), QStringList({"ATE0", "ATD 0444 1"}));
        ASSERT_EQ(installation.prompts.messages(), 1);
        EXPECT_EQ(installation.prompts.shown.back().title, QStringLiteral("MODEM ERROR"));
        EXPECT_FALSE(ModemState.Connected);
        EXPECT_FALSE(ModemState.Dialling);
        bench->line.reset();
    };
    DialEndedByTheClose(scenario, bench);
    ExpectJobUndisturbed(scenario);
}

// The call window as the Call menu opens it: "MdmCall" is posted, a pass shows the window
// modally and the dial runs inside that pass; the modem answers "NO CARRIER".
JobScenario dialFromTheCallMenu(const std::shared_ptr<ModemBench>& bench, const QString& result) {
    JobScenario scenario;
    scenario.setUp = [bench, result](SimInstallation& installation) {
        pelmAtSlotOne(installation);
        LinkSettings.ModemMode = true;
        bench->start(installation);
        bench->line->modem.setDialResult(QStringLiteral("0444 1"), result);
    };
    scenario.openingWord = QStringLiteral("MdmCall");
    scenario.formName = QStringLiteral("frmMdmCall");
    scenario.open = [](SimInstallation&) -> QWidget* {
        auto* window = qobject_cast<frmMdmCall*>(FindForm(QStringLiteral("frmMdmCall")));
        if (window != nullptr) {
            window->TelNum()->setText(QStringLiteral("0444 1"));
        }
        return window;
    };
    scenario.start = [](SimInstallation&, QWidget* window) {
        qobject_cast<frmMdmCall*>(window)->DialButton()->click();
    };
    scenario.peerRequests = [bench] { return bench->commands(); };
    return scenario;
}

// Runs a dial from the Call menu that the operator breaks: nothing is said, and pelm is left
// without the modem connection.
void ExpectCallBroken(JobScenario scenario, const std::shared_ptr<ModemBench>& bench) {
    scenario.check = [bench](SimInstallation& installation) {
        EXPECT_EQ(installation.prompts.messages(), 0);
        EXPECT_FALSE(ModemState.Connected);
        bench->line.reset();
    };
    const JobRun run = RunJob(scenario, Disturbance::None);
    EXPECT_TRUE(run.opened);
}

// A close, Esc or a click asked during the dial of the window the pass shows: the close ends the
// dial, and comes as the dial ends, while the pass is still under way.
TEST_F(ModemWindowJobs, CallWindowDialFromTheCallMenu) {
    auto bench = std::make_shared<ModemBench>();
    JobScenario scenario = dialFromTheCallMenu(bench, QStringLiteral("NO CARRIER"));
    scenario.check = [bench](SimInstallation& installation) {
        EXPECT_EQ(bench->commands(), QStringList({"ATE0", "ATD 0444 1"}));
        ASSERT_EQ(installation.prompts.messages(), 1);
        EXPECT_EQ(installation.prompts.shown.back().title, QStringLiteral("MODEM ERROR"));
        EXPECT_FALSE(ModemState.Connected);
        EXPECT_TRUE(InitialConnectionDone);  // the pass went on once the window had closed
        bench->line.reset();
    };
    DialEndedByTheClose(scenario, bench);
    ExpectJobUndisturbed(scenario);
}

// Break during a dial from the Call menu: the hang-up reaches the modem as the dial ends, inside
// the pass, with the window still there, not once the pass is over.
TEST_F(ModemWindowJobs, BreakHangsUpADialFromTheCallMenuAtOnce) {
    auto bench = std::make_shared<ModemBench>();
    JobScenario scenario = dialFromTheCallMenu(bench, QString());  // rings on and on
    scenario.start = [bench](SimInstallation&, QWidget* window) {
        auto* call = qobject_cast<frmMdmCall*>(window);
        bool clicked = false;
        bench->line->onStep = [&] {
            if (!clicked && bench->commands().contains(QStringLiteral("ATD 0444 1"))) {
                clicked = true;
                // Delivered as the operator's click, in the dial's next round of window events.
                QTimer::singleShot(0, call->BreakButton(), &QPushButton::click);
            }
        };
        call->DialButton()->click();
        bench->line->onStep = nullptr;
        EXPECT_TRUE(clicked);
        EXPECT_EQ(bench->commands(), QStringList({"ATE0", "ATD 0444 1", "ATH0"}));
        EXPECT_TRUE(call->isVisible());
        EXPECT_TRUE(DeviceJob::Running());  // the pass that shows the window
    };
    ExpectCallBroken(scenario, bench);
}

// Break pressed once the modem has answered CONNECT, in the pause before the window gives way
// to the connection: the operator broke the call, so it is hung up and pelm does not go on line
// over it.
TEST_F(ModemWindowJobs, BreakAfterTheConnectHangsUp) {
    auto bench = std::make_shared<ModemBench>();
    JobScenario scenario = dialFromTheCallMenu(bench, QStringLiteral("CONNECT 9600"));
    scenario.start = [bench](SimInstallation&, QWidget* window) {
        auto* call = qobject_cast<frmMdmCall*>(window);
        bool clicked = false;
        // The pause after the answer runs a round of window events; the click comes in it.
        class BreakInThePause final : public EventPump {
          public:
            BreakInThePause(frmMdmCall& call, bool& clicked) : call_(call), clicked_(clicked) {
                setEventPump(this);
            }
            ~BreakInThePause() override { setEventPump(nullptr); }
            BreakInThePause(const BreakInThePause&) = delete;
            BreakInThePause& operator=(const BreakInThePause&) = delete;
            void pump() override {
                if (!clicked_ && ModemState.Connected && !ModemState.Dialling) {
                    clicked_ = true;
                    QTimer::singleShot(0, call_.BreakButton(), &QPushButton::click);
                }
                QCoreApplication::processEvents();
            }

          private:
            frmMdmCall& call_;
            bool& clicked_;
        };
        {
            const BreakInThePause pump(*call, clicked);
            call->DialButton()->click();
        }
        EXPECT_TRUE(clicked);
        // The line is on line: the hang-up escapes to the modem's commands first.
        EXPECT_EQ(bench->commands(), QStringList({"ATE0", "ATD 0444 1", "+++", "ATH0"}));
    };
    ExpectCallBroken(scenario, bench);
}

// Dial clicked while a pass waits for the poll's reply (the call window as Call back opens it):
// one dial, as the pass ends, however often Dial is clicked; none once Exit or the close box
// has closed the window.
TEST_F(ModemWindowJobs, CallWindowDialAskedWhileAPassWaits) {
    auto bench = std::make_shared<ModemBench>();
    JobScenario scenario;
    scenario.setUp = [bench](SimInstallation& installation) {
        pelmAtSlotOne(installation);
        CurrentInstrument.Online = true;
        bench->start(installation);
        bench->line->modem.setDialResult(QStringLiteral("0444 1"), QStringLiteral("NO CARRIER"));
    };
    scenario.open = [](SimInstallation&) {
        ShowForm(QStringLiteral("frmMdmCall"), FormShow::Owned);
        auto* window = qobject_cast<frmMdmCall*>(FindForm(QStringLiteral("frmMdmCall")));
        window->TelNum()->setText(QStringLiteral("0444 1"));
        return window;
    };
    scenario.click = [](QWidget* window) {
        qobject_cast<frmMdmCall*>(window)->DialButton()->click();
    };
    scenario.cancel = [](QWidget* window) -> QAbstractButton* {
        return qobject_cast<frmMdmCall*>(window)->Command1();
    };
    scenario.peerRequests = [bench] { return bench->commands(); };
    ExpectQueuedClickRunsOnce(scenario);
}

// The call, disturbed while its device requests run: the answer window stays on screen for
// every one of them, and answer mode ends (when closed) only once the call is over.
TEST_F(ModemWindowJobs, AnswerWindowCall) {
    auto bench = std::make_shared<ModemBench>();
    auto shownThroughout = std::make_shared<bool>(true);
    JobScenario scenario;
    scenario.setUp = [bench, shownThroughout](SimInstallation& installation) {
        pelmAtSlotOne(installation);
        bench->start(installation);
        *shownThroughout = true;
    };
    scenario.open = [](SimInstallation&) { return ShownForm("frmMdmWait"); };
    scenario.start = [bench, shownThroughout](SimInstallation& installation, QWidget* window) {
        const QPointer<QWidget> answer = window;
        const QMetaObject::Connection look =
            QObject::connect(&installation.engine, &sim::SimEngine::requestHandled, [=] {
                *shownThroughout = *shownThroughout && answer != nullptr && answer->isVisible();
            });
        answerOneCall(bench);
        QObject::disconnect(look);
    };
    scenario.windowEndsWithStart = true;
    scenario.check = [bench, shownThroughout](SimInstallation& installation) {
        EXPECT_TRUE(*shownThroughout) << "the answer window left the screen during the call";
        expectOneUnansweredCallLogged(installation);
        bench->line.reset();
    };
    ExpectJobUndisturbed(scenario);
}

// The prompt of the call: disturbed while it is on screen, it stays until its count-down ends.
TEST_F(ModemWindowJobs, IncomingCallPrompt) {
    auto bench = std::make_shared<ModemBench>();
    auto shownThroughout = std::make_shared<bool>(true);
    JobScenario scenario;
    scenario.setUp = [bench](SimInstallation& installation) {
        pelmAtSlotOne(installation);
        bench->start(installation);
    };
    scenario.open = [](SimInstallation&) -> QWidget* {
        return qobject_cast<frmMdmWait*>(ShownForm("frmMdmWait"))->Incoming();
    };
    scenario.start = [bench, shownThroughout](SimInstallation&, QWidget* window) {
        // Every step of the count-down must find the prompt on screen.
        const auto* prompt = qobject_cast<frmIncoming*>(window);
        *shownThroughout = true;
        QString last = prompt->TimeLeft()->text();
        QTimer look;
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, [&] {
            const QString now = prompt->TimeLeft()->text();
            if (now != last && !prompt->isVisible()) {
                *shownThroughout = false;
            }
            last = now;
        });
        look.start();
        answerOneCall(bench);
    };
    scenario.disturbWhen = [] {
        const auto* window = qobject_cast<frmMdmWait*>(FindForm(QStringLiteral("frmMdmWait")));
        return window != nullptr && window->Incoming()->isVisible();
    };
    scenario.windowEndsWithStart = true;
    scenario.check = [bench, shownThroughout](SimInstallation& installation) {
        EXPECT_TRUE(*shownThroughout) << "the prompt left the screen before its time";
        expectOneUnansweredCallLogged(installation);
        bench->line.reset();
    };
    ExpectJobUndisturbed(scenario);
}

// The Pelm modem parameters window writes an identity the operator typed.
JobScenario pelmModemWrite() {
    JobScenario scenario;
    scenario.setUp = [](SimInstallation& installation) {
        pelmAtSlotOne(installation);
        // A write goes only to a controller on line.
        CurrentInstrument.Online = true;
        // A close that ends the write leaves the edit unsent: the operator lets it go.
        installation.prompts.defaultAnswer = PromptAnswer::Yes;
    };
    scenario.open = [](SimInstallation&) {
        QWidget* window = ShownForm("frmMdmPar");
        EXPECT_TRUE(MainLoopPass());  // the read that opening the window asks for
        return window;
    };
    scenario.start = [](SimInstallation&, QWidget* window) {
        auto* w = qobject_cast<frmMdmPar*>(window);
        ASSERT_TRUE(w->TxButton()->isEnabled());
        w->box(QStringLiteral("QurId"))->setText(QStringLiteral("Operator's plant"));
        w->TxButton()->click();
        ASSERT_TRUE(MainLoopPass());
    };
    scenario.check = [](SimInstallation& installation) {
        const sim::SimController* pelm = installation.engine.controller(1);
        ASSERT_NE(pelm, nullptr);
        QByteArray id;
        for (int i = 0; i < 16; ++i) {
            id.append(static_cast<char>(pelm->registerValue(static_cast<quint16>(0x1100 + i))));
        }
        EXPECT_EQ(id, QByteArrayLiteral("Operator's plant"));
    };
    // The close ends the write before its next block, and nothing is stored.
    scenario.endsOnClose = true;
    scenario.checkAfterClose = [](SimInstallation& installation) {
        for (const sim::SimRequest& request : installation.engine.requests()) {
            EXPECT_FALSE(request.function == 6 && request.reg == 0x3004)
                << "a write broken off by the close was stored";
        }
    };
    return scenario;
}

// The Tarv modem pages window writes an identity the operator typed, a request per byte.
JobScenario tarvModemWrite() {
    JobScenario scenario;
    scenario.setUp = [](SimInstallation& installation) {
        TarvOnLineAtSlotOne(installation);
        // A close that ends the write leaves the edit unsent: the window asks before it drops
        // it, and the operator lets it close.
        installation.prompts.defaultAnswer = PromptAnswer::Yes;
    };
    scenario.open = [](SimInstallation&) {
        auto* window = qobject_cast<frmMdmParVesk*>(ShownForm("frmMdmParVesk"));
        window->RxButton()->click();
        EXPECT_TRUE(MainLoopPass());
        return window;
    };
    scenario.start = [](SimInstallation&, QWidget* window) {
        auto* w = qobject_cast<frmMdmParVesk*>(window);
        ASSERT_TRUE(w->TxButton()->isEnabled());
        w->box(QStringLiteral("QurId"))->setText(QStringLiteral("Operator's plant"));
        w->TxButton()->click();
        ASSERT_TRUE(MainLoopPass());
    };
    // The controller keeps each byte as it takes it: a close inside the write (its question
    // answered Yes) waits for the last byte, and the identity stands whole, not half of it.
    scenario.check = [](SimInstallation& installation) {
        sim::SimController* tarv = installation.engine.controller(1);
        ASSERT_NE(tarv, nullptr);
        QByteArray id;
        for (int i = 0; i < 30; ++i) {
            id.append(static_cast<char>(tarv->eeprom().byte(sim::SimEeprom::kBankSize + 0x8200 -
                                                            sim::SimEeprom::kWindowFirst + i)));
        }
        EXPECT_EQ(id, QByteArrayLiteral("Operator's plant").leftJustified(30, ' '));
    };
    return scenario;
}

TEST_F(ModemWindowJobs, PelmModemParametersTransmit) {
    ExpectJobUndisturbed(pelmModemWrite());
}

// Receive in each modem parameters window, after the read of its opening (if any).
TEST_F(ModemWindowJobs, ModemParametersReceive) {
    struct Case {
        const char* form;
        std::function<void(SimInstallation&)> setUp;
    };
    const Case cases[] = {
        {"frmMdmPar", [](SimInstallation& installation) { pelmAtSlotOne(installation); }},
        {"frmMdmParVesk", [](SimInstallation& installation) { TarvOnLineAtSlotOne(installation); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        JobScenario scenario;
        scenario.setUp = c.setUp;
        scenario.open = [form = c.form](SimInstallation&) {
            QWidget* window = ShownForm(form);
            EXPECT_TRUE(MainLoopPass());
            return window;
        };
        scenario.start = [](SimInstallation&, QWidget* window) {
            auto* rx = window->findChild<QPushButton*>(QStringLiteral("RxButton"));
            ASSERT_NE(rx, nullptr);
            ASSERT_TRUE(rx->isEnabled());
            rx->click();
            ASSERT_TRUE(MainLoopPass());
        };
        scenario.check = [](SimInstallation&) { EXPECT_FALSE(SetupJobs.ReadMdmPar); };
        // The close ends the read before its next block.
        scenario.endsOnClose = true;
        scenario.checkAfterClose = scenario.check;
        ExpectJobUndisturbed(scenario);
    }
}

TEST_F(ModemWindowJobs, TarvModemPagesTransmit) {
    ExpectJobUndisturbed(tarvModemWrite());
}

// A close (or Esc) inside the write, while the window still holds the edit not sent, asks first
// whether to drop it, before the write is told to end: kept, the write goes on whole. (The Tarv's
// pages go whole whatever the close: its edits are on their way, and its close asks nothing while
// they travel; TarvPagesEndProbe and WholeWriteCloseProbe hold that.)
TEST_F(ModemWindowJobs, AWriteGoesOnWholeWhenItsWindowsCloseKeepsTheEdit) {
    ExpectJobGoesOnWhenTheCloseKeepsTheEdits(pelmModemWrite());
}

// The writes of a transfer but the Tarv's menu command (0x2FF0) that follows its pages.
QList<sim::SimRequest> PagesOf(const QList<sim::SimRequest>& writes) {
    QList<sim::SimRequest> pages;
    for (const sim::SimRequest& r : writes) {
        if (r.reg != 0x2FF0) {
            pages.append(r);
        }
    }
    return pages;
}

// What the program's end inside the write leaves in the controller: the program ends once, and
// the write went whole, or (a Pelm's image, stored by its last request) was cut before its store.
void ExpectEndKeepsTheWriteWhole(const JobScenario& scenario, bool storedByItsLastRequest) {
    for (const ProgramEnd end : {ProgramEnd::Exit, ProgramEnd::Session}) {
        SCOPED_TRACE(ProgramEndName(end).toStdString());
        const EndInsideAWrite run = EndTheProgramInsideTheWrite(scenario, end);
        ASSERT_GT(run.reference.size(), 1) << "the write has a single request";
        ASSERT_TRUE(run.asked) << "the end came after the write";
        EXPECT_EQ(run.ended, 1);
        // At the end nobody is asked whether the Tarv's modem takes the new pages: its menu
        // command goes only on the operator's Yes.
        if (PagesOf(run.writes).size() == PagesOf(run.reference).size()) {
            continue;
        }
        EXPECT_TRUE(storedByItsLastRequest) << run.writes.size() << " of " << run.reference.size()
                                            << " writes went before the program ended";
        for (const sim::SimRequest& r : run.writes) {
            EXPECT_FALSE(r.function == 6 && r.reg == 0x3004) << "a write cut short was stored";
        }
    }
}

TEST_F(ModemWindowJobs, TheProgramsEndInsideAPelmParameterWriteStoresNothingHalfWritten) {
    ExpectEndKeepsTheWriteWhole(pelmModemWrite(), true);
}

// The Tarv modem pages are kept a byte a request, with nothing to store them at the end: Exit or
// the session's end inside their write (the window's question answered Yes) waits for the last
// byte, so that the controller holds the new parameters whole, not half of them.
TEST_F(ModemWindowJobs, TheProgramsEndInsideATarvPagesWriteLeavesNoHalfWrite) {
    ExpectEndKeepsTheWriteWhole(tarvModemWrite(), false);
}

}  // namespace
}  // namespace pelm::test
