// The capacitor-bank test's states one by one: the ways a test ends early, the ways its window
// closes, the verdicts and the output commands.

#include <QPointer>
#include <QPushButton>

#include "base/NestedWait.h"
#include "base/ParFileLoads.h"
#include "base/WindowRequests.h"
#include "link/JobSilence.h"
#include "setup/pages/BankTestFixture.h"
#include "sim/SimFault.h"
#include "ui/main/Label.h"

namespace pelm::test {
namespace {

class BankTestStates : public BankTestFixture {
  protected:
    // The window with valid inputs and a test in the given state.
    frmTest* WindowInState(int16_t state) {
        frmTest* form = OpenTestWindow(Inputs(QStringLiteral("/nowhere/bank.par")));
        TestState = state;
        // As a test begun on the current controller: its start recorded it.
        TestController = CurrentController();
        ClearRecords();
        return form;
    }

    // The controller's operation counts of the first steps (the test reads them itself); the
    // other steps keep theirs.
    void SetCounters(const QList<quint32>& counts) {
        for (qsizetype i = 0; i < counts.size(); ++i) {
            pelm_->setRegister32(static_cast<quint16>(0x0100 + 2 * i), counts[i]);
        }
    }
};

// A step that talks to the controller runs as a job of the test window: the window is disabled
// under it, so Execute cannot restart the test in the middle of a step, and a close asked
// meanwhile waits for the step's job to end, then (as that job ends) stops the test.
TEST_F(BankTestStates, AButtonPressedDuringAStepWaitsForTheStep) {
    struct Case {
        const char* name;
        std::function<void(frmTest&)> press;
        int16_t after;
    };
    const std::vector<Case> cases{
        {"close, Yes", [](frmTest& f) { f.close(); }, TestStates::None},
        {"execute", [](frmTest& f) { f.cmdGo()->click(); }, 5},
        {"nothing", [](frmTest&) {}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmTest* form = WindowInState(4);
        ASSERT_NE(form, nullptr);
        bool usable = true;
        rec_.ops.LoadParFile = [&c, &usable, form](const QString&, bool) {
            usable = form->cmdGo()->isEnabled() || form->cmdExit()->isEnabled();
            c.press(*form);
            return true;
        };
        prompts_.answer(PromptAnswer::Yes);
        const QPointer<frmTest> guard(form);
        TestStep();
        EXPECT_FALSE(usable);
        EXPECT_EQ(TestState, c.after);
        EXPECT_EQ(guard != nullptr && guard->isVisible(), c.after != TestStates::None);
        TestState = 0;
        delete FindTestForm();
    }
}

TEST_F(BankTestStates, ClosingAsksWhileATestIsActiveAndOffersTheRestoreOnceTheCtIsStored) {
    struct Case {
        const char* name;
        int16_t state;
        bool ctStored;
        std::vector<PromptAnswer> answers;
        QStringList questions;
        bool closed, reboot, restore;
    };
    const QString ask355 = T(355) + QStringLiteral(": ") + T(500);
    const QString ask3790 = T(3790) + QStringLiteral(" /nowhere/bank.par: ") + T(500);
    const std::vector<Case> cases{
        {"no test", 0, false, {}, {}, true, false, false},
        {"declined", 80, true, {PromptAnswer::No}, {ask355}, false, false, false},
        {"before the CT", 5, false, {PromptAnswer::Yes}, {ask355}, true, true, false},
        {"CT stored, restore",
         80,
         true,
         {PromptAnswer::Yes, PromptAnswer::Yes},
         {ask355, ask3790},
         true,
         false,
         true},
        {"CT stored, no restore",
         9,
         true,
         {PromptAnswer::Yes, PromptAnswer::No},
         {ask355, ask3790},
         true,
         true,
         false},
        {"after Finish", 91, false, {}, {}, true, false, false},
        {"after Finish, file not written back",
         91,
         true,
         {PromptAnswer::Yes, PromptAnswer::Yes},
         {ask355, ask3790},
         true,
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmTest* form = WindowInState(c.state);
        ASSERT_NE(form, nullptr);
        TestCtStored = c.ctStored;
        PendingRequests = {};
        SetupJobs = {};
        ParFilePath.clear();
        MainWindow().labStepKvar(2)->setBackColor(QColor(255, 0, 0));
        for (PromptAnswer a : c.answers) {
            prompts_.answer(a);
        }
        form->cmdExit()->click();
        EXPECT_EQ(Questions(), c.questions);
        EXPECT_EQ(!form->isVisible(), c.closed);
        EXPECT_EQ(TestState, c.closed ? TestStates::None : c.state);
        EXPECT_EQ(PendingRequests.Reboot, c.reboot);
        EXPECT_EQ(SetupJobs.LoadFile, c.restore);
        EXPECT_EQ(ParFilePath, c.restore ? QStringLiteral("/nowhere/bank.par") : QString());
        if (c.closed) {
            EXPECT_EQ(MainWindow().labStepKvar(2)->backColor(), QColor(255, 255, 255));
        }
        delete FindTestForm();
    }
}

TEST_F(BankTestStates, CountersOfABankInServiceAskAndNoClosesTheWindowOnce) {
    frmTest* form = WindowInState(3);
    ASSERT_NE(form, nullptr);
    // Exactly one operation per step asks nothing.
    SetCounters(QList<quint32>(12, 1));
    TestStep();
    EXPECT_TRUE(Questions().isEmpty());
    EXPECT_EQ(TestState, 4);
    EXPECT_FLOAT_EQ(TestUpperFactor, 1.10F);
    EXPECT_FLOAT_EQ(TestLowerFactor, 0.95F);

    TestState = 3;
    SetCounters({2});
    TestStep();
    EXPECT_EQ(Questions(), QStringList{T(346) + QStringLiteral(": ") + T(500)});
    EXPECT_EQ(TestState, TestStates::Close);

    // State 100 closes the window without asking again: nothing was written yet, so there is
    // nothing to write back or restart.
    ClearRecords();
    TestStep();
    EXPECT_TRUE(Questions().isEmpty());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(TestState, TestStates::None);
    EXPECT_FALSE(PendingRequests.Reboot);
    EXPECT_FALSE(SetupJobs.LoadFile);
}

TEST_F(BankTestStates, AnEarlyEndWritesTheFileAgainAndStaysReady) {
    struct Case {
        const char* name;
        int16_t start;
        bool online;
        bool loads;
        QStringList messages;
    };
    const std::vector<Case> cases{
        {"off line", 2, false, true, {}},
        {"file refused",
         4,
         true,
         false,
         {T(104) + QStringLiteral("|") + T(2143) + QStringLiteral(" /nowhere/bank.par")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmTest* form = WindowInState(c.start);
        ASSERT_NE(form, nullptr);
        CurrentInstrument.Online = c.online;
        int loads = 0;
        rec_.ops.LoadParFile = [&](const QString& path, bool verifyOnly) {
            EXPECT_EQ(path, QStringLiteral("/nowhere/bank.par"));
            EXPECT_FALSE(verifyOnly);
            ++loads;
            return c.loads;
        };
        SetupJobs.ReadPage = true;
        TestStep();
        EXPECT_EQ(TestState, TestStates::Restore);
        EXPECT_EQ(Messages(), c.messages);
        TestStep();
        EXPECT_EQ(TestState, TestStates::Ready);
        EXPECT_EQ(SetupJobs.ReadPage, !c.loads);
        TestStep();
        EXPECT_EQ(TestState, TestStates::Ready);
        EXPECT_EQ(loads, c.start == 4 ? 2 : 1);
        EXPECT_TRUE(form->cmdGo()->isEnabled());
        EXPECT_EQ(form->labTestResult()->text(), QStringLiteral(" "));
        delete FindTestForm();
        CurrentInstrument.Online = true;
    }
}

// The start identifies and connects the instrument again before anything else, so an
// instrument that does not come back on line ends the test at once.
TEST_F(BankTestStates, StartReconnectsAndAnInstrumentLostMeanwhileEndsTheTest) {
    frmTest* form = WindowInState(1);
    ASSERT_NE(form, nullptr);
    rec_.ops.GoOnline = [this] {
        rec_.record(QStringLiteral("GoOnline"));
        CurrentInstrument.Online = false;
    };
    TestStep();
    EXPECT_EQ(TestState, 2);
    const QStringList ops = rec_.operations();
    ASSERT_TRUE(ops.contains(QStringLiteral("GoOffline")));
    EXPECT_EQ(ops.indexOf(QStringLiteral("GoOffline")) + 1,
              ops.indexOf(QStringLiteral("GoOnline")));
    TestStep();
    EXPECT_EQ(TestState, TestStates::Restore);
    EXPECT_FALSE(PendingRequests.ManualMode);
    TestState = 0;
    CurrentInstrument.Online = true;
}

// A test CT, its store command or the measurement command that the controller refuses stops the
// test: no verdicts are given with the CT of the parameter file, or waited for without a
// measurement, and the file is written back.
TEST_F(BankTestStates, RefusedCommandsStopTheTestThroughTheRestore) {
    struct Case {
        int refused;
        int16_t state;
        int message;
        QStringList writes;  // of the test CT, the restart and the measurement
    };
    const Case cases[] = {
        {0x1600, 6, 8025, {"1600=30"}},
        {0x3004, 6, 8025, {"1600=30"}},
        {0x3009, 7, 8221, {"3009=128"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        frmTest* form = WindowInState(c.state);
        ASSERT_NE(form, nullptr);
        TestCtStored = true;
        pelm_->clearFaults();
        pelm_->addFault(sim::Fault::exception(4).onFunction(6).onRegister(c.refused));
        TestStep();
        EXPECT_EQ(TestState, TestStates::Restore);
        EXPECT_EQ(Messages(), QStringList{T(104) + QStringLiteral("|") + T(c.message)});
        EXPECT_EQ(Writes({0x1600, 0x3001, 0x3009}), c.writes);
        EXPECT_FALSE(form->cmdTestRep()->isEnabled());
        EXPECT_TRUE(TestCtStored);

        // The restore writes the parameter file back, and the test is ready for another run.
        rec_.ops.LoadParFile = [this](const QString& path, bool verifyOnly) {
            rec_.record(QStringLiteral("LoadParFile(%1,%2)").arg(path, ArgText(verifyOnly)));
            return true;
        };
        TestStep();
        EXPECT_TRUE(rec_.called(QStringLiteral("LoadParFile(/nowhere/bank.par,false)")));
        EXPECT_EQ(TestState, TestStates::Ready);
        EXPECT_FALSE(TestCtStored);
        TestStep();
        EXPECT_TRUE(form->cmdGo()->isEnabled());
        TestState = 0;
        delete FindTestForm();
    }
}

// The test's own file replaces what the loads asked before it began would write: they all go,
// the one pending and the one queued behind it; a load asked during its write keeps its turn.
TEST_F(BankTestStates, TheTestsLoadDropsTheLoadsAskedBeforeItAndKeepsOneAskedDuringIt) {
    frmTest* form = WindowInState(4);
    ASSERT_NE(form, nullptr);
    PostParFileLoad(QStringLiteral("/nowhere/first.par"), CurrentControllerAsked());
    PostParFileLoad(QStringLiteral("/nowhere/second.par"), CurrentControllerAsked());
    rec_.ops.LoadParFile = [](const QString&, bool) {
        const NestedWait wait(WaitKind::Work);
        PostParFileLoad(QStringLiteral("/nowhere/during.par"), CurrentControllerAsked());
        return true;
    };
    TestStep();
    EXPECT_EQ(TestState, 5);
    ASSERT_TRUE(SetupJobs.LoadFile);
    EXPECT_EQ(ParFilePath, QStringLiteral("/nowhere/during.par"));
    DropRequest(SetupJobs.LoadFile);
    RaiseNextParFileLoad();
    EXPECT_FALSE(SetupJobs.LoadFile) << ParFilePath.toStdString();
    TestState = 0;
    delete FindTestForm();
}

// The loads the test's file replaces are not done without a word: the operator is told once
// for all of them, and not at all when none was asked.
TEST_F(BankTestStates, TheLoadsTheTestsFileReplacesAreToldOnce) {
    struct Case {
        const char* name;
        int loadsAsked;
        QStringList told;
    };
    const std::vector<Case> cases{
        {"none asked", 0, {}},
        {"two asked", 2, {T(8603)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmTest* form = WindowInState(4);
        ASSERT_NE(form, nullptr);
        for (int i = 0; i < c.loadsAsked; ++i) {
            PostParFileLoad(QStringLiteral("/nowhere/asked%1.par").arg(i),
                            CurrentControllerAsked());
        }
        rec_.ops.LoadParFile = [](const QString&, bool) { return true; };
        prompts_.shown.clear();
        TestStep();
        EXPECT_EQ(TestState, 5);
        EXPECT_FALSE(SetupJobs.LoadFile);
        QStringList told;
        for (const auto& shown : prompts_.shown) {
            told << shown.text;
        }
        EXPECT_EQ(told, c.told);
        TestState = 0;
        delete FindTestForm();
    }
}

TEST_F(BankTestStates, FinishActsOnlyWhileTheTestWaitsForIt) {
    frmTest* form = WindowInState(0);
    ASSERT_NE(form, nullptr);
    form->cmdFinish()->setEnabled(true);
    for (int16_t state : {0, 1, 9, 16, 79, 81, 91, 100}) {
        TestState = state;
        form->cmdFinish()->click();
        EXPECT_EQ(TestState, state);
    }
    TestState = TestStates::WaitFinish;
    form->cmdFinish()->click();
    EXPECT_EQ(TestState, TestStates::Restore);
    TestState = 0;
}

TEST_F(BankTestStates, TheWaitsCountTheWindowTimerAndTheBusyBit) {
    frmTest* form = WindowInState(0);
    ASSERT_NE(form, nullptr);
    TestState = 7;
    TestDelay = 2;
    TestStep();
    EXPECT_EQ(TestState, 7);
    form->Timer1_Timer();
    form->Timer1_Timer();
    form->Timer1_Timer();
    EXPECT_EQ(TestDelay, 0);
    TestStep();
    EXPECT_EQ(TestState, 8);
    EXPECT_TRUE(rec_.called(QStringLiteral("Comando_Autoset(128)")) ||
                Writes({0x3009}) == QStringList{QStringLiteral("3009=128")});
    DeviceStatus.Busy = false;
    TestStep();
    EXPECT_EQ(TestState, 8);
    DeviceStatus.Busy = true;
    TestStep();
    TestStep();
    EXPECT_EQ(TestState, 9);
    // A status read refused since leaves the busy bit unknown: the measurement is not taken for
    // done until a read tells it.
    DeviceStatus.forgetStatus();
    TestStep();
    EXPECT_EQ(TestState, 9);
    DeviceStatus.Read = true;
    DeviceStatus.Busy = false;
    TestStep();
    EXPECT_EQ(TestState, 10);
    TestState = 0;
}

// An 8-step controller is asked for the powers of its own steps only. One that refuses them, or
// does not answer three steps in a row, stops the test with a message and the restore, rather
// than holding "Measuring..." with no word and no end.
TEST_F(BankTestStates, StepPowersThatDoNotComeStopTheTest) {
    struct Case {
        const char* name;
        bool silent;
        int steps;  // test steps until the stop
    };
    const Case cases[] = {{"refused", false, 1}, {"silent", true, kSilentRequestsInARow}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmTest* form = WindowInState(10);
        ASSERT_NE(form, nullptr);
        CurrentInstrument.StepCount = 8;
        pelm_->clearFaults();
        ClearRecords();
        if (!c.silent) {
            pelm_->addFault(sim::Fault::exception(2).onFunction(4).onRegister(0x30C));
        }
        for (int step = 1; step <= c.steps; ++step) {
            if (c.silent) {
                LetTimeOutPassAt(4, 0x30C);
            }
            TestStep();
            if (step < c.steps) {
                EXPECT_EQ(TestState, 10);
                EXPECT_TRUE(Messages().isEmpty());
            }
        }
        EXPECT_EQ(TestState, TestStates::Restore);
        EXPECT_EQ(Messages(), QStringList{T(104) + QStringLiteral("|") + T(9622)});
        EXPECT_TRUE(Requests().contains(QStringLiteral("4:30cx4")))
            << Requests().join(' ').toStdString();
        EXPECT_NE(form->labTestResult()->text(), T(337));
        TestState = 0;
        delete FindTestForm();
    }
}

// The verdicts are given on powers read for them: a read that fails gives no verdict yet.
TEST_F(BankTestStates, VerdictsWaitForAFreshReadingOfTheStepPowers) {
    frmTest* form = WindowInState(10);
    ASSERT_NE(form, nullptr);
    StepKvar.fill(0);  // every power read: step 3 and those beyond have none
    StepKvar[0] = 125;
    StepKvar[1] = 125;
    StepKvar[3] = 125;
    TestUpperFactor = 1.10F;
    TestLowerFactor = 0.95F;
    MeasuredStepKvar.fill(125);
    pelm_->setRegister32(sim::SimPelmBankTest::kMeasuredPowers + 0, 1390);  // 1.112
    pelm_->setRegister32(sim::SimPelmBankTest::kMeasuredPowers + 2, 1190);  // 0.952
    pelm_->setRegister32(sim::SimPelmBankTest::kMeasuredPowers + 6, 1375);  // 1.10
    LetTimeOutPassAt(4, 0x30C);
    MainWindow().labStepKvar(2)->setBackColor(QColor(1, 2, 3));
    TestStep();
    EXPECT_EQ(TestState, 10);
    EXPECT_EQ(TestStepResult[0], kStepNotJudged);

    TestStep();
    EXPECT_EQ(TestState, 11);
    EXPECT_EQ(TestStepResult[0], kStepOutside);
    EXPECT_FLOAT_EQ(TestStepRatio[0], 1.112F);
    EXPECT_EQ(TestStepResult[1], kStepInside);
    EXPECT_EQ(TestStepResult[2], kStepNotJudged);  // nominal 0: not tested
    EXPECT_EQ(TestStepResult[3], kStepInside);     // the band holds its limits
    EXPECT_EQ(TestFailCount, 1);
    EXPECT_FLOAT_EQ(TestStepMeasured[0], 139.0F);
    EXPECT_EQ(MainWindow().labStepKvar(2)->backColor(), QColor(1, 2, 3));
    EXPECT_EQ(MainWindow().labStepKvar(1)->backColor(), QColor(0, 255, 0));
    for (int16_t s : {11, 12, 13}) {
        EXPECT_EQ(TestState, s);
        TestStep();
    }
    TestStep();
    EXPECT_EQ(form->labTestResult()->text(), T(336));
    TestState = 0;
}

TEST_F(BankTestStates, OutputsFollowTheSpecialStepOutputs) {
    struct Case {
        int16_t penultimate, last;
        bool fan, relay;
    };
    const std::vector<Case> cases{
        {0, 0, false, false}, {0, 3, true, false}, {1, 0, false, true}, {2, 3, true, true}};
    for (const Case& c : cases) {
        frmTest* form = WindowInState(15);
        ASSERT_NE(form, nullptr);
        InstrumentTable[1].PenultimateStepUse = c.penultimate;
        InstrumentTable[1].LastStepUse = c.last;
        TestStep();
        EXPECT_EQ(TestState, 16);
        EXPECT_EQ(form->cmdFanOn()->isEnabled(), c.fan);
        EXPECT_EQ(form->cmdfanOff()->isEnabled(), c.fan);
        EXPECT_EQ(form->cmdRelOn()->isEnabled(), c.relay);
        EXPECT_EQ(form->cmdRelOff()->isEnabled(), c.relay);
        TestStep();
        EXPECT_EQ(TestState, TestStates::WaitFinish);
        EXPECT_TRUE(form->cmdFinish()->isEnabled());
        TestState = 0;
        delete FindTestForm();
    }
}

TEST_F(BankTestStates, OutputButtonsSendBothOutputsThroughTheDispatcher) {
    frmTest* form = WindowInState(0);
    ASSERT_NE(form, nullptr);
    for (QPushButton* b :
         {form->cmdFanOn(), form->cmdfanOff(), form->cmdRelOn(), form->cmdRelOff()}) {
        b->setEnabled(true);
    }
    form->cmdFanOn()->click();
    EXPECT_TRUE(PendingRequests.TestOutputs);
    form->cmdRelOn()->click();
    SendTestOutputs();
    form->cmdfanOff()->click();
    SendTestOutputs();
    form->cmdRelOff()->click();
    SendTestOutputs();
    EXPECT_EQ(Writes({0x3003}), (QStringList{"3003=6", "3003=4", "3003=0"}));
    EXPECT_EQ(pelm_->registerValue(sim::SimPelmBankTest::kTestOutputs), 0);

    ClearRecords();
    InstrumentTable[1].DeviceType = 3;
    TestFanOn = true;
    SendTestOutputs();
    EXPECT_TRUE(Requests().isEmpty());
}

}  // namespace
}  // namespace pelm::test
