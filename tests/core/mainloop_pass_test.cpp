#include <gtest/gtest.h>

#include <QCoreApplication>

#include "base/DeviceJob.h"
#include "base/ParFileLoads.h"
#include "base/PostedCommands.h"
#include "core/LoopFixture.h"
#include "core/MainLoop.h"

namespace pelm {
namespace {

using test::LoopFixture;

class MainLoopPassSteps : public LoopFixture {};

// The pass starts from the event loop, which has just served the windows: a word posted there
// runs at step six of the pass and its request at step seven. The pass runs no event round of
// its own when nothing held the windows back; the dispatcher's log line, with the log off, none.
TEST_F(MainLoopPassSteps, WordPostedBeforeThePassRunsAtStepSixAndItsRequestAtStepSeven) {
    UseInstrument(1, 1);
    PendingRequests.ToolbarCommand = QStringLiteral("Man");
    ASSERT_TRUE(pelm::MainLoopPass());
    // First pass: every tick is due, so the slow tasks and the Pelm cycle run too.
    EXPECT_EQ(rec_.calls(), QStringList({"Comando_Manuale", "ScanDevice(false)",
                                         "MostraMenuComandi", "AbilitaMenu", "LeggoDev_Ciclo"}));
    EXPECT_TRUE(PendingRequests.ToolbarCommand.isEmpty());
    EXPECT_FALSE(PendingRequests.ManualMode);

    rec_.clear();
    clock_.advance(20);
    ASSERT_TRUE(pelm::MainLoopPass());
    EXPECT_EQ(rec_.calls(), QStringList());
}

// Steps that held the windows back for a pass's interval or more (work that waits for nothing,
// such as the purge) give them one round of their events before the poll; what a window posts
// there is served in the next pass.
TEST_F(MainLoopPassSteps, WordPostedInTheRoundBeforeThePollRunsInTheNextPass) {
    UseInstrument(1, 1);
    rec_.ops.ScanDevice = [this](bool) {
        rec_.record(QStringLiteral("ScanDevice(false)"));
        clock_.advance(MainLoop::kIntervalMs);
    };
    rec_.onEvents = [](int n) {
        if (n == 1) {
            PendingRequests.ToolbarCommand = QStringLiteral("Aut");
        }
    };
    (void)pelm::MainLoopPass();
    EXPECT_EQ(rec_.calls(), QStringList({"ScanDevice(false)", "MostraMenuComandi", "AbilitaMenu",
                                         "events", "LeggoDev_Ciclo"}));
    EXPECT_EQ(PendingRequests.ToolbarCommand, "Aut");

    rec_.onEvents = nullptr;
    rec_.clear();
    clock_.advance(20);
    (void)pelm::MainLoopPass();
    EXPECT_EQ(rec_.calls(), QStringList({"Comando_Automatico"}));
}

// Two words chosen before a pass are served one a pass, in the order chosen.
TEST_F(MainLoopPassSteps, TwoWordsPostedBeforeAPassAreServedInTheOrderPosted) {
    UseInstrument(1, 1);
    PostCommandWord(QStringLiteral("Man"));
    PostCommandWord(QStringLiteral("Aut"));
    (void)pelm::MainLoopPass();
    EXPECT_TRUE(rec_.called("Comando_Manuale"));
    EXPECT_FALSE(rec_.called("Comando_Automatico"));
    rec_.clear();
    clock_.advance(20);
    (void)pelm::MainLoopPass();
    EXPECT_TRUE(rec_.called("Comando_Automatico"));
    EXPECT_FALSE(rec_.called("Comando_Manuale"));
}

TEST_F(MainLoopPassSteps, OffLineNothingPollsButPelmSetupJobsStillRun) {
    UseInstrument(1, 1, /*online=*/false);
    SetupJobs.ReadPage = true;
    LogSettings.Active = true;
    clock_.setNow(QDateTime(QDate(2026, 3, 3), QTime(0, 5)));
    LastTaskHour = 23;
    (void)pelm::MainLoopPass();
    EXPECT_FALSE(TickFlags.FastPoll);
    EXPECT_FALSE(TickFlags.SlowPoll);
    EXPECT_EQ(rec_.calls(), QStringList({"RxSetup(true)"}));
    EXPECT_FALSE(SetupJobs.ReadPage);
}

TEST_F(MainLoopPassSteps, SetupJobsWaitWhileNoPelmIsCurrent) {
    UseInstrument(3, 10);
    SetupJobs.LoadFile = true;
    CommandLineOptions.LoadFileMode = true;
    (void)pelm::MainLoopPass();
    EXPECT_FALSE(rec_.called("LoadParFile(,false)"));
    EXPECT_TRUE(SetupJobs.LoadFile);

    UseInstrument(2, 3, true, 2);
    rec_.clear();
    clock_.advance(20);
    (void)pelm::MainLoopPass();
    // The way out asked inside the pass runs from the event loop once the pass is over, and
    // offers a bank test's restores first.
    QCoreApplication::processEvents();
    // The recorded write pass answers false: no check pass follows it.
    EXPECT_EQ(rec_.calls(),
              QStringList({"LoadParFile(,false)", "RestoreTestOnQuit", "EndProcess"}));
}

// Started with a file to load over a modem link that no call holds yet: the program is off line
// until the operator's call reaches a controller. The file waits for it, as it waits for the
// Pelm that start-up finds over the other links, and is written once the call is on line.
TEST_F(MainLoopPassSteps, ACommandLineLoadOverAModemWaitsForTheCall) {
    InitialConnectionDone = false;
    LinkSettings.ModemMode = true;
    rec_.ops.CDHolding = [] { return false; };
    PostParFileLoad(QStringLiteral("/data/site.par"), std::nullopt);
    CommandLineOptions.LoadFileMode = true;
    (void)pelm::MainLoopPass();
    EXPECT_FALSE(rec_.called("EndProcess"));
    EXPECT_TRUE(SetupJobs.LoadFile);
    EXPECT_EQ(prompts_.messages(), 0);

    UseInstrument(1, 1, true);
    rec_.clear();
    clock_.advance(20);
    (void)pelm::MainLoopPass();
    // The way out asked inside the pass runs from the event loop once the pass is over.
    QCoreApplication::processEvents();
    EXPECT_TRUE(rec_.called("LoadParFile(/data/site.par,false)"))
        << rec_.calls().join(' ').toStdString();
    EXPECT_TRUE(rec_.called("EndProcess"));
}

TEST_F(MainLoopPassSteps, SlowPassOfATarvReadsItsStepInsertionMode) {
    UseInstrument(3, 10);
    (void)pelm::MainLoopPass();
    const int menu = rec_.indexOf("AbilitaMenu");
    ASSERT_GE(menu, 0);
    EXPECT_EQ(rec_.trace.value(menu + 1), "LeggoDev_ModoInserzStep_Tarv");
    EXPECT_TRUE(rec_.called("LeggoDev_Status_Tarv"));
}

// The program's end asked inside the rescan of the slow tasks (Exit chosen during one of its
// reads) ends the pass there, for every family: neither the rest of the slow tasks (a Tarv's
// step-mode read) nor the poll (a Pelm's bank test step among it) nor its log sample come.
TEST_F(MainLoopPassSteps, TheProgramsEndAskedInTheRescanEndsThePassThere) {
    struct Family {
        uint8_t type;
        uint8_t model;
    };
    for (const Family f : {Family{1, 1}, Family{3, 10}, Family{4, 12}}) {
        SCOPED_TRACE(static_cast<int>(f.type));
        UseInstrument(f.type, f.model);
        TestState = f.type == 1 ? 3 : 0;
        LogSettings.Active = true;
        LoopTimes = {};
        rec_.clear();
        rec_.ops.ScanDevice = [this](bool show) {
            rec_.record(QStringLiteral("ScanDevice(%1)").arg(test::ArgText(show)));
            AskEndOfJobs();
        };
        EXPECT_TRUE(pelm::MainLoopPass());
        EXPECT_EQ(rec_.operations(), QStringList{QStringLiteral("ScanDevice(false)")});
    }
}

TEST_F(MainLoopPassSteps, APassStartedInsideARunningPassReturnsAtOnce) {
    UseInstrument(1, 1);
    bool nested = true;
    rec_.ops.LeggoDev_Ciclo = [&nested] { nested = pelm::MainLoopPass(); };
    const int64_t refused = mainLoopCounters().refusedPasses;
    EXPECT_TRUE(pelm::MainLoopPass());
    EXPECT_FALSE(nested);
    EXPECT_EQ(mainLoopCounters().refusedPasses, refused + 1);
}

// Ticks: which of 0.25 s, 0.5 s, 1 s, 5 s, 10 s, 60 s are set after the clock moved on.
struct TickStep {
    qint64 advanceMs;
    std::array<bool, 6> ticks;
};

std::array<bool, 6> Ticks() {
    return {TickFlags.Tick250ms, TickFlags.Tick500ms, TickFlags.Tick1s,
            TickFlags.Tick5s,    TickFlags.Tick10s,   TickFlags.Tick60s};
}

class TickGenerator : public LoopFixture {
  protected:
    void Run(const std::vector<TickStep>& steps) {
        for (size_t i = 0; i < steps.size(); ++i) {
            clock_.advance(steps[i].advanceMs);
            AggiornaTick();
            EXPECT_EQ(Ticks(), steps[i].ticks) << "step " << i;
        }
    }
};

TEST_F(TickGenerator, FirstPassSetsEveryTickThenEachRunsOnItsOwnPeriod) {
    Run({
        {0, {true, true, true, true, true, true}},
        {249, {false, false, false, false, false, false}},
        {1, {true, false, false, false, false, false}},
        {250, {true, true, false, false, false, false}},
        {500, {true, true, true, false, false, false}},
    });
}

TEST_F(TickGenerator, ALongPassSetsTicksAgainInTheNextPassWithoutMakingUpMissedPeriods) {
    Run({
        {0, {true, true, true, true, true, true}},
        {5300, {true, true, true, true, false, false}},  // a pass that lasted 5.3 s
        {20, {false, false, false, false, false, false}},
        {230, {true, false, false, false, false, false}},
    });
}

TEST_F(TickGenerator, KeepsItsPeriodsPastTwoToTheThirtyOneAndFarBeyond) {
    clock_.setMonotonic((qint64{1} << 31) - 100);
    Run({
        {0, {true, true, true, true, true, true}},
        {250, {true, false, false, false, false, false}},  // across 2^31 ms
        {250, {true, true, false, false, false, false}},
    });
    clock_.setMonotonic((qint64{1} << 40) + 7);  // about 35 years of up time
    Run({
        {0, {true, true, true, true, true, true}},
        {249, {false, false, false, false, false, false}},
        {1, {true, false, false, false, false, false}},
        {250, {true, true, false, false, false, false}},
    });
}

TEST_F(TickGenerator, BlinkerTogglesWithTheHalfSecondTick) {
    AggiornaTick();
    EXPECT_TRUE(TickFlags.Blink500ms);
    clock_.advance(250);
    AggiornaTick();
    EXPECT_TRUE(TickFlags.Blink500ms);
    clock_.advance(250);
    AggiornaTick();
    EXPECT_FALSE(TickFlags.Blink500ms);
}

class InstrumentSwitch : public LoopFixture {};

TEST_F(InstrumentSwitch, GoesOffLineSwitchesAndGoesOnLineAlsoFromOffLine) {
    UseInstrument(1, 1, /*online=*/false);
    InstrumentTable[5].DeviceType = 3;
    rec_.ops.GoOnline = [this] {
        rec_.record(QStringLiteral("GoOnline@") + QString::number(CurrentInstrument.Slot));
    };
    CambioStrumento();
    EXPECT_TRUE(rec_.calls().isEmpty());

    CurrentInstrument.RequestedSlot = 5;
    CambioStrumento();
    EXPECT_EQ(rec_.calls(), QStringList({"GoOffline", "GoOnline@5"}));
    EXPECT_EQ(CurrentInstrument.Slot, 5);
}

TEST_F(InstrumentSwitch, RefusesASlotOutsideTheTable) {
    UseInstrument(1, 1);
    CurrentInstrument.RequestedSlot = 40;
    CambioStrumento();
    EXPECT_TRUE(rec_.operations().isEmpty());
    EXPECT_EQ(CurrentInstrument.Slot, 1);
    EXPECT_EQ(CurrentInstrument.RequestedSlot, 1);
}

class AutomaticConnection : public LoopFixture {
  protected:
    AutomaticConnection() { InitialConnectionDone = false; }
};

TEST_F(AutomaticConnection, ScansWithTheWindowAndGoesOnLineWhenSomethingWasFound) {
    rec_.ops.ScanDevice = [this](bool show) {
        rec_.record(QStringLiteral("ScanDevice(") + test::ArgText(show) + QLatin1Char(')'));
        InstrumentsFound = 1;
    };
    ConnessioneIniziale();
    EXPECT_EQ(rec_.calls(), QStringList({"ScanDevice(true)", "GoOnline", "CalcolaUnitaLog"}));
    EXPECT_TRUE(InitialConnectionDone);

    rec_.clear();
    ConnessioneIniziale();
    EXPECT_TRUE(rec_.calls().isEmpty());
}

TEST_F(AutomaticConnection, NothingFoundShowsTheErrorOnceAndStaysOffLine) {
    ConnessioneIniziale();
    EXPECT_EQ(rec_.calls(), QStringList({"ScanDevice(true)", "CalcolaUnitaLog"}));
    ASSERT_EQ(prompts_.messages(), 1);
    EXPECT_EQ(prompts_.shown[0].icon, PromptIcon::Critical);
    EXPECT_TRUE(InitialConnectionDone);
    EXPECT_FALSE(CurrentInstrument.Online);
}

TEST_F(AutomaticConnection, NoScanWhenTheSerialPortFailedToOpen) {
    LinkSettings.ComOpenError = true;
    ConnessioneIniziale();
    EXPECT_EQ(rec_.calls(), QStringList({"CalcolaUnitaLog"}));
    EXPECT_EQ(prompts_.messages(), 0);
    EXPECT_TRUE(InitialConnectionDone);
}

TEST_F(AutomaticConnection, ModemDialsThenConnectsOnlyWithCarrier) {
    LinkSettings.ModemMode = true;
    ModemState.CallRequest = true;
    ConnessioneIniziale();
    EXPECT_EQ(rec_.calls(), QStringList({"GoOffline", "ShowForm(frmMdmCall,Modal)", "CDHolding",
                                         "GoOffline", "CalcolaUnitaLog"}));
    EXPECT_FALSE(ModemState.CallRequest);
    EXPECT_TRUE(InitialConnectionDone);

    InitialConnectionDone = false;
    rec_.clear();
    rec_.ops.CDHolding = [this] {
        rec_.record(QStringLiteral("CDHolding"));
        return true;
    };
    ConnessioneIniziale();
    // With carrier it goes on line whatever the scan found.
    EXPECT_EQ(rec_.calls(), QStringList({"GoOffline", "CDHolding", "ScanDevice(true)", "GoOnline",
                                         "CalcolaUnitaLog"}));
}

TEST_F(AutomaticConnection, ModemRunsAgainWhenACallWasRequestedMeanwhile) {
    LinkSettings.ModemMode = true;
    ModemState.CallRequest = true;
    rec_.ops.ShowForm = [this](const QString& name, FormShow) {
        rec_.record(QStringLiteral("ShowForm ") + name);
        ModemState.CallRequest = true;  // "MdmCall" posted and served meanwhile
    };
    ConnessioneIniziale();
    EXPECT_FALSE(InitialConnectionDone);
}

// The slow task's purge: it runs at the first slow task in hour 0 after one in another hour.
TEST_F(LoopFixture, MidnightPurgeFollowsTheHourChange) {
    struct Case {
        QDateTime at;
        bool online;
        bool purge;
    };
    const QDate day(2026, 3, 2);
    const std::vector<Case> cases{
        {QDateTime(day, QTime(0, 30)), true, false},  // first slow task of the run in hour 0
        {QDateTime(day, QTime(0, 59, 50)), true, false},
        {QDateTime(day, QTime(1, 0)), false, false},
        {QDateTime(day, QTime(23, 59, 55)), true, false},
        {QDateTime(day.addDays(1), QTime(0, 0, 5)), true, true},
        {QDateTime(day.addDays(1), QTime(0, 0, 15)), true, false},
        {QDateTime(day.addDays(1), QTime(23, 0)), false, false},
        {QDateTime(day.addDays(2), QTime(0, 59)), false, true},  // off line it purges too
    };
    LogSettings.Days = 45;
    for (size_t i = 0; i < cases.size(); ++i) {
        clock_.setNow(cases[i].at);
        CurrentInstrument.Online = cases[i].online;
        rec_.clear();
        TaskOrario();
        QStringList expected;
        if (cases[i].online) {
            expected << QStringLiteral("ScanDevice(false)");
        }
        if (cases[i].purge) {
            expected << QStringLiteral("EliminaLogVecchi(45)");
        }
        EXPECT_EQ(rec_.calls(), expected) << "case " << i;
        EXPECT_EQ(LastTaskHour, cases[i].at.time().hour()) << "case " << i;
    }
}

class PollCycles : public LoopFixture {};

TEST_F(PollCycles, PelmRunsTheTestStepFirstAndLogsWhenActive) {
    UseInstrument(1, 1);
    TestState = 3;
    LogSettings.Active = true;
    CicloLettura_Pelm();
    EXPECT_EQ(rec_.calls(), QStringList({"TestStep", "LeggoDev_Ciclo", "RegistraLog"}));

    // A test step that took the instrument off line ends the cycle.
    rec_.clear();
    rec_.ops.TestStep = [this] {
        rec_.record(QStringLiteral("TestStep"));
        CurrentInstrument.Online = false;
    };
    CicloLettura_Pelm();
    EXPECT_EQ(rec_.calls(), QStringList({"TestStep"}));
}

// The program's end asked during the bank test's step ends the Pelm's cycle there: no poll, no
// log sample.
TEST_F(PollCycles, TheProgramsEndAskedInTheBankTestStepEndsThePelmsCycle) {
    UseInstrument(1, 1);
    TestState = 3;
    LogSettings.Active = true;
    rec_.ops.TestStep = [this] {
        rec_.record(QStringLiteral("TestStep"));
        AskEndOfJobs();
    };
    const DeviceJob pass;
    CicloLettura_Pelm();
    EXPECT_EQ(rec_.calls(), QStringList({"TestStep"}));
}

TEST_F(PollCycles, TarvReadersRunInTheirOrder) {
    UseInstrument(3, 10);
    LogSettings.Active = true;
    CicloLettura_Tarv();
    EXPECT_EQ(rec_.calls(),
              QStringList({"MostraRefresh", "LeggoDev_ImpostazioneFasi_Tarv",
                           "LeggoDev_StatoAllarmi_Tarv", "MostraAllarme_Tarv",
                           "LeggoDev_StepStato_Tarv", "LeggoDev_StepInfo_Tarv", "MostraStep_Tarv",
                           "LeggoDev_MisureBase_Tarv", "MostraMisure_Tarv", "LeggoDev_Status_Tarv",
                           "RegistraMisureStep_Tarv", "LeggoDev_PesoStep_Tarv",
                           "LeggoDev_Armoniche_Tarv", "AggiornaProtArmoniche", "RegistraLog"}));
}

TEST_F(PollCycles, NeskReadersRunInTheirOrder) {
    UseInstrument(4, 12);
    CicloLettura_Nesk();
    EXPECT_EQ(
        rec_.calls(),
        QStringList({"MostraRefresh", "LeggoDev_ImpostazioneFasi_Nesk",
                     "LeggoDev_StatoAllarmi_Nesk", "MostraAllarme_Nesk", "LeggoDev_StepStato_Nesk",
                     "LeggoDev_StepInfo_Nesk", "MostraStep_Nesk", "LeggoDev_MisureBase_Nesk",
                     "MostraMisure_Nesk", "LeggoDev_Status_Nesk", "LeggoDev_PesoStep_Nesk"}));
}

TEST_F(PollCycles, OffLineTheFamilyCyclesDoNothing) {
    UseInstrument(3, 10, /*online=*/false);
    CicloLettura_Tarv();
    CicloLettura_Nesk();
    CicloLettura_Pelm();
    EXPECT_TRUE(rec_.calls().isEmpty());
}

TEST_F(PollCycles, AnUnknownFamilyRunsNoCycle) {
    UseInstrument(0);
    (void)pelm::MainLoopPass();
    EXPECT_EQ(rec_.calls(), QStringList({"ScanDevice(false)", "MostraMenuComandi", "AbilitaMenu"}));
}

}  // namespace
}  // namespace pelm
