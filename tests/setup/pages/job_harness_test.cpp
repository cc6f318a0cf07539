// The Pelm setup windows that talk to the controller hold to "one job at a time": while the
// work of a window runs (served by the main loop's dispatchers, or run by the window itself) the
// window is disabled, a close or Esc waits for the work to end, and a main-loop tick, a click or a
// command word changes nothing of what reaches the controller.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <optional>

#include "base/OpenWindows.h"
#include "base/PostedCommands.h"
#include "base/SessionEndState.h"
#include "core/EndProcess.h"
#include "core/GoOnline.h"
#include "core/InstrumentScan.h"
#include "core/RequestDispatch.h"
#include "core/Startup.h"
#include "setup/pages/AlarmTable.h"
#include "setup/pages/AlarmTransfer.h"
#include "setup/pages/BankTest.h"
#include "setup/pages/CustomTransfer.h"
#include "setup/pages/ParFile.h"
#include "setup/pages/SetupPage.h"
#include "setup/pages/SetupPrinter.h"
#include "setup/pages/SetupTransfer.h"
#include "setup/pages/TestReport.h"
#include "setup/pages/frmAlarmProp.h"
#include "setup/pages/frmClock.h"
#include "setup/pages/frmCustom.h"
#include "setup/pages/frmReport.h"
#include "setup/pages/frmSetup.h"
#include "setup/pages/frmTest.h"
#include "sim/SimPelmClock.h"
#include "sim/SimPelmCustomValues.h"
#include "state/AccessFlags.h"
#include "state/AppFolders.h"
#include "state/CoreFlags.h"
#include "state/PendingRequests.h"
#include "state/SetupJobs.h"
#include "support/JobHarness.h"
#include "support/PdfText.h"
#include "support/ScriptedFileDialogs.h"
#include "support/TempDir.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

using sim::Family;

// The setup records of the pages, put back between runs: each run starts as a fresh program.
void freshSetupRecords() {
    SetupPage = {};
    SetupJobs = {};
    AlarmTable = {};
    CustomValues = {};
    CustomValuesFrom = {};
    CustomValuesChanged = false;
    TestState = TestStates::None;
    TestCtStored = false;
    TestSetManual = false;
    TestDelay = 0;
}

// A 12-step Pelm at slot 1, scanned and on line (its base page read), the user logged in.
void pelmOnLine(SimInstallation& installation) {
    freshSetupRecords();
    installation.add(1, Family::Pelm, 2);
    ScanDevice(false);
    CurrentInstrument.Slot = 1;
    CurrentInstrument.RequestedSlot = 1;
    GoOnline();
    ASSERT_TRUE(CurrentInstrument.Online);
    InitialConnectionDone = true;
    UserLogin = true;
}

// The Pelm with two custom values the advanced user may set.
void pelmWithCustomValues(SimInstallation& installation) {
    pelmOnLine(installation);
    CustomSettings.CustPar = 0b101;
    AdvancedLogin = true;
}

QWidget* shownCustomWindow() {
    QWidget* window = Create_frmCustom();
    window->show();
    return window;
}

sim::SimController& pelm(SimInstallation& installation) {
    return *installation.engine.controller(1);
}

// A page built and read by its read job, which shows its window.
QWidget* shownPage(const char* page) {
    ShowSetup(QLatin1String(page));
    GestioneSetupFile();
    return FindSetupForm();
}

// A write of a setup window held to the rule. Its window shows values not sent yet, so a close
// (or Esc) inside the wait for request k asks first whether to drop them, before the write is
// told to end:
//   - Yes: the write sends the first k requests of the undisturbed run, then no more of its
//     values and no store command, only the restart that takes the controller back to the values
//     it had stored; the window closes as the write ends, without asking again;
//   - No: the write goes on whole, as undisturbed, and the window stays.
// The other disturbances change nothing of what reaches the controller.
void ExpectWriteEndsOnClose(JobScenario scenario, int disturbAt) {
    const JobRun reference = RunJob(scenario, Disturbance::None);
    ASSERT_GT(reference.requests.size(), disturbAt);
    scenario.disturbAt = disturbAt;
    const auto sameAsUndisturbed = [&reference](const JobRun& run) {
        ASSERT_EQ(run.requests.size(), reference.requests.size());
        for (qsizetype i = 0; i < run.requests.size(); ++i) {
            EXPECT_EQ(run.requests[i].raw, reference.requests[i].raw)
                << run.requests[i].trace().toStdString();
        }
    };
    for (const Disturbance disturbance :
         {Disturbance::LoopTick, Disturbance::ClickEveryControl, Disturbance::CommandWord}) {
        SCOPED_TRACE(DisturbanceName(disturbance).toStdString());
        const JobRun run = RunJob(scenario, disturbance);
        EXPECT_TRUE(run.disturbed);
        EXPECT_EQ(run.busyRefusals, 0);
        EXPECT_TRUE(run.passRefused);
        EXPECT_TRUE(run.wordKept);
        EXPECT_TRUE(run.closedAfterJob);
        sameAsUndisturbed(run);
    }
    for (const PromptAnswer answer : {PromptAnswer::Yes, PromptAnswer::No}) {
        for (const Disturbance disturbance : {Disturbance::Close, Disturbance::Escape}) {
            SCOPED_TRACE(DisturbanceName(disturbance).toStdString() +
                         (answer == PromptAnswer::Yes ? ", dropped" : ", kept"));
            JobScenario asked = scenario;
            asked.setUp = [setUp = scenario.setUp, answer](SimInstallation& installation) {
                setUp(installation);
                installation.prompts.defaultAnswer = answer;
            };
            int questions = 0;
            const auto look = [&questions](SimInstallation& installation) {
                questions = installation.prompts.count(RecordingPrompts::Kind::Question);
            };
            asked.endsOnClose = answer == PromptAnswer::Yes;
            asked.checkAfterClose = look;
            // Kept, the write is the undisturbed one: what it must leave holds as well.
            asked.check = [look, check = scenario.check](SimInstallation& installation) {
                look(installation);
                if (check) {
                    check(installation);
                }
            };
            const JobRun run = RunJob(asked, disturbance);
            EXPECT_TRUE(run.disturbed);
            EXPECT_EQ(run.busyRefusals, 0);
            EXPECT_EQ(questions, 1) << "asked once, before the write was told to end";
            if (answer == PromptAnswer::No) {
                sameAsUndisturbed(run);
                EXPECT_TRUE(run.openDuringJob);
                continue;
            }
            EXPECT_TRUE(run.closedAfterJob) << "the window let go stayed";
            ASSERT_GT(run.requests.size(), disturbAt) << "the restart did not follow";
            for (qsizetype i = 0; i < disturbAt; ++i) {
                EXPECT_EQ(run.requests[i].raw, reference.requests[i].raw)
                    << run.requests[i].trace().toStdString();
            }
            const sim::SimRequest& next = run.requests[disturbAt];
            EXPECT_TRUE(next.function == 6 && next.reg == 0x3001 && next.count == 1)
                << "the write went on after its window's close: " << next.trace().toStdString();
            for (const sim::SimRequest& r : run.requests) {
                EXPECT_FALSE(r.function == 6 && r.reg == 0x3004) << "stored after the close";
            }
        }
    }
}

class SetupWindowJobs : public ::testing::Test {
  protected:
    ~SetupWindowJobs() override {
        UserLogin = false;
        AdvancedLogin = false;
        InitialConnectionDone = false;
        AppFolders = {};
        SetPrinterChooser({});
        ForgetTestPrinter();
        freshSetupRecords();
    }

    // The printer prints into a PDF file of the per-user folder, whose path this gives.
    QString printedToPdf() {
        AppFolders.UserDataDir = folder_.path() + QLatin1Char('/');
        const QString pdf = folder_.file(QStringLiteral("settings.pdf"));
        SetPrinterChooser([pdf] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            return printer;
        });
        return pdf;
    }

    TempDir folder_;
};

// frmSetup, Receive: the rows read while the window waits.
TEST_F(SetupWindowJobs, SetupPageRead) {
    JobScenario scenario;
    scenario.setUp = pelmOnLine;
    scenario.open = [](SimInstallation&) { return shownPage("A"); };
    scenario.start = [](SimInstallation&, QWidget* window) {
        qobject_cast<frmSetup*>(window)->RxButton()->click();
        GestioneSetupFile();
    };
    scenario.check = [](SimInstallation&) {
        EXPECT_EQ(SetupPage.Kind, QStringLiteral("A"));
        EXPECT_EQ(SetupPage.RowsRead, SetupPage.RowCount);
        EXPECT_EQ(SetupPage.Value[1], 60);
    };
    // The close ends the read at its next row; it counts as no read of the page, and no failure
    // is shown.
    scenario.endsOnClose = true;
    scenario.checkAfterClose = [](SimInstallation& installation) {
        EXPECT_LT(SetupPage.RowsRead, SetupPage.RowCount);
        EXPECT_EQ(installation.prompts.beeps(), 0);
    };
    ExpectJobUndisturbed(scenario);
}

// frmSetup, Transmit: the operator's value is written, stored, and the controller restarted.
// Going on line again rebuilds the setup window, hidden, for the base page: the window the
// write started from goes with the restart by design, and a close or Esc asked meanwhile has
// nothing left to close. Everything else holds as for the other windows.
JobScenario setupPageWrite() {
    JobScenario scenario;
    scenario.setUp = pelmOnLine;
    scenario.open = [](SimInstallation&) {
        auto* window = qobject_cast<frmSetup*>(shownPage("A"));
        window->row(1)->BasScroll->setValue(120);
        return window;
    };
    scenario.start = [](SimInstallation&, QWidget* window) {
        qobject_cast<frmSetup*>(window)->TxButton()->click();
        GestioneSetupFile();
    };
    scenario.check = [](SimInstallation& installation) {
        EXPECT_EQ(pelm(installation).registerValue(0x2121), 120);
    };
    return scenario;
}

TEST_F(SetupWindowJobs, SetupPageWrite) {
    ExpectWriteEndsOnClose(setupPageWrite(), 3);  // among the page's writes, before the store
}

// frmAlarmProp, Transmit: the delay typed is written; the restart does not touch this window.
JobScenario alarmPropertiesWrite() {
    JobScenario scenario;
    scenario.setUp = pelmOnLine;
    scenario.open = [](SimInstallation&) {
        ShowAlarmProp(QStringLiteral("E"));
        GestioneSetupFile();
        frmAlarmProp* window = FindAlarmForm();
        // Typed, and taken as the operator leaves the box: an edit not sent yet.
        window->row(1)->txtAlaDelay->setText(QStringLiteral("030"));
        Q_EMIT window->row(1)->txtAlaDelay->editingFinished();
        return window;
    };
    scenario.start = [](SimInstallation&, QWidget* window) {
        qobject_cast<frmAlarmProp*>(window)->TxButton()->click();
        GestioneSetupFile();
    };
    scenario.check = [](SimInstallation& installation) {
        EXPECT_EQ(pelm(installation).registerValue(0x2221), 30);
    };
    return scenario;
}

TEST_F(SetupWindowJobs, AlarmPropertiesWrite) {
    ExpectWriteEndsOnClose(alarmPropertiesWrite(), 5);
}

// frmAlarmProp, Receive: the alarms read again while the window waits.
TEST_F(SetupWindowJobs, AlarmPropertiesRead) {
    JobScenario scenario;
    scenario.setUp = [](SimInstallation& installation) {
        pelmOnLine(installation);
        pelm(installation).setRegister(0x2221, 45);
    };
    scenario.open = [](SimInstallation&) -> QWidget* {
        ShowAlarmProp(QStringLiteral("E"));
        GestioneSetupFile();
        return FindAlarmForm();
    };
    scenario.start = [](SimInstallation&, QWidget* window) {
        qobject_cast<frmAlarmProp*>(window)->RxButton()->click();
        GestioneSetupFile();
    };
    scenario.check = [](SimInstallation&) {
        EXPECT_FALSE(SetupJobs.ReadAlarms);
        EXPECT_EQ(AlarmTable.Delay[1], 45);
    };
    scenario.endsOnClose = true;
    scenario.checkAfterClose = [](SimInstallation& installation) {
        EXPECT_LT(AlarmTable.RowsRead, 12);
        EXPECT_EQ(installation.prompts.beeps(), 0);
    };
    ExpectJobUndisturbed(scenario);
}

// frmCustom: the read its opening asks for.
TEST_F(SetupWindowJobs, CustomValuesRead) {
    JobScenario scenario;
    scenario.setUp = pelmWithCustomValues;
    scenario.open = [](SimInstallation&) { return shownCustomWindow(); };
    scenario.start = [](SimInstallation&, QWidget*) {
        SetupJobs.ReadCustom = true;
        GestioneSetupFile();
    };
    scenario.check = [](SimInstallation&) { EXPECT_FALSE(SetupJobs.ReadCustom); };
    scenario.endsOnClose = true;
    scenario.checkAfterClose = [](SimInstallation&) { EXPECT_FALSE(SetupJobs.ReadCustom); };
    ExpectJobUndisturbed(scenario);
}

// frmClock: a read of its refresh.
TEST_F(SetupWindowJobs, PelmClockRead) {
    JobScenario scenario;
    scenario.setUp = pelmOnLine;
    scenario.open = [](SimInstallation&) {
        ShowForm(QStringLiteral("frmClock"), FormShow::Free);
        frmClock* window = FindClockForm();
        window->Timer1()->stop();
        return window;
    };
    scenario.start = [](SimInstallation&, QWidget*) {
        PendingRequests = {};  // what going on line asked for is no work of this window
        PendingRequests.RtcRead = true;
        GestioneRichieste();
    };
    scenario.check = [](SimInstallation&) { EXPECT_FALSE(PendingRequests.RtcRead); };
    ExpectJobUndisturbed(scenario);
}

// frmCustom, Transmit after the read of its opening.
JobScenario customValuesWrite() {
    JobScenario scenario;
    scenario.setUp = pelmWithCustomValues;
    scenario.open = [](SimInstallation&) {
        QWidget* window = shownCustomWindow();
        SetupJobs.ReadCustom = true;
        GestioneSetupFile();
        CustomValues[1] = 44;
        ShowCustom();
        return window;
    };
    scenario.start = [](SimInstallation&, QWidget* window) {
        qobject_cast<frmCustom*>(window)->cmdTx()->click();
        GestioneSetupFile();
    };
    scenario.check = [](SimInstallation& installation) {
        EXPECT_EQ(pelm(installation).extension<sim::SimPelmCustomValues>()->kept()[0], 44);
    };
    return scenario;
}

TEST_F(SetupWindowJobs, CustomValuesWrite) {
    ExpectWriteEndsOnClose(customValuesWrite(), 1);
}

// frmClock, Transmit of a typed date and time.
TEST_F(SetupWindowJobs, PelmClockWrite) {
    JobScenario scenario;
    scenario.setUp = [](SimInstallation& installation) {
        pelmOnLine(installation);
        // A close inside the write asks first about the typed date; the operator lets it go,
        // and the window closes as the write ends.
        installation.prompts.defaultAnswer = PromptAnswer::Yes;
    };
    scenario.open = [](SimInstallation&) {
        ShowForm(QStringLiteral("frmClock"), FormShow::Free);
        frmClock* window = FindClockForm();
        const char* typed[kClockFields] = {"20", "30", "10", "15", "06", "0", "2026"};
        for (int k = 0; k < kClockFields; ++k) {
            window->RtcText(k)->setText(QLatin1String(typed[k]));
        }
        window->RtcText_Change(Day);
        return window;
    };
    scenario.start = [](SimInstallation&, QWidget* window) {
        qobject_cast<frmClock*>(window)->TxButton()->click();
        GestioneRichieste();
    };
    scenario.check = [](SimInstallation& installation) {
        EXPECT_EQ(pelm(installation).extension<sim::SimPelmClock>()->applies(), 1);
        EXPECT_EQ(ClockRegisters[Day], 15);
    };
    ExpectJobUndisturbed(scenario);
}

// frmTest: the step that writes and stores the test CT and restarts the controller. A close
// waits for the step, then asks its questions (answered Yes: the restore is queued).
TEST_F(SetupWindowJobs, BankTestStoresTheTestCt) {
    AppFolders.UserDataDir = folder_.path() + QLatin1Char('/');
    JobScenario scenario;
    scenario.setUp = [](SimInstallation& installation) {
        pelmOnLine(installation);
        installation.prompts.defaultAnswer = PromptAnswer::Yes;
    };
    scenario.open = [](SimInstallation&) {
        ShowForm(QStringLiteral("frmTest"), FormShow::Free);
        frmTest* window = FindTestForm();
        window->Timer1()->stop();
        window->txtTestCT()->setCurrentIndex(30);  // 500 A
        TestParFile = QStringLiteral("/nowhere/bank.par");
        TestState = 6;
        return window;
    };
    scenario.start = [](SimInstallation&, QWidget*) { TestStep(); };
    scenario.check = [](SimInstallation& installation) {
        EXPECT_EQ(pelm(installation).registerValue(0x1600), 30);
    };
    scenario.disturbAt = 2;  // the store command
    ExpectJobUndisturbed(scenario);
}

// frmTest: the other steps that talk to the controller: the reconnection that starts a test,
// the measurement command, the reading of the step powers that are judged, and the restore of
// a test that stops.
TEST_F(SetupWindowJobs, BankTestSteps) {
    AppFolders.UserDataDir = folder_.path() + QLatin1Char('/');
    struct Case {
        const char* name;
        int16_t state;
    };
    const Case cases[] = {
        {"reconnect", 1},
        {"measurement command", 7},
        {"step powers judged", 10},
        {"restore of the automatic mode", TestStates::Restore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobScenario scenario;
        scenario.setUp = [](SimInstallation& installation) {
            pelmOnLine(installation);
            installation.prompts.defaultAnswer = PromptAnswer::Yes;
        };
        scenario.open = [state = c.state](SimInstallation&) {
            ShowForm(QStringLiteral("frmTest"), FormShow::Free);
            frmTest* window = FindTestForm();
            window->Timer1()->stop();
            TestParFile = QStringLiteral("/nowhere/bank.par");
            TestDelay = 0;
            TestSetManual = state == TestStates::Restore;  // the test put it in manual mode
            TestState = state;
            return window;
        };
        scenario.start = [](SimInstallation&, QWidget*) { TestStep(); };
        ExpectJobUndisturbed(scenario);
    }
}

// frmReport, Print settings: every page and the alarms read and printed as a job of the report.
TEST_F(SetupWindowJobs, ReportPrintsTheSettings) {
    const QString pdf = printedToPdf();
    JobScenario scenario;
    scenario.setUp = pelmOnLine;
    scenario.open = [](SimInstallation&) -> QWidget* {
        ShowForm(QStringLiteral("frmTest"), FormShow::Free);
        return ShowTestReport(FindTestForm());
    };
    scenario.start = [](SimInstallation&, QWidget* window) {
        qobject_cast<frmReport*>(window)->cmdPrintSettings()->click();
    };
    scenario.check = [pdf](SimInstallation&) {
        EXPECT_TRUE(QFile::exists(pdf));
        EXPECT_FALSE(SetupJobs.ReadPage);
        delete FindTestForm();
    };
    ExpectJobUndisturbed(scenario);
}

// frmReport, Print settings clicked while a pass waits for the poll's reply: the settings are read
// and printed once, as the pass ends, however often Print is clicked; not at all once Exit or
// the close box has closed the report.
TEST_F(SetupWindowJobs, ReportPrintAskedWhileAPassWaits) {
    static_cast<void>(printedToPdf());
    JobScenario scenario;
    scenario.setUp = [](SimInstallation& installation) {
        delete FindTestForm();
        pelmOnLine(installation);
    };
    scenario.open = [](SimInstallation&) -> QWidget* {
        ShowForm(QStringLiteral("frmTest"), FormShow::Free);
        FindTestForm()->Timer1()->stop();
        return ShowTestReport(FindTestForm());
    };
    scenario.click = [](QWidget* window) {
        qobject_cast<frmReport*>(window)->cmdPrintSettings()->click();
    };
    scenario.cancel = [](QWidget* window) -> QAbstractButton* {
        return window->findChild<QPushButton*>(QStringLiteral("cmdExit"));
    };
    ExpectQueuedClickRunsOnce(scenario);
    delete FindTestForm();
}

// Print settings clicked after a pick of another Pelm, both inside another job's wait: the
// report is slot 1's, so once the pick has run slot 2's settings are neither read nor printed,
// and the operator is told that the printout was not done.
TEST_F(SetupWindowJobs, ReportPrintClickedAfterAPickPrintsNoControllerPickedSince) {
    const QString pdf = printedToPdf();
    SimInstallation installation;
    delete FindTestForm();
    pelmOnLine(installation);
    ASSERT_NE(InstrumentAt(installation, 2, Family::Pelm), nullptr);
    MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
    ShowForm(QStringLiteral("frmTest"), FormShow::Free);
    FindTestForm()->Timer1()->stop();
    frmReport* report = ShowTestReport(FindTestForm());
    ASSERT_NE(report, nullptr);
    installation.prompts.shown.clear();
    const bool inside = WithTheOperatorInsideAJob(
        installation, [&] { AnotherJobReads(installation); },
        [&] {
            MainEvents(MainWindow())->InstList_Click(1);
            report->cmdPrintSettings()->click();
        });
    EXPECT_TRUE(inside);
    PassServingRequests();
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(installation.prompts.count(RecordingPrompts::Kind::Message), 1);
    delete FindTestForm();
}

constexpr int kBasePageFirst = 0x2121;

// The load of the menu's parameter file, whose base page holds 120 where the controller holds 60.
JobScenario parameterFileLoad(ScriptedFileDialogs& dialogs, const QString& par) {
    JobScenario scenario;
    scenario.setUp = [&dialogs, par](SimInstallation& installation) {
        pelmOnLine(installation);
        if (!QFile::exists(par)) {
            pelm(installation).setRegister(kBasePageFirst, 120);
            dialogs.choose(par);
            SaveParFile();
            ASSERT_TRUE(QFile::exists(par));
        }
        // The controller holds another value than the file: the load writes it back.
        pelm(installation).setRegister(kBasePageFirst, 60);
        freshSetupRecords();
    };
    scenario.open = [](SimInstallation&) -> QWidget* { return &MainWindow(); };
    scenario.start = [&dialogs, par](SimInstallation&, QWidget*) {
        dialogs.choose(par);
        PostCommandWord(QStringLiteral("Load"));
        PassServingRequests();
    };
    scenario.check = [](SimInstallation& installation) {
        EXPECT_FALSE(SetupJobs.LoadFile);
        EXPECT_EQ(pelm(installation).registerValue(kBasePageFirst), 120);
    };
    return scenario;
}

// A parameter file loaded from the menu ("Load": the open dialog, then the load's write and
// check passes, served by the main loop). The load is work of no window (it rebuilds the setup
// windows page by page), so the operator's window is the main one: a tick of the main loop, a
// command word and a click on every control of the main window, inside the load's waits, change
// nothing of what reaches the controller, and the file's values are in the controller afterwards.
// (The main window's close is the program's way out, held to its own tests.)
TEST_F(SetupWindowJobs, ParameterFileLoadedFromTheMenu) {
    ScriptedFileDialogs dialogs;
    AppFolders.UserDataDir = folder_.path() + QLatin1Char('/');
    const QString par = folder_.file(QStringLiteral("site.par"));
    JobScenario scenario = parameterFileLoad(dialogs, par);
    scenario.disturbAt = 3;
    const JobRun reference = RunJob(scenario, Disturbance::None);
    ASSERT_GT(reference.requests.size(), scenario.disturbAt);
    for (const Disturbance disturbance :
         {Disturbance::LoopTick, Disturbance::ClickEveryControl, Disturbance::CommandWord}) {
        SCOPED_TRACE(DisturbanceName(disturbance).toStdString());
        const JobRun run = RunJob(scenario, disturbance);
        EXPECT_TRUE(run.disturbed);
        EXPECT_EQ(run.busyRefusals, 0);
        EXPECT_TRUE(run.passRefused);
        EXPECT_TRUE(run.wordKept);
        ASSERT_EQ(run.requests.size(), reference.requests.size());
        for (qsizetype i = 0; i < run.requests.size(); ++i) {
            EXPECT_EQ(run.requests[i].raw, reference.requests[i].raw)
                << run.requests[i].trace().toStdString();
        }
    }
}

// The program's end (Exit, or a session's end) inside a window's write of the controller's
// settings: the program ends once, and the controller keeps the write whole: all of it stored,
// or (cut short) none of it: no store command after the cut, and the restart that takes the
// controller back to its stored values.
TEST_F(SetupWindowJobs, TheProgramsEndInsideAWriteKeepsItWhole) {
    struct Case {
        const char* name;
        JobScenario scenario;
        std::function<bool(SimInstallation&)> holdsTheEdit;
    };
    const Case cases[] = {
        {"a setup page", setupPageWrite(),
         [](SimInstallation& installation) {
             return pelm(installation).registerValue(0x2121) == 120;
         }},
        {"the alarm properties", alarmPropertiesWrite(),
         [](SimInstallation& installation) {
             return pelm(installation).registerValue(0x2221) == 30;
         }},
        {"the custom values", customValuesWrite(),
         [](SimInstallation& installation) {
             return pelm(installation).extension<sim::SimPelmCustomValues>()->kept()[0] == 44;
         }},
    };
    for (const Case& c : cases) {
        // The end asks about the edit the window still holds: the operator lets it go.
        JobScenario scenario = c.scenario;
        scenario.setUp = [setUp = c.scenario.setUp](SimInstallation& installation) {
            setUp(installation);
            installation.prompts.defaultAnswer = PromptAnswer::Yes;
        };
        for (const ProgramEnd end : {ProgramEnd::Exit, ProgramEnd::Session}) {
            SCOPED_TRACE(std::string(c.name) + ", " + ProgramEndName(end).toStdString());
            bool held = false;
            const EndInsideAWrite run = EndTheProgramInsideTheWrite(
                scenario, end, [&c, &held](SimInstallation& installation, bool) {
                    held = c.holdsTheEdit(installation);
                });
            ASSERT_TRUE(run.asked) << "the end came after the write";
            EXPECT_EQ(run.ended, 1);
            if (run.writes.size() == run.reference.size()) {
                EXPECT_TRUE(held);
                continue;
            }
            bool stored = false;
            bool restarted = false;
            for (const sim::SimRequest& r : run.writes) {
                stored = stored || (r.function == 6 && r.reg == 0x3004);
                restarted = restarted || (r.function == 6 && r.reg == 0x3001 && r.count == 1);
            }
            EXPECT_FALSE(stored) << "a write cut short was stored";
            EXPECT_TRUE(restarted) << "a write cut short left the controller's working values";
        }
    }
}

// The program's end (Exit, or a session's end) inside the load of a parameter file: the load is
// no job of a window the end closes; its pages are stored each by its own store command. The
// program ends once, and the load went whole: the file's value stands in the controller.
TEST_F(SetupWindowJobs, TheProgramsEndInsideAParameterFileLoadLeavesItWhole) {
    ScriptedFileDialogs dialogs;
    AppFolders.UserDataDir = folder_.path() + QLatin1Char('/');
    const QString par = folder_.file(QStringLiteral("site.par"));
    JobScenario scenario = parameterFileLoad(dialogs, par);
    scenario.disturbAt = 3;
    for (const ProgramEnd end : {ProgramEnd::Exit, ProgramEnd::Session}) {
        SCOPED_TRACE(ProgramEndName(end).toStdString());
        int held = -1;
        const EndInsideAWrite run = EndTheProgramInsideTheWrite(
            scenario, end, [&held](SimInstallation& installation, bool) {
                held = pelm(installation).registerValue(kBasePageFirst);
            });
        ASSERT_TRUE(run.asked) << "the end came after the load";
        EXPECT_EQ(run.ended, 1);
        EXPECT_EQ(run.writes.size(), run.reference.size()) << "the load was cut short";
        EXPECT_EQ(held, 120);
    }
}

// What the program's end left of a file written from the controller's reads.
struct EndInsideReads {
    int ended = 0;                   // the process ends asked
    bool asked = false;              // the end came inside a read's wait
    QByteArray reference;            // the file of the undisturbed run
    std::optional<QByteArray> file;  // the file of the disturbed run (none: no file there)
    QStringList told;                // the news (not warnings) of the disturbed run
};

// Runs the command word that reads the controller's settings into a file (a parameter file's
// save, the settings printout to a PDF) undisturbed, then with the program's end chosen inside the
// wait for the reply of its middle read.
// contents gives what the file at path holds (nothing when no file is there).
EndInsideReads endInsideTheReads(
    const QString& word, const QString& path, ProgramEnd end, const std::function<void()>& choose,
    const std::function<std::optional<QByteArray>(const QString&)>& contents) {
    EndInsideReads run;
    const std::function<bool(SaveFailure)> previousSave = SaveSettingsOnClose;
    SaveSettingsOnClose = [](SaveFailure) { return true; };
    setProcessEnd([&run](int) { ++run.ended; });
    SetProgramStage(ProgramStage::Running);
    qsizetype reads = 0;
    for (const bool disturbed : {false, true}) {
        QFile::remove(path);
        SimInstallation installation;
        pelmOnLine(installation);
        static_cast<void>(MainWindow());
        installation.prompts.defaultAnswer = PromptAnswer::Yes;
        const qsizetype before = installation.engine.requests().size();
        qsizetype seen = 0;
        const QMetaObject::Connection hook = QObject::connect(
            &installation.engine, &sim::SimEngine::requestHandled, &installation.engine,
            [&](const sim::SimRequest& r) {
                if (!disturbed || run.asked || (r.function != 3 && r.function != 4) ||
                    ++seen < std::max<qsizetype>(1, reads / 2)) {
                    return;
                }
                run.asked = true;
                QTimer::singleShot(0, [end] {
                    if (end == ProgramEnd::Exit) {
                        frmMainEvents::mnuExit_Click();
                    } else {
                        TakeSessionEnd();
                    }
                });
            });
        choose();
        PostCommandWord(word);
        PassServingRequests();
        QObject::disconnect(hook);
        for (int round = 0; round < 20; ++round) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        const std::optional<QByteArray> bytes = contents(path);
        if (!disturbed) {
            for (const sim::SimRequest& r : installation.engine.requests().mid(before)) {
                reads += r.function == 3 || r.function == 4 ? 1 : 0;
            }
            run.reference = bytes.value_or(QByteArray());
            continue;
        }
        run.file = bytes;
        for (const RecordingPrompts::Shown& shown : installation.prompts.shown) {
            if (shown.icon == PromptIcon::Information) {
                run.told << shown.text;
            }
        }
    }
    SetProgramStage(ProgramStage::Starting);
    SessionEndStopped();
    setProcessEnd({});
    SaveSettingsOnClose = previousSave;
    return run;
}

// The program's end (Exit, or a session's end) inside the reads of a parameter file's save: the
// program ends once, and the file at the chosen name holds every value read (as undisturbed) or is
// not there, never the values read before the cut; no success is told of a file not written.
TEST_F(SetupWindowJobs, TheProgramsEndInsideAParameterFileSaveLeavesNoPartOfIt) {
    ScriptedFileDialogs dialogs;
    AppFolders.UserDataDir = folder_.path() + QLatin1Char('/');
    const QString par = folder_.file(QStringLiteral("site.par"));
    for (const ProgramEnd end : {ProgramEnd::Exit, ProgramEnd::Session}) {
        SCOPED_TRACE(ProgramEndName(end).toStdString());
        const EndInsideReads run = endInsideTheReads(
            QStringLiteral("Save"), par, end, [&dialogs, &par] { dialogs.choose(par); },
            [](const QString& path) -> std::optional<QByteArray> {
                QFile f(path);
                if (!f.open(QIODevice::ReadOnly)) {
                    return std::nullopt;
                }
                return f.readAll();
            });
        ASSERT_FALSE(run.reference.isEmpty()) << "the undisturbed save wrote nothing";
        ASSERT_TRUE(run.asked) << "the end came after the reads";
        EXPECT_EQ(run.ended, 1);
        if (run.file) {
            EXPECT_EQ(*run.file, run.reference) << "a part of the save at the chosen name";
            continue;
        }
        EXPECT_TRUE(run.told.filter(par).isEmpty())
            << "a save not written told as written: " << run.told.join('|').toStdString();
    }
}

// The same for the settings printout to a PDF file: printed whole (every page read, as
// undisturbed) or not at all.
TEST_F(SetupWindowJobs, TheProgramsEndInsideTheSettingsPrintoutLeavesNoPartOfIt) {
    const QString pdf = printedToPdf();
    for (const ProgramEnd end : {ProgramEnd::Exit, ProgramEnd::Session}) {
        SCOPED_TRACE(ProgramEndName(end).toStdString());
        ForgetTestPrinter();
        const EndInsideReads run = endInsideTheReads(
            QStringLiteral("Print"), pdf, end, [] {},
            [](const QString& path) -> std::optional<QByteArray> {
                if (!QFile::exists(path)) {
                    return std::nullopt;
                }
                return PdfText(path).toUtf8();
            });
        ASSERT_FALSE(run.reference.isEmpty()) << "the undisturbed printout printed nothing";
        ASSERT_TRUE(run.asked) << "the end came after the reads";
        EXPECT_EQ(run.ended, 1);
        if (run.file) {
            EXPECT_EQ(run.file->toStdString(), run.reference.toStdString())
                << "a printout cut by the program's end";
        }
    }
}

}  // namespace
}  // namespace pelm::test
