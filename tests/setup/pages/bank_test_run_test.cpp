// A whole capacitor-bank test against the simulated Pelm, from the Execute button to Finish,
// with steps inside and outside the tolerance band, and its report in the window, in a file
// and on the printer.

#include <QFile>
#include <QPushButton>

#include "base/TextFile.h"
#include "setup/pages/BankTestFixture.h"
#include "sim/SimDemoMotion.h"
#include "ui/main/Label.h"

namespace pelm::test {
namespace {

// The nominal powers of the simulated 12-step bank (base step 25.0 kvar, multipliers
// 1 1 2 2 4 4 4 4 4 4 and 7 - 3 for the last two outputs), in tenths of kvar.
const std::array<int32_t, 12> kNominal{250,  250,  500,  500,  1000, 1000,
                                       1000, 1000, 1000, 1000, 1000, 1000};

// What the controller measures, in hundredths of kvar: ratios 1.00, 1.10 (the upper limit),
// 0.95 (the lower limit), 1.12, 0.90, then 1.00 but step 10 at 0.949.
const QList<quint32> kMeasured{2500,  2750,  4750,  5600,  9000, 10000,
                               10000, 10000, 10000, 10000, 9490, 10000};

class BankTestRun : public BankTestFixture {
  protected:
    // A test of the window started on the file and measuring, with the test CT stored, and the
    // controller's setup changed since the file was written into it.
    frmTest* MeasuringWithTheCtStored(const QString& parFile) {
        Bank().setPowers(kMeasured);
        frmTest* form = OpenTestWindow(Inputs(parFile));
        if (form == nullptr) {
            return nullptr;
        }
        form->cmdGo()->click();
        EXPECT_TRUE(RunUntil(9)) << "stuck in state " << TestState;
        pelm_->setRegister(0x2121, 300);
        return form;
    }
};

// A controller that stops answering while it measures ends the test's wait for its busy bit,
// which its polls no longer bring: a message, and the parameter file written back, rather than
// "Measuring..." for ever.
TEST_F(BankTestRun, AControllerSilentWhileItMeasuresStopsTheTest) {
    frmTest* form = MeasuringWithTheCtStored(SaveParameterFile());
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->labTestResult()->text(), T(337));
    pelm_->addFault(sim::Fault::silence());
    LetTimeOutsPass();
    ClearRecords();
    RunFor(5000);
    EXPECT_NE(TestState, 9);
    EXPECT_EQ(Messages().value(0), T(104) + QStringLiteral("|") + T(9625))
        << Messages().join('\n').toStdString();
    EXPECT_NE(form->labTestResult()->text(), T(337));
}

TEST_F(BankTestRun, RunsTheWholeTestAndReportsEachStep) {
    const QString parFile = SaveParameterFile();
    Bank().setPowers(kMeasured);
    frmTest* form = OpenTestWindow(Inputs(parFile));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->cmdGo()->isEnabled());

    // The window does not stop the poll: the test advances through the Pelm poll cycle.
    form->cmdGo()->click();
    ASSERT_TRUE(IsFormShown(QStringLiteral("frmTest")));
    ASSERT_TRUE(RunUntil(9)) << "stuck in state " << TestState;
    EXPECT_TRUE(Bank().measuring());
    EXPECT_EQ(form->labTestResult()->text(), T(337));
    EXPECT_EQ(form->labTestResult()->backColor(), QColor(255, 255, 0));
    EXPECT_FALSE(form->cmdGo()->isEnabled());
    ASSERT_TRUE(RunUntil(TestStates::WaitFinish)) << "stuck in state " << TestState;

    // Manual mode, the parameter file with its store commands and reboot, the test CT stored,
    // a reboot, then the measurement.
    const QStringList writes = Writes({0x3000, 0x1600, 0x3004, 0x3001, 0x3009});
    EXPECT_EQ(writes.first(), QStringLiteral("3000=1"));
    const QStringList tail = writes.mid(writes.indexOf(QStringLiteral("1600=30")));
    EXPECT_EQ(tail, (QStringList{"1600=30", "3004=1", "3001=1", "3009=128"}))
        << writes.join(' ').toStdString();
    EXPECT_TRUE(writes.mid(1, writes.size() - 5).contains(QStringLiteral("3001=1")));
    EXPECT_EQ(pelm_->registerValue(sim::SimPelmBankTest::kTestCt), 30);
    EXPECT_TRUE(pelm_->isManual());
    EXPECT_EQ(Bank().measurements(), 1);
    EXPECT_TRUE(TestCtStored);

    for (size_t i = 0; i < kNominal.size(); ++i) {
        EXPECT_EQ(StepKvar[i], kNominal[i]) << "step " << i;
    }
    EXPECT_EQ(TestStepResult[0], kStepInside);
    EXPECT_EQ(TestStepResult[1], kStepInside);
    EXPECT_EQ(TestStepResult[2], kStepInside);
    EXPECT_EQ(TestStepResult[3], kStepOutside);
    EXPECT_EQ(TestStepResult[4], kStepOutside);
    EXPECT_EQ(TestStepResult[10], kStepOutside);
    EXPECT_EQ(TestFailCount, 3);
    EXPECT_EQ(form->labTestResult()->text(), T(336));
    EXPECT_EQ(form->labTestResult()->backColor(), QColor(255, 0, 0));
    EXPECT_EQ(MainWindow().labStepKvar(0)->backColor(), QColor(0, 255, 0));
    EXPECT_EQ(MainWindow().labStepKvar(3)->backColor(), QColor(255, 0, 0));
    EXPECT_TRUE(form->cmdFinish()->isEnabled());
    EXPECT_TRUE(form->cmdTestRep()->isEnabled());
    EXPECT_TRUE(form->cmdGo()->isEnabled());

    // The step powers keep being read every second; the report keeps the verdicts' values.
    pelm_->setRegister32(sim::SimPelmBankTest::kMeasuredPowers, 3000);
    RunFor(3000);
    EXPECT_FLOAT_EQ(MeasuredStepKvar[0], 300.0F);
    EXPECT_EQ(TestState, TestStates::WaitFinish);

    dialogs_.choose(folder_.file(QStringLiteral("bank.rep")));
    form->cmdTestRep()->click();
    frmReport* report = FindReportForm();
    ASSERT_NE(report, nullptr);
    report->cmdSave()->click();
    const auto saved = readTextLines(folder_.file(QStringLiteral("bank.rep")));
    ASSERT_TRUE(saved.has_value());
    const QString rule(90, QLatin1Char('-'));
    const QString pad(29, QLatin1Char(' '));
    QStringList expected{
        QString(),
        QStringLiteral("ENG T334") + QString(21, ' ') + parFile,
        QStringLiteral("ENG T340") + QString(21, ' ') + QStringLiteral("500A"),
        QStringLiteral("ENG T338") + QString(21, ' ') + QStringLiteral("+10%"),
        QStringLiteral("ENG T339") + QString(21, ' ') + QStringLiteral("-5%"),
        QStringLiteral("ENG T352") + QString(21, ' ') + QStringLiteral("Bank 3, cabinet B"),
        pad + QStringLiteral("new contactors"),
        pad,
        QString(),
        QString(),
        QStringLiteral("ENG T347           ENG T348       ENG T349       ENG T350       ENG T351"),
        rule,
        QStringLiteral("STEP 01            25.0           25.0           100.0%         OK"),
        QStringLiteral("STEP 02            25.0           27.5           110.0%         OK"),
        QStringLiteral("STEP 03            50.0           47.5           95.0%          OK"),
        QStringLiteral("STEP 04            50.0           56.0           112.0%         ENG T345"),
        QStringLiteral("STEP 05            100.0          90.0           90.0%          ENG T345"),
        QStringLiteral("STEP 06            100.0          100.0          100.0%         OK"),
        QStringLiteral("STEP 07            100.0          100.0          100.0%         OK"),
        QStringLiteral("STEP 08            100.0          100.0          100.0%         OK"),
        QStringLiteral("STEP 09            100.0          100.0          100.0%         OK"),
        QStringLiteral("STEP 10            100.0          100.0          100.0%         OK"),
        QStringLiteral("STEP 11            100.0          94.9           94.9%          ENG T345"),
        QStringLiteral("STEP 12            100.0          100.0          100.0%         OK"),
        rule,
        QString(),
        QString(),
        QStringLiteral("ENG T336"),
        QString(),
        QString(),
    };
    EXPECT_EQ(*saved, expected) << saved->join('\n').toStdString();
    QFile raw(folder_.file(QStringLiteral("bank.rep")));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_TRUE(raw.readAll().startsWith("\r\nENG T334"));

    // The window shows the same lines from column 2 with rules of 80.
    QStringList shown = report->SurfaceText().split('\n');
    EXPECT_EQ(shown.size(), expected.size());
    EXPECT_EQ(shown[12], QLatin1Char(' ') + expected[12].mid(0, 18) + expected[12].mid(19));
    EXPECT_EQ(shown[11], QLatin1Char(' ') + QString(80, QLatin1Char('-')));

    // The printer: the bold title block, then the report.
    report->cmdPrint()->click();
    const QStringList printed = PdfLines();
    ASSERT_GE(printed.size(), 5);
    EXPECT_EQ(printed[0], QString(60, QLatin1Char('=')));
    EXPECT_TRUE(printed[1].endsWith(T(344))) << printed[1].toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("STEP 04 50.0 56.0 112.0% ") + T(345)))
        << printed.join('\n').toStdString();
    EXPECT_EQ(printed.last(), T(336));

    // Finish writes the parameter file back and leaves the test ready for another run.
    ClearRecords();
    form->cmdFinish()->click();
    ASSERT_TRUE(RunUntil(TestStates::Ready));
    RunFor(500);
    EXPECT_TRUE(Writes({0x3001}).contains(QStringLiteral("3001=1")));
    EXPECT_FALSE(TestCtStored);
    EXPECT_FALSE(form->cmdFinish()->isEnabled());
    EXPECT_TRUE(form->cmdGo()->isEnabled());
    EXPECT_EQ(MainWindow().labStepKvar(3)->backColor(), QColor(255, 255, 255));

    // The report of the finished test stays at hand.
    ASSERT_TRUE(form->cmdTestRep()->isEnabled());
    delete FindReportForm();
    form->cmdTestRep()->click();
    ASSERT_NE(FindReportForm(), nullptr);
    delete FindReportForm();

    // Exit asks nothing: no test is active and nothing restarts the controller.
    ClearRecords();
    PendingRequests = {};
    const int questions = prompts_.count(RecordingPrompts::Kind::Question);
    form->cmdExit()->click();
    EXPECT_EQ(prompts_.count(RecordingPrompts::Kind::Question), questions);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(PendingRequests.Reboot);
    EXPECT_EQ(TestState, TestStates::None);
}

}  // namespace
}  // namespace pelm::test

namespace pelm::test {
namespace {

// The demo's Pelm measures its steps as its own setup makes them, moving as the demo moves it:
// a bank test with the usual tolerances passes on every step.
TEST_F(BankTestRun, TheDemoControllerPassesItsOwnBankTest) {
    const QString parFile = SaveParameterFile();
    eachSecond = [this](int t) { sim::movePelm(*pelm_, t); };
    frmTest* form = OpenTestWindow(Inputs(parFile));
    ASSERT_NE(form, nullptr);
    form->cmdGo()->click();
    ASSERT_TRUE(RunUntil(TestStates::WaitFinish)) << "stuck in state " << TestState;
    EXPECT_EQ(TestFailCount, 0);
    for (size_t i = 0; i < kNominal.size(); ++i) {
        EXPECT_EQ(TestStepResult[i], kStepInside) << "step " << i << ": " << TestStepRatio[i];
    }
    EXPECT_EQ(form->labTestResult()->text(), T(335));
}

// Closed while the controller still holds the test CT, the window offers to write the
// parameter file back, and the main loop's setup-file job does it.
TEST_F(BankTestRun, ClosingDuringTheMeasurementRestoresTheParameterFileOnRequest) {
    const QString parFile = SaveParameterFile();
    frmTest* form = MeasuringWithTheCtStored(parFile);
    ASSERT_NE(form, nullptr);

    prompts_.answer(PromptAnswer::Yes);
    prompts_.answer(PromptAnswer::Yes);
    form->cmdExit()->click();
    EXPECT_EQ(Questions().size(), 2);
    EXPECT_EQ(TestState, TestStates::None);
    EXPECT_FALSE(PendingRequests.Reboot);
    ClearRecords();
    RunFor(3000);
    EXPECT_EQ(pelm_->registerValue(0x2121), 60);
    EXPECT_TRUE(Writes({0x3001}).contains(QStringLiteral("3001=1")));
    EXPECT_FALSE(SetupJobs.LoadFile);
    EXPECT_EQ(Writes({0x3009}), QStringList{});  // the test itself has stopped
    EXPECT_FALSE(pelm_->isManual());
}

// The test puts the controller in manual mode; however the test ends, the controller is left in
// the mode it had before, and the status bar shows the mode the controller is in.
TEST_F(BankTestRun, TheControllerEndsInTheModeItHadBeforeTheTest) {
    const QString parFile = SaveParameterFile();
    struct Case {
        const char* name;
        bool manualBefore;
        bool inService;  // the counters read ask question 346, answered No
    };
    const Case cases[] = {
        {"No to the bank in service", false, true},
        {"a whole test and its Finish", false, false},
        {"manual before the test", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.manualBefore) {
            pelm_->setManual();
        } else {
            pelm_->setAutomatic();
        }
        const int reboots = pelm_->reboots();
        frmTest* form = OpenTestWindow(Inputs(parFile));
        ASSERT_NE(form, nullptr);
        RunFor(1000);
        ClearRecords();
        // The test reads the counters itself: the controller's own counts, not the main window's
        // row, tell whether the bank has been in service.
        for (quint16 step = 0; step < 12; ++step) {
            pelm_->setRegister32(static_cast<quint16>(0x0100 + 2 * step), c.inService ? 50 : 0);
        }
        prompts_.answer(PromptAnswer::No);
        form->cmdGo()->click();
        if (c.inService) {
            ASSERT_TRUE(RunUntil(TestStates::None)) << "stuck in state " << TestState;
            EXPECT_EQ(Questions(), QStringList{T(346) + QStringLiteral(": ") + T(500)});
            EXPECT_EQ(pelm_->reboots(), reboots);  // nothing was written: no restart
        } else {
            ASSERT_TRUE(RunUntil(TestStates::WaitFinish)) << "stuck in state " << TestState;
            EXPECT_TRUE(pelm_->isManual());
            form->cmdFinish()->click();
            ASSERT_TRUE(RunUntil(TestStates::Ready)) << "stuck in state " << TestState;
        }
        RunFor(1000);
        EXPECT_EQ(pelm_->isManual(), c.manualBefore);
        EXPECT_EQ(Writes({0x3000}).contains(QStringLiteral("3000=2")), !c.manualBefore);
        // The panel shows the mode in its long or its short form, whichever was written last.
        const QString shown = MainWindow().statusPanel(QStringLiteral("ManAut"))->text();
        const QStringList mode = c.manualBefore ? QStringList{T(7), QStringLiteral("MAN")}
                                                : QStringList{T(8), QStringLiteral("AUT")};
        EXPECT_TRUE(mode.contains(shown)) << shown.toStdString();
        TestState = TestStates::None;
        delete FindTestForm();
    }
}

// Quitting the program (menu Exit or the main window's close) while the controller holds the
// test CT gives the test window its own close first: it asks whether to end the test, then
// offers the restore, and a Yes writes the parameter file back before the program ends. Keeping
// the test keeps the program running. (Before, the end skipped the window's close and asked only
// the restore.)
TEST_F(BankTestRun, QuittingDuringTheTestOffersTheRestoreFirst) {
    const QString parFile = SaveParameterFile();
    rec_.ops.RestoreTestOnQuit = &pelm::RestoreTestOnQuit;
    const QString ask355 = T(355) + QStringLiteral(": ") + T(500);
    const QString ask3790 = T(3790) + QLatin1Char(' ') + parFile + QStringLiteral(": ") + T(500);
    struct Case {
        const char* name;
        std::function<void()> quit;
        std::vector<PromptAnswer> answers;
        QStringList asked;
    };
    const std::vector<Case> cases{
        {"menu Exit, Yes",
         [] { MainEvents(MainWindow())->mnuExit_Click(); },
         {PromptAnswer::Yes, PromptAnswer::Yes},
         {ask355, ask3790}},
        {"close box, Yes",
         [] { MainWindow().close(); },
         {PromptAnswer::Yes, PromptAnswer::Yes},
         {ask355, ask3790}},
        {"menu Exit, No",
         [] { MainEvents(MainWindow())->mnuExit_Click(); },
         {PromptAnswer::Yes, PromptAnswer::No},
         {ask355, ask3790}},
        {"menu Exit, the test kept",
         [] { MainEvents(MainWindow())->mnuExit_Click(); },
         {PromptAnswer::No},
         {ask355}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(MeasuringWithTheCtStored(parFile), nullptr);
        ClearRecords();

        for (const PromptAnswer answer : c.answers) {
            prompts_.answer(answer);
        }
        c.quit();
        EXPECT_EQ(Questions(), c.asked);
        const QStringList ops = rec_.operations();
        const bool ends = c.asked.size() == 2;
        ASSERT_EQ(ops.contains(QStringLiteral("EndProcess")), ends);
        const bool restored = ends && c.answers.back() == PromptAnswer::Yes;
        EXPECT_EQ(pelm_->registerValue(0x2121), restored ? 60 : 300);
        // The window's close restarts the controller (text 355), with the file written back or
        // not.
        EXPECT_EQ(Writes({0x3001}).contains(QStringLiteral("3001=1")), ends);
        // The parameter file was written before the program ended.
        EXPECT_TRUE(!ends || ops.indexOf(QStringLiteral("EndProcess")) == ops.size() - 1);
        EXPECT_FALSE(SetupJobs.LoadFile);
        TestState = TestStates::None;
        delete FindTestForm();
        MainWindow().show();
    }
}

}  // namespace
}  // namespace pelm::test
