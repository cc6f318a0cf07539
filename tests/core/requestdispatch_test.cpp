#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include <functional>
#include <utility>

#include "base/EventPump.h"
#include "base/PostedCommands.h"
#include "base/WindowRequests.h"
#include "core/CommandWords.h"
#include "core/LoopFixture.h"
#include "core/RequestDispatch.h"

namespace pelm {
namespace {

using test::LoopFixture;

class RequestDispatch : public LoopFixture {
  protected:
    // A step goes once its controller's mode, read at its turn, takes it: the reads tell manual.
    RequestDispatch() {
        UseInstrument(1, 1);
        StatusReadsTellManualMode();
    }

    QStringList Serve() {
        rec_.clear();
        GestioneRichieste();
        return rec_.operations();
    }

    // Two controllers, the first current, nothing asked and nothing told yet.
    void AtTheFirstOfTwo() {
        PendingRequests = {};
        prompts_.shown.clear();
        UseInstrument(1, 1, true, 2);
        UseInstrument(1, 1, true, 1);
        NewDropOccasion();
    }

    // The second one picked and made current.
    static void SecondPicked() {
        CurrentInstrument.RequestedSlot = 2;
        CurrentInstrument.Slot = 2;
    }
};

TEST_F(RequestDispatch, EachRequestReachesItsOperationAndIsCleared) {
    using Field = bool PendingRequestsRecord::*;
    struct Case {
        Field field;
        QStringList operations;
    };
    const std::vector<Case> cases{
        {&PendingRequestsRecord::ManualMode, {"Comando_Manuale"}},
        {&PendingRequestsRecord::AutoMode, {"Comando_Automatico"}},
        {&PendingRequestsRecord::TestWindow, {"ShowForm(frmTest,Owned)"}},
        {&PendingRequestsRecord::StepCounters, {"LeggoDev_StepContatori"}},
        {&PendingRequestsRecord::StepTimes, {"LeggoDev_StepTempi"}},
        {&PendingRequestsRecord::StepPower, {"LeggoDev_StepKvar"}},
        {&PendingRequestsRecord::KeypadLock, {"Comando_Lock(true)"}},
        {&PendingRequestsRecord::KeypadUnlock, {"Comando_Lock(false)"}},
        {&PendingRequestsRecord::Reboot, {"Comando_Reboot"}},
        {&PendingRequestsRecord::Autoset, {"Comando_Autoset(0)"}},
        {&PendingRequestsRecord::Recalc, {"Comando_Recalc"}},
        {&PendingRequestsRecord::SetPanelAction, {}},
        {&PendingRequestsRecord::WriteSetpoint, {"ScrivoDev_SetCosfi"}},
        {&PendingRequestsRecord::ModemParameters, {"ShowForm(frmMdmPar,Owned)"}},
        {&PendingRequestsRecord::TestOutputs, {"SendTestOutputs"}},
        {&PendingRequestsRecord::HarEvents, {"LeggoDev_HarEve"}},
        {&PendingRequestsRecord::ShowClock, {"ShowForm(frmClock,Owned)"}},
        {&PendingRequestsRecord::RtcRead, {"LeggoDev_Rtc"}},
        {&PendingRequestsRecord::RtcWrite, {"ScrivoDev_Rtc"}},
        {&PendingRequestsRecord::PageInfoRead,
         {"EnablePageInfoButtons(false,false,false)", "LeggoDev_PageInfo",
          "EnablePageInfoButtons(true,true,true)"}},
        {&PendingRequestsRecord::PageInfoWrite,
         {"EnablePageInfoButtons(false,false,false)", "ScrivoDev_PageInfo",
          "EnablePageInfoButtons(true,true,true)"}},
        {&PendingRequestsRecord::LogoRead, {"LeggoDev_Logo"}},
        {&PendingRequestsRecord::LogoWrite, {"ScrivoDev_Logo"}},
        {&PendingRequestsRecord::MdmParVeskRx, {"RxParamModemDrun"}},
        {&PendingRequestsRecord::MdmParVeskTx, {"TxParamModemDrun"}},
        {&PendingRequestsRecord::LiveFft, {"LeggoDev_LiveFFT"}},
        {&PendingRequestsRecord::EventLogPoll, {"LeggoDev_EventLog"}},
    };
    for (const Case& c : cases) {
        PendingRequests = {};
        PendingRequests.*c.field = true;
        EXPECT_EQ(Serve(), c.operations) << c.operations.join(' ').toStdString();
        EXPECT_FALSE(PendingRequests.*c.field) << c.operations.join(' ').toStdString();
    }
}

TEST_F(RequestDispatch, TheLogoSaveDialogFollowsOnlyAWholeRead) {
    bool whole = false;
    rec_.ops.LeggoDev_Logo = [this, &whole] {
        rec_.record(QStringLiteral("LeggoDev_Logo"));
        return whole;
    };
    PendingRequests.LogoRead = true;
    EXPECT_EQ(Serve(), QStringList({"LeggoDev_Logo"}));
    whole = true;
    PendingRequests.LogoRead = true;
    EXPECT_EQ(Serve(), QStringList({"LeggoDev_Logo", "SaveLogoFile"}));
    EXPECT_FALSE(PendingRequests.LogoRead);
}

TEST_F(RequestDispatch, ValueRequestsPassTheirValue) {
    PendingRequests.StepIn = 3;
    EXPECT_EQ(Serve(), QStringList({"LeggoDev_Status", "Comando_StepIn(2)"}));
    PendingRequests.StepOut = 1;
    EXPECT_EQ(Serve(), QStringList({"LeggoDev_Status", "Comando_StepOut(0)"}));
    PendingRequests.ResetCommand = QStringLiteral("Volt");
    EXPECT_EQ(Serve(), QStringList({"Comando_Reset(Volt)"}));
    EXPECT_TRUE(PendingRequests.ResetCommand.isEmpty());
    PendingRequests.FrontKey = 16;
    EXPECT_EQ(Serve(), QStringList({"Comando_Tasto(16,false)"}));
    EXPECT_EQ(PendingRequests.FrontKey, 0);
    PendingRequests.FrontKeyRelease = 1;
    EXPECT_EQ(Serve(), QStringList({"Comando_Tasto(0,true)"}));
    EXPECT_EQ(PendingRequests.FrontKeyRelease, 0);
    // Keys pressed while earlier ones waited go after them, in the order pressed.
    PendingRequests.FrontKeysEarlier = {{64, 0}, {0, 0}};
    PendingRequests.FrontKey = 32;
    PendingRequests.FrontKeyRelease = 1;
    EXPECT_EQ(Serve(), QStringList({"Comando_Tasto(64,false)", "Comando_Tasto(0,true)",
                                    "Comando_Tasto(32,true)"}));
    EXPECT_TRUE(PendingRequests.FrontKeysEarlier.isEmpty());
    PendingRequests.EventDetail = 5;
    EXPECT_EQ(Serve(), QStringList({"LeggoDev_EventRecord(4,8,frmFFT)"}));
    PendingRequests.EventDetail = 133;  // waveform view of slot 4
    EXPECT_EQ(Serve(), QStringList({"LeggoDev_EventRecord(132,8,frmFFT)"}));
    EXPECT_EQ(PendingRequests.EventDetail, 0);
}

// A read a window asked for the controller it shows (an event's record, the information page,
// the logo) is not served once another controller of the same family has become current: it
// would fill the window with the other controller's record, for the event chosen in the first
// one's list.
TEST_F(RequestDispatch, AReadAskedForTheControllerLeftIsNotServedToTheOnePicked) {
    struct Case {
        const char* name;
        std::function<void()> post;
        const char* operation;
    };
    const std::vector<Case> cases{
        {"event record", [] { PostFor(nullptr, PendingRequests.EventDetail, int16_t{3}); },
         "LeggoDev_EventRecord(2,8,frmFFT)"},
        {"information page", [] { PostFor(nullptr, PendingRequests.PageInfoRead, true); },
         "LeggoDev_PageInfo"},
        {"logo", [] { PostFor(nullptr, PendingRequests.LogoRead, true); }, "LeggoDev_Logo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PendingRequests = {};
        UseInstrument(1, 1, true, 2);
        UseInstrument(1, 1, true, 1);
        c.post();
        // The switch to slot 2 has run since.
        SecondPicked();
        EXPECT_FALSE(Serve().contains(QString::fromLatin1(c.operation)));
    }
    PendingRequests = {};
}

// Reads asked for slot 1 and met at their turn by slot 2: none is served to slot 2 and none
// stays posted. The operator is told once for all that one change dropped of what they asked
// (the clock window, harmonic events, the modem pages, the spectrum's Refresh); the main window's
// own refresh of the step counters, times and powers and the windows' timed polls (clock, live
// spectrum with Auto on, event log) go without a word. A window that polls asks again, for the
// controller current then: that poll is served.
TEST_F(RequestDispatch, ReadsAskedForTheControllerLeftAreDroppedAndToldOnce) {
    using Field = bool PendingRequestsRecord::*;
    using Reads = std::vector<std::pair<Field, const char*>>;
    struct Case {
        const char* name;
        Reads reads;
        int told;
        bool polling = false;  // asked from a window that polls on its own
    };
    const std::vector<Case> cases{
        {"the main window's refresh",
         {{&PendingRequestsRecord::StepCounters, "LeggoDev_StepContatori"},
          {&PendingRequestsRecord::StepTimes, "LeggoDev_StepTempi"},
          {&PendingRequestsRecord::StepPower, "LeggoDev_StepKvar"}},
         0},
        // Asked by the windows' own timers, which ask again for the controller current then;
        // the spectrum's only while its Auto is on.
        {"windows' polls",
         {{&PendingRequestsRecord::RtcRead, "LeggoDev_Rtc"},
          {&PendingRequestsRecord::LiveFft, "LeggoDev_LiveFFT"},
          {&PendingRequestsRecord::EventLogPoll, "LeggoDev_EventLog"}},
         0,
         true},
        {"windows' reads the operator asked",
         {{&PendingRequestsRecord::ShowClock, "ShowForm(frmClock,Owned)"},
          {&PendingRequestsRecord::HarEvents, "LeggoDev_HarEve"},
          {&PendingRequestsRecord::MdmParVeskRx, "RxParamModemDrun"},
          {&PendingRequestsRecord::LiveFft, "LeggoDev_LiveFFT"}},
         1,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AtTheFirstOfTwo();
        QWidget window;
        window_requests::SetPollsOnItsOwn(&window, c.polling);
        for (const auto& [field, operation] : c.reads) {
            PostFor(&window, PendingRequests.*field, true);
        }
        SecondPicked();
        QStringList served;
        for (size_t pass = 0; pass < c.reads.size(); ++pass) {
            served << Serve();
        }
        for (const auto& [field, operation] : c.reads) {
            EXPECT_FALSE(served.contains(QString::fromLatin1(operation))) << operation;
            EXPECT_FALSE(PendingRequests.*field) << operation;
        }
        EXPECT_EQ(prompts_.count(test::RecordingPrompts::Kind::Message), c.told);
    }
    for (const Field poll :
         {&PendingRequestsRecord::LiveFft, &PendingRequestsRecord::EventLogPoll}) {
        PostFor(nullptr, PendingRequests.*poll, true);
    }
    const QStringList served = Serve();
    EXPECT_TRUE(served.contains(QStringLiteral("LeggoDev_LiveFFT")));
    EXPECT_TRUE(served.contains(QStringLiteral("LeggoDev_EventLog")));
    EXPECT_EQ(prompts_.count(test::RecordingPrompts::Kind::Message), 1);
    PendingRequests = {};
}

// The live spectrum's Auto is switched after the read was asked and before it is dropped for a
// controller left: whether the operator is told follows what asked it, the window's own poll or
// the operator.
TEST_F(RequestDispatch, ASpectrumReadDroppedIsToldAsItWasAsked) {
    struct Case {
        const char* name;
        bool pollingAsAsked;
        int told;
    };
    const Case cases[] = {{"asked by its poll, Auto then switched off", true, 0},
                          {"asked by the operator, Auto then switched on", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AtTheFirstOfTwo();
        QWidget window;
        window_requests::SetPollsOnItsOwn(&window, c.pollingAsAsked);
        PostFor(&window, PendingRequests.LiveFft, true);
        window_requests::SetPollsOnItsOwn(&window, !c.pollingAsAsked);
        SecondPicked();
        EXPECT_FALSE(Serve().contains(QStringLiteral("LeggoDev_LiveFFT")));
        EXPECT_FALSE(PendingRequests.LiveFft);
        EXPECT_EQ(prompts_.count(test::RecordingPrompts::Kind::Message), c.told);
    }
    PendingRequests = {};
}

TEST_F(RequestDispatch, OneRequestPerGroupAndPass) {
    PendingRequests.StepIn = 1;
    PendingRequests.StepOut = 2;
    PendingRequests.KeypadLock = true;
    PendingRequests.KeypadUnlock = true;
    PendingRequests.ResetCommand = QStringLiteral("Hev");
    PendingRequests.WriteSetpoint = true;
    PendingRequests.TestOutputs = true;
    PendingRequests.HarEvents = true;
    EXPECT_EQ(Serve(), QStringList({"LeggoDev_Status", "Comando_StepIn(0)", "Comando_Lock(true)",
                                    "Comando_Reset(Hev)", "SendTestOutputs"}));
    // Lock and unlock undo each other: the unlock is served in its turn, never dropped.
    EXPECT_TRUE(PendingRequests.KeypadUnlock);
    EXPECT_EQ(Serve(), QStringList({"LeggoDev_Status", "Comando_StepOut(1)", "Comando_Lock(false)",
                                    "ScrivoDev_SetCosfi", "LeggoDev_HarEve"}));
    EXPECT_TRUE(Serve().isEmpty());
}

TEST_F(RequestDispatch, GroupsAreServedInTheirOrder) {
    PendingRequestsRecord& r = PendingRequests;
    r.ManualMode = r.StepCounters = r.Reboot = r.ModemParameters = r.HarEvents = true;
    r.RtcRead = r.LogoWrite = r.MdmParVeskTx = r.LiveFft = r.EventLogPoll = true;
    r.StepIn = 4;
    r.FrontKey = 8;
    r.EventDetail = 1;
    EXPECT_EQ(Serve(),
              QStringList({"Comando_Manuale", "LeggoDev_Status", "Comando_StepIn(3)",
                           "LeggoDev_StepContatori", "Comando_Tasto(8,false)", "Comando_Reboot",
                           "ShowForm(frmMdmPar,Owned)", "LeggoDev_HarEve", "LeggoDev_Rtc",
                           "ScrivoDev_Logo", "TxParamModemDrun", "LeggoDev_LiveFFT",
                           "LeggoDev_EventRecord(0,8,frmFFT)", "LeggoDev_EventLog"}));
}

TEST_F(RequestDispatch, RestartsComeBeforeTheResetWord) {
    PendingRequests.Recalc = true;
    PendingRequests.ResetCommand = QStringLiteral("All");
    EXPECT_EQ(Serve(), QStringList({"Comando_Recalc"}));
    EXPECT_EQ(Serve(), QStringList({"Comando_Reset(All)"}));
}

// A request is taken before it is served: the same request posted while it is served (a window
// event inside its waits) is served in the next pass, never cleared with the first.
TEST_F(RequestDispatch, ARequestRaisedAgainDuringItsOperationWaitsForTheNextPass) {
    int served = 0;
    rec_.ops.Comando_Reboot = [&served] {
        // The operator asks again while the restart is under way, once.
        PendingRequests.Reboot = ++served == 1;
    };
    PendingRequests.Reboot = true;
    static_cast<void>(Serve());
    EXPECT_EQ(served, 1);
    EXPECT_TRUE(PendingRequests.Reboot);
    static_cast<void>(Serve());
    EXPECT_EQ(served, 2);
    EXPECT_FALSE(PendingRequests.Reboot);
}

// The test outputs go before the harmonic-event read whatever was posted first.
TEST_F(RequestDispatch, TestOutputsBeforeHarmonicEventsWhateverTheOrderPosted) {
    PostFor(nullptr, PendingRequests.HarEvents, true);
    PostFor(nullptr, PendingRequests.TestOutputs, true);
    EXPECT_EQ(Serve(), QStringList({"SendTestOutputs"}));
}

TEST_F(RequestDispatch, FamilySpecificRequests) {
    struct Case {
        uint8_t family;
        QStringList modem;     // for ModemParameters
        QStringList eventLog;  // for EventLogPoll
        bool eventLogWaits;
        bool eventDetailWaits;
    };
    const std::vector<Case> cases{
        {1, {"ShowForm(frmMdmPar,Owned)"}, {"LeggoDev_EventLog"}, false, false},
        {2, {"ShowForm(frmMdmPar,Owned)"}, {"LeggoDev_EventLog"}, false, false},
        {3, {"ShowForm(frmMdmParVesk,Owned)"}, {"LeggoDev_EventLog_Tarv"}, false, true},
        {4, {}, {}, true, true},
        {0, {}, {}, true, true},
    };
    for (const Case& c : cases) {
        UseInstrument(c.family);
        PendingRequests = {};
        PendingRequests.ModemParameters = true;
        EXPECT_EQ(Serve(), c.modem) << int(c.family);
        EXPECT_FALSE(PendingRequests.ModemParameters) << int(c.family);

        PendingRequests.EventLogPoll = true;
        PendingRequests.EventDetail = 3;
        QStringList expected = c.eventLog;
        if (!c.eventDetailWaits) {
            expected.prepend(QStringLiteral("LeggoDev_EventRecord(2,8,frmFFT)"));
        }
        EXPECT_EQ(Serve(), expected) << int(c.family);
        EXPECT_EQ(PendingRequests.EventLogPoll, c.eventLogWaits) << int(c.family);
        EXPECT_EQ(PendingRequests.EventDetail != 0, c.eventDetailWaits) << int(c.family);
    }
}

// The live spectrum's Auto refresh, the live-events poll and the clock window's reading raise
// their requests on a timer; off line they wait, and reach the controller only once it is on
// line again.
TEST_F(RequestDispatch, ThePollsOfTheLiveWindowsWaitWhileOffLine) {
    struct Case {
        bool PendingRequestsRecord::*field;
        const char* operation;
    };
    const Case cases[] = {{&PendingRequestsRecord::LiveFft, "LeggoDev_LiveFFT"},
                          {&PendingRequestsRecord::EventLogPoll, "LeggoDev_EventLog"},
                          {&PendingRequestsRecord::RtcRead, "LeggoDev_Rtc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        PendingRequests = {};
        UseInstrument(1, 1, false);
        PendingRequests.*c.field = true;
        EXPECT_TRUE(Serve().isEmpty());
        EXPECT_TRUE(Serve().isEmpty());
        EXPECT_TRUE(PendingRequests.*c.field) << "kept for when the controller is on line";
        UseInstrument(1, 1, true);
        EXPECT_EQ(Serve(), QStringList{QString::fromLatin1(c.operation)});
        EXPECT_FALSE(PendingRequests.*c.field);
    }
}

// A window's write keeps the window frozen while it waits for the dispatcher, and no longer than
// that: served, dropped off line (told), served after the pick it waited for, or dropped as asked
// for the controller left. A read the window posts never freezes it.
TEST_F(RequestDispatch, AWindowsWriteKeepsItFrozenOnlyUntilItsTurn) {
    enum class Road { Served, DroppedOffLine, ServedAfterThePick, DroppedAtThePick };
    struct Write {
        bool* field;
        const char* operation;
        void (*serve)();
    };
    const Write writes[] = {
        {&PendingRequests.RtcWrite, "ScrivoDev_Rtc", GestioneRichieste},
        {&PendingRequests.PageInfoWrite, "ScrivoDev_PageInfo", GestioneRichieste},
        {&PendingRequests.LogoWrite, "ScrivoDev_Logo", GestioneRichieste},
        {&PendingRequests.MdmParVeskTx, "TxParamModemDrun", GestioneRichieste},
        {&SetupJobs.WritePage, "TxSetup", GestioneSetupFile},
        {&SetupJobs.WriteAlarms, "TxAlarmProp", GestioneSetupFile},
    };
    for (const Write& w : writes) {
        for (const Road road : {Road::Served, Road::DroppedOffLine, Road::ServedAfterThePick,
                                Road::DroppedAtThePick}) {
            SCOPED_TRACE(QStringLiteral("%1, road %2")
                             .arg(QLatin1String(w.operation))
                             .arg(static_cast<int>(road))
                             .toStdString());
            PendingRequests = {};
            SetupJobs = {};
            UseInstrument(1, 1, true, 2);
            UseInstrument(1, 1, road != Road::DroppedOffLine, 1);
            QWidget window;
            PostFor(&window, PendingRequests.RtcRead, true);
            EXPECT_TRUE(window.isEnabled()) << "a read";
            DropRequest(PendingRequests.RtcRead);
            PostWriteFor(&window, *w.field, true);
            EXPECT_FALSE(window.isEnabled());
            if (road == Road::ServedAfterThePick && w.serve == GestioneRichieste) {
                // Slot 2 is current and the pick of slot 1 waits for its switch.
                CurrentInstrument.Slot = 2;
                rec_.clear();
                w.serve();
                EXPECT_TRUE(rec_.operations().isEmpty());
                EXPECT_FALSE(window.isEnabled()) << "waiting for the pick";
                CurrentInstrument.Slot = 1;
            }
            if (road == Road::DroppedAtThePick) {
                CurrentInstrument.RequestedSlot = 2;
                CurrentInstrument.Slot = 2;
            }
            rec_.clear();
            w.serve();
            const bool droppedOffLine = road == Road::DroppedOffLine;
            EXPECT_EQ(rec_.operations().contains(QString::fromLatin1(w.operation)),
                      road != Road::DroppedAtThePick && !droppedOffLine);
            EXPECT_FALSE(*w.field);
            EXPECT_TRUE(window.isEnabled());
        }
    }
    PendingRequests = {};
    SetupJobs = {};
}

class SetupJobDispatch : public LoopFixture {
  protected:
    SetupJobDispatch() { UseInstrument(1, 1); }

    QStringList Serve() {
        rec_.clear();
        GestioneSetupFile();
        return rec_.operations();
    }
};

TEST_F(SetupJobDispatch, OneJobPerPassInItsOrder) {
    SetupJobsRecord& j = SetupJobs;
    j.WritePage = j.PrintAll = j.WriteAlarms = j.ReadCustom = j.WriteCustom = true;
    j.ReadMdmPar = j.WriteMdmPar = true;
    QStringList served;
    for (int pass = 0; pass < 8; ++pass) {
        served << Serve();
    }
    EXPECT_EQ(served,
              QStringList({"TxSetup", "PrintSetup", "TxAlarmProp", "LeggoDev_Custom(true,false)",
                           "TxCustom(true)", "LeggoDev_ParamModem", "ScrivoDev_ParamModem(true)"}));
    SetupJobs.ReadPage = true;
    EXPECT_EQ(Serve(), QStringList({"RxSetup(true)"}));
    SetupJobs.ReadAlarms = true;
    EXPECT_EQ(Serve(), QStringList({"RxAlarmProp(true)"}));
}

// A job that a menu word raises keeps the word's place among the requests asked: an alarm
// A Pelm setup window's Transmit clicked while a controller of another family is current (picked
// in the list with the window open) can never be served: no family but the Pelm serves setup
// jobs. It does not keep its window frozen for as long as that controller stays current.
TEST_F(SetupJobDispatch, ASetupWriteForAFamilyThatServesNoneGivesItsWindowBack) {
    struct Case {
        bool SetupJobsRecord::*job;
        const char* name;
    };
    const Case cases[] = {
        {&SetupJobsRecord::WritePage, "page"},
        {&SetupJobsRecord::WriteAlarms, "alarms"},
        {&SetupJobsRecord::WriteCustom, "custom"},
        {&SetupJobsRecord::WriteMdmPar, "modem parameters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetupJobs = {};
        UseInstrument(3);
        QWidget window;
        PostWriteFor(&window, SetupJobs.*c.job, true);
        for (int pass = 0; pass < 3; ++pass) {
            EXPECT_TRUE(Serve().isEmpty());
        }
        EXPECT_TRUE(window.isEnabled());
        EXPECT_FALSE(SetupJobs.*c.job);
    }
    SetupJobs = {};
}

// Off line, a setup window's write is not sent to the controller the operator took off line (a
// serial port stays open off line), as no other write is: it is dropped, and its window given
// back.
TEST_F(SetupJobDispatch, ASetupWriteTakenOffLineIsNotSent) {
    struct Case {
        bool SetupJobsRecord::*job;
        const char* operation;
    };
    const Case cases[] = {
        {&SetupJobsRecord::WritePage, "TxSetup"},
        {&SetupJobsRecord::WriteAlarms, "TxAlarmProp"},
        {&SetupJobsRecord::WriteCustom, "TxCustom(true)"},
        {&SetupJobsRecord::WriteMdmPar, "ScrivoDev_ParamModem(true)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        SetupJobs = {};
        UseInstrument(1, 1, false);
        QWidget window;
        PostWriteFor(&window, SetupJobs.*c.job, true);
        EXPECT_FALSE(Serve().contains(QString::fromLatin1(c.operation)));
        EXPECT_TRUE(window.isEnabled());
        EXPECT_FALSE(SetupJobs.*c.job);
    }
    SetupJobs = {};
}

// A Receive asked while a Tarv is current does not wait for ever for a Pelm either: it is dropped,
// told, and the operator asks it again with the Pelm current.
TEST_F(SetupJobDispatch, ASetupReadForAFamilyThatServesNoneIsDroppedTold) {
    UseInstrument(3);
    QWidget window;
    PostFor(&window, SetupJobs.ReadPage, true);
    EXPECT_TRUE(Serve().isEmpty());
    EXPECT_FALSE(SetupJobs.ReadPage);
    EXPECT_EQ(prompts_.count(test::RecordingPrompts::Kind::Message), 1);
}

// Off line, a parameter file the operator asked to load is dropped and told; the bank test's
// restore of its controller waits for going on line to it, and so does the file named on the
// command line, which ends the program once it is written.
TEST_F(SetupJobDispatch, AParFileLoadTakenOffLine) {
    enum class Asked { ByTheOperator, ByTheBankTest, OnTheCommandLine };
    for (const Asked asked :
         {Asked::ByTheOperator, Asked::ByTheBankTest, Asked::OnTheCommandLine}) {
        SCOPED_TRACE(static_cast<int>(asked));
        SetupJobs = {};
        ExitStatus = kExitOk;
        ForgetDropsTold();
        prompts_.shown.clear();
        UseInstrument(1, 1, false);
        CommandLineOptions.LoadFileMode = asked == Asked::OnTheCommandLine;
        const QString path = QStringLiteral("/data/site.par");
        if (asked == Asked::OnTheCommandLine) {
            PostParFileLoad(path, std::nullopt);
        } else {
            PostParFileLoad(path, CurrentControllerAsked(), 0, asked == Asked::ByTheBankTest);
        }
        const auto loads = [](const QStringList& ops) {
            return ops.filter(QStringLiteral("LoadParFile")).size();
        };
        const QStringList offLine = Serve();
        EXPECT_EQ(loads(offLine), 0);
        const int told = prompts_.count(test::RecordingPrompts::Kind::Message);
        EXPECT_EQ(told, asked == Asked::ByTheOperator ? 1 : 0);
        EXPECT_EQ(SetupJobs.LoadFile, asked != Asked::ByTheOperator);
        EXPECT_FALSE(offLine.contains(QStringLiteral("EndProcess")));
        EXPECT_EQ(ExitStatus, kExitOk);

        CurrentInstrument.Online = true;
        const QStringList onLine = Serve();
        EXPECT_EQ(loads(onLine) > 0, asked != Asked::ByTheOperator);
        EXPECT_EQ(onLine.contains(QStringLiteral("EndProcess")), asked == Asked::OnTheCommandLine);
        EXPECT_FALSE(SetupJobs.LoadFile);
    }
    CommandLineOptions.LoadFileMode = false;
    ExitStatus = kExitOk;
    SetupJobs = {};
}

// Transmit or Receive asked before "Save" or "Print" goes first (the save then holds what was
// sent, the print does not wipe the Receive), one asked after the word follows it, also when the
// word is served only after it was posted.
TEST_F(SetupJobDispatch, AJobThatAWordRaisesIsServedInTheOrderAsked) {
    struct Case {
        const char* word;
        bool SetupJobsRecord::*request;
        bool requestFirst;
        QStringList served;
    };
    const std::vector<Case> cases{
        {"Save", &SetupJobsRecord::WriteAlarms, true, {"TxAlarmProp", "SaveParFile"}},
        {"Save", &SetupJobsRecord::WriteAlarms, false, {"SaveParFile", "TxAlarmProp"}},
        {"Print", &SetupJobsRecord::ReadAlarms, true, {"RxAlarmProp(true)", "PrintSetup"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.word).arg(c.requestFirst).toStdString());
        SetupJobs = {};
        if (c.requestFirst) {
            PostFor(nullptr, SetupJobs.*c.request, true);
        }
        PostCommandWord(QLatin1String(c.word));
        if (!c.requestFirst) {
            PostFor(nullptr, SetupJobs.*c.request, true);
        }
        GestioneToolbar();
        QStringList served = Serve();
        served << Serve();
        EXPECT_EQ(served, c.served);
    }
}

// What the program raised itself follows from work already done and goes first; what was posted
// follows in the order posted, wherever each stands in the table.
TEST_F(SetupJobDispatch, RaisedByTheProgramFirstThenPostedInTheOrderPosted) {
    PostFor(nullptr, SetupJobs.WriteAlarms, true);
    PostFor(nullptr, SetupJobs.ReadPage, true);
    SetupJobs.ReadCustom = true;
    QStringList served;
    for (int pass = 0; pass < 3; ++pass) {
        served << Serve();
    }
    EXPECT_EQ(served, QStringList({"LeggoDev_Custom(true,false)", "TxAlarmProp", "RxSetup(true)"}));
}

// A read posted again while it waits keeps its first place: clicked before a Save or Print and
// again after it, it is still served before the job rather than dropped by it.
TEST_F(SetupJobDispatch, ARequestPostedAgainWhileItWaitsKeepsItsFirstPlace) {
    struct Case {
        bool SetupJobsRecord::*read;
        bool SetupJobsRecord::*job;
        QStringList served;
    };
    const std::vector<Case> cases{
        {&SetupJobsRecord::ReadPage, &SetupJobsRecord::SaveFile, {"RxSetup(true)", "SaveParFile"}},
        {&SetupJobsRecord::ReadAlarms,
         &SetupJobsRecord::PrintAll,
         {"RxAlarmProp(true)", "PrintSetup"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.served.join(QLatin1Char(' ')).toStdString());
        SetupJobs = {};
        PostFor(nullptr, SetupJobs.*c.read, true);
        PostFor(nullptr, SetupJobs.*c.job, true);
        PostFor(nullptr, SetupJobs.*c.read, true);
        QStringList served = Serve();
        served << Serve();
        EXPECT_EQ(served, c.served);
    }
}

TEST_F(SetupJobDispatch, SavingAndPrintingDropPendingReads) {
    for (bool SetupJobsRecord::*job : {&SetupJobsRecord::SaveFile, &SetupJobsRecord::PrintAll}) {
        SetupJobs = {};
        SetupJobs.*job = true;
        SetupJobs.ReadAlarms = true;
        SetupJobs.WriteAlarms = true;
        rec_.ops.SaveParFile = rec_.ops.PrintSetup = [] { SetupJobs.ReadPage = true; };
        (void)Serve();
        EXPECT_FALSE(SetupJobs.*job);
        EXPECT_FALSE(SetupJobs.ReadPage);
        EXPECT_FALSE(SetupJobs.ReadAlarms);
        EXPECT_TRUE(SetupJobs.WriteAlarms);
    }
}

// A Receive or Transmit the operator clicks in another window while a Save, Load or Print waits
// for the controller is served after the job; the reads the job's own work raised go with it.
TEST_F(SetupJobDispatch, ARequestClickedDuringASetupJobsWaitIsServedAfterIt) {
    using Job = bool SetupJobsRecord::*;
    struct Case {
        Job job;
        Job clicked;
        const char* served;
    };
    const std::vector<Case> cases{
        {&SetupJobsRecord::SaveFile, &SetupJobsRecord::ReadAlarms, "RxAlarmProp(true)"},
        {&SetupJobsRecord::SaveFile, &SetupJobsRecord::ReadPage, "RxSetup(true)"},
        {&SetupJobsRecord::SaveFile, &SetupJobsRecord::WritePage, "TxSetup"},
        {&SetupJobsRecord::LoadFile, &SetupJobsRecord::ReadAlarms, "RxAlarmProp(true)"},
        {&SetupJobsRecord::LoadFile, &SetupJobsRecord::ReadPage, "RxSetup(true)"},
        {&SetupJobsRecord::LoadFile, &SetupJobsRecord::WritePage, "TxSetup"},
        {&SetupJobsRecord::PrintAll, &SetupJobsRecord::ReadAlarms, "RxAlarmProp(true)"},
        {&SetupJobsRecord::PrintAll, &SetupJobsRecord::ReadPage, "RxSetup(true)"},
        {&SetupJobsRecord::PrintAll, &SetupJobsRecord::WritePage, "TxSetup"},
    };
    // The job's own work raises the reads of the windows it builds, waits for the controller
    // (window events run), and raises them again for the windows it builds after.
    const auto work = [] {
        PostFor(nullptr, SetupJobs.ReadPage, true);
        PostFor(nullptr, SetupJobs.ReadAlarms, true);
        eventPump().processEvents();
        PostFor(nullptr, SetupJobs.ReadPage, true);
        PostFor(nullptr, SetupJobs.ReadAlarms, true);
    };
    rec_.ops.SaveParFile = rec_.ops.PrintSetup = work;
    rec_.ops.LoadParFile = [work](const QString&, bool) {
        work();
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.served);
        SetupJobs = {};
        PostFor(nullptr, SetupJobs.*c.job, true);
        // The click comes as a window event, delivered inside the job's first wait.
        bool clicked = false;
        rec_.onEvents = [&clicked, &c](int) {
            if (!std::exchange(clicked, true)) {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [&c] { PostFor(nullptr, SetupJobs.*c.clicked, true); }, Qt::QueuedConnection);
                QCoreApplication::processEvents();
            }
        };
        (void)Serve();
        rec_.onEvents = {};
        EXPECT_EQ(Serve(), QStringList({c.served}));
        EXPECT_EQ(Serve(), QStringList());
    }
}

TEST_F(SetupJobDispatch, LoadWritesThenChecksAndEndsACommandLineLoad) {
    ParFilePath = QStringLiteral("/data/site.par");
    SetupJobs.LoadFile = true;
    SetupJobs.WriteAlarms = true;
    bool writes = true;
    rec_.ops.LoadParFile = [this, &writes](const QString& path, bool verify) {
        rec_.record(QStringLiteral("LoadParFile(%1,%2)").arg(path, test::ArgText(verify)));
        SetupJobs.WritePage = true;
        return verify || writes;
    };
    EXPECT_EQ(Serve(), QStringList({"LoadParFile(/data/site.par,false)",
                                    "LoadParFile(/data/site.par,true)"}));
    EXPECT_FALSE(SetupJobs.LoadFile);
    EXPECT_FALSE(SetupJobs.WritePage);
    EXPECT_TRUE(SetupJobs.WriteAlarms);

    // A write pass that failed has shown its fault: no check pass says it again.
    writes = false;
    SetupJobs.LoadFile = true;
    EXPECT_EQ(Serve(), QStringList({"LoadParFile(/data/site.par,false)"}));
    EXPECT_FALSE(SetupJobs.LoadFile);

    CommandLineOptions.LoadFileMode = true;
    SetupJobs.LoadFile = true;
    const QStringList ops = Serve();
    EXPECT_EQ(ops.value(ops.size() - 1), "EndProcess");
    EXPECT_EQ(ops.count(QStringLiteral("EndProcess")), 1);
}

class FrontPanelKeys : public LoopFixture {
  protected:
    QStringList Press(uint8_t key) {
        PendingRequests.FamilyFrontKey = key;
        rec_.clear();
        PressionePulsante();
        return rec_.operations();
    }

    void AnswerWrites(bool ok) {
        rec_.ops.ModBusQuery = [this, ok](int16_t a, int16_t f, int32_t reg, int32_t value) {
            rec_.record(QStringLiteral("ModBusQuery(%1,%2,0x%3,%4)")
                            .arg(a)
                            .arg(f)
                            .arg(reg, 0, 16)
                            .arg(value));
            return ok;
        };
    }
};

TEST_F(FrontPanelKeys, EachFamilyAndModelWritesItsKeyCodes) {
    struct Case {
        uint8_t family;
        uint8_t model;
        uint8_t key;
        int32_t reg;  // 0 = no code: dropped
        int32_t value;
    };
    const std::vector<Case> cases{
        {3, 10, 1, 0x2200, 2},   {3, 10, 2, 0x2200, 8},  {3, 10, 3, 0x2200, 4},
        {3, 10, 4, 0x2200, 16},  {3, 10, 5, 0x2200, 1},  {3, 10, 6, 0, 0},
        {3, 10, 7, 0, 0},        {4, 14, 1, 0x300B, 8},  {4, 14, 2, 0x300B, 32},
        {4, 14, 3, 0x300B, 16},  {4, 14, 4, 0x300B, 64}, {4, 14, 5, 0x300B, 128},
        {4, 14, 6, 0, 0},        {4, 12, 1, 0, 0},       {4, 12, 2, 0x300B, 32},
        {4, 13, 3, 0, 0},        {4, 13, 4, 0x300B, 64}, {4, 12, 5, 0, 0},
        {4, 12, 6, 0x300B, 128}, {4, 12, 7, 0x300B, 16}, {1, 1, 2, 0, 0},
        {4, 12, 8, 0, 0},
    };
    AnswerWrites(true);
    for (const Case& c : cases) {
        UseInstrument(c.family, c.model, true, 7);
        const QStringList ops = Press(c.key);
        const QStringList expected =
            c.reg == 0
                ? QStringList()
                : QStringList(
                      {QStringLiteral("ModBusQuery(7,6,0x%1,%2)").arg(c.reg, 0, 16).arg(c.value)});
        EXPECT_EQ(ops, expected) << int(c.family) << "/" << int(c.model) << " key " << int(c.key);
        // Sent or impossible to send: in both cases nothing stays pending.
        EXPECT_EQ(PendingRequests.FamilyFrontKey, 0) << int(c.family) << " key " << int(c.key);
    }
}

TEST_F(FrontPanelKeys, AFailedWriteIsSentAgainInTheNextPass) {
    UseInstrument(3, 10);
    AnswerWrites(false);
    EXPECT_EQ(Press(5), QStringList({"ModBusQuery(1,6,0x2200,1)"}));
    EXPECT_EQ(PendingRequests.FamilyFrontKey, 5);
    AnswerWrites(true);
    rec_.clear();
    PressionePulsante();
    EXPECT_EQ(rec_.operations(), QStringList({"ModBusQuery(1,6,0x2200,1)"}));
    EXPECT_EQ(PendingRequests.FamilyFrontKey, 0);
}

TEST_F(FrontPanelKeys, AKeyPressedDuringTheWriteStaysForTheNextPass) {
    UseInstrument(3, 10);
    AnswerWrites(true);
    rec_.onEvents = [](int) { PendingRequests.FamilyFrontKey = 3; };
    (void)Press(1);
    EXPECT_EQ(PendingRequests.FamilyFrontKey, 3);
}

TEST_F(FrontPanelKeys, OffLineAPendingKeyIsDroppedUnsent) {
    UseInstrument(3, 10, /*online=*/false);
    AnswerWrites(true);
    EXPECT_TRUE(Press(2).isEmpty());
    EXPECT_EQ(PendingRequests.FamilyFrontKey, 0);
}

}  // namespace
}  // namespace pelm
