/*
 * Checks how GestioneToolbar serves the word left in PendingRequests.ToolbarCommand. Each test
 * posts a word through Execute, runs one pass, and compares three things: the operations rec_
 * recorded, the requests and jobs the word raised, and the prompts it showed. Stubs put in
 * rec_.ops replace single operations (scan, confirmation, form display) to steer a branch, and
 * dialogs_ scripts the file chooser for Load. Looping tests call ResetSharedState and set the
 * instrument again before each case, so one case's flags cannot leak into the next.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QWidget>

#include <functional>
#include <set>

#include "base/ControllerPick.h"
#include "base/WindowRequests.h"
#include "core/CommandWords.h"
#include "core/LoopFixture.h"
#include "state/PendingRequests.h"
#include "support/ScriptedFileDialogs.h"
#include "support/TempDir.h"

namespace pelm {
namespace {

using test::LoopFixture;

// The constructor selects family 1, model 1 and logs the user in, so a word is served unless a
// test undoes one of these.
class CommandWordDispatch : public LoopFixture {
  protected:
    CommandWordDispatch() {
        UseInstrument(1, 1);
        UserLogin = true;
    }

    // Executes the word and answers the operations it called.
    QStringList Execute(const QString& word) {
        // Clearing the recorder first makes the returned list hold only this pass's operations.
        // The expectation after the pass requires every word, known or not, to be consumed.
        rec_.clear();
        PendingRequests.ToolbarCommand = word;
        GestioneToolbar();
        EXPECT_TRUE(PendingRequests.ToolbarCommand.isEmpty()) << word.toStdString();
        return rec_.operations();
    }

    // Scripted answers for the file chooser: choose() sets the path Load receives, and asked keeps
    // each dialog request for inspection.
    test::ScriptedFileDialogs dialogs_;
};

// Each case pairs a word with its exact, ordered operations and a predicate on the shared state it
// should have raised.
TEST_F(CommandWordDispatch, EveryWordReachesItsAction) {
    struct Case {
        const char* word;
        QStringList operations;
        std::function<bool()> raised;
    };
    // Accepts any state, for words checked only by their operations.
    const auto none = [] { return true; };
    const std::vector<Case> cases{
        {"Online", {"MostraStatoLinea(2)", "ScanDevice(false)"}, none},
        {"Offline", {"GoOffline"}, none},
        {"Aut", {}, [] { return PendingRequests.AutoMode; }},
        {"Man", {}, [] { return PendingRequests.ManualMode; }},
        {"Wave", {}, [] { return PendingRequests.HarEvents; }},
        {"B Setup", {"LeggoDev_Status", "ShowSetup(B)"}, none},
        {"A Setup", {"LeggoDev_Status", "ShowSetup(A)"}, none},
        {"F Setup", {"LeggoDev_Status", "ShowSetup(F)"}, none},
        {"AlarmProp", {"LeggoDev_Status", "ShowAlarmProp(E)"}, none},
        {"S Setup", {"LeggoDev_Status", "ShowSetup(S)"}, none},
        {"Save", {}, [] { return SetupJobs.SaveFile; }},
        {"Load", {}, [] { return !SetupJobs.LoadFile && ParFilePath.isEmpty(); }},
        {"Print", {}, [] { return SetupJobs.PrintAll; }},
        {"Front",
         {"ShowForm(frmFrontOrvo,Owned)"},
         [] { return !PendingRequests.CloseFrontPanel; }},
        {"Log", {"ShowForm(frmLog,Owned)"}, none},
        {"Lock", {}, [] { return PendingRequests.KeypadLock; }},
        {"Unlock", {}, [] { return PendingRequests.KeypadUnlock; }},
        {"Reboot", {}, [] { return PendingRequests.Reboot; }},
        {"Autoset", {}, [] { return PendingRequests.Autoset; }},
        {"Recalc", {}, [] { return PendingRequests.Recalc; }},
        {"Password", {"ShowForm(frmLogin,Modal)"}, none},
        {"Graph", {"ShowForm(frmGraph,Owned)"}, none},
        {"Options",
         {"GoOffline", "CaricaOpzioniConnessione", "ShowForm(frmOptions,Modal)"},
         [] { return OnlineBeforeOptions; }},
        {"Test", {}, [] { return PendingRequests.TestWindow; }},
        {"Rtc Setup", {}, [] { return PendingRequests.ShowClock; }},
        {"FFT", {"ShowForm(frmFFT,Owned)"}, [] { return PendingRequests.LiveFft; }},
        {"EventLog", {"ShowForm(frmLiveEvents,Owned)"}, none},
        {"MdmCall", {}, [] { return ModemState.CallRequest && !InitialConnectionDone; }},
        {"MdmHang", {"ModemHangUp"}, none},
        {"C Setup", {"ShowForm(frmCustom,Owned)"}, [] { return SetupJobs.ReadCustom; }},
        {"M Setup", {"ShowForm(frmMdmPar,Owned)"}, [] { return PendingRequests.ModemParameters; }},
        {"MdmWait", {"HideForm(frmMain)", "ShowForm(frmMdmWait,Free)", "ModemAnswerLoop"}, none},
        {"UpdateFw",
         {"GoOffline", "FindTheHid", "ShowForm(IAP_Download,ModalFree)", "CambiaConnessione(1)",
          "ScanDevice(false)", "GoOnline"},
         none},
        {"GeneraStruttura",
         {"LeggoDev_StrutturaParametri", "LeggoDev_Testi", "Associa_Testi", "PercorsoFileStruttura",
          "ScrivoFile_StrutturaParametri()"},
         none},
        {"Orologio", {"SincronizzaOrologio"}, none},
        {"ProtArm", {"ShowForm(frmProtArmoniche,Free)"}, none},
    };
    // Words served are gathered so the table can be checked against CommandWords() in both
    // directions.
    std::set<std::string> covered;
    for (const Case& c : cases) {
        // A status already read and a login let the page words reach their Show calls, and the
        // reset keeps the cases independent.
        ResetSharedState();
        UseInstrument(1, 1);
        DeviceStatus.Read = true;  // the setup pages judge the status read of the controller
        UserLogin = true;
        EXPECT_EQ(Execute(QLatin1String(c.word)), c.operations) << c.word;
        EXPECT_TRUE(c.raised()) << c.word;
        covered.insert(c.word);
    }
    for (const CommandWord& word : CommandWords()) {
        EXPECT_TRUE(covered.count(word.word) == 1) << "no case for " << word.word;
    }
    // Every listed word has a case, and the set drops duplicates, so equal sizes also mean the
    // table holds no word outside the list.
    EXPECT_EQ(covered.size(), CommandWords().size());
    // The default ScanDevice finds no instrument, so Online shows one message and never reaches
    // GoOnline.
    EXPECT_EQ(prompts_.messages(), 1);  // "Online" found nothing
}

// A request that a menu word raises belongs to no window: a window that posted the same request
// before (the test window its manual mode, the event windows their reads) and closes afterwards
// leaves it in place.
TEST_F(CommandWordDispatch, AWordTakesItsRequestOverFromTheWindowThatPostedItBefore) {
    struct Case {
        const char* word;
        // A pointer to a bool member of PendingRequestsRecord lets one loop post, raise and check
        // a different request for each word.
        bool PendingRequestsRecord::*request;
    };
    const Case cases[] = {
        {"Man", &PendingRequestsRecord::ManualMode},
        {"Wave", &PendingRequestsRecord::HarEvents},
        {"FFT", &PendingRequestsRecord::LiveFft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        // Starting from empty requests means only the window's post and the word can have set the
        // flag.
        PendingRequests = {};
        QWidget window;
        window.show();
        // The shown window is recorded as the request's poster, then closed after the word raised
        // the same flag; the flag must survive the close.
        PostFor(&window, PendingRequests.*c.request, true);
        Execute(QString::fromLatin1(c.word));
        window.close();
        EXPECT_TRUE(PendingRequests.*c.request);
    }
    // Empties the requests so the flags this test raised do not stay in the shared record.
    PendingRequests = {};
}

TEST_F(CommandWordDispatch, UnknownWordShowsItsMessageAndIsCleared) {
    // Each name differs from a real word only by letter case, by the missing letter before
    // "Setup", or by a trailing space, so matching is exact.
    for (const char* word : {"man", "Setup", "Online "}) {
        prompts_.shown.clear();
        EXPECT_TRUE(Execute(QLatin1String(word)).isEmpty());
        ASSERT_EQ(prompts_.messages(), 1) << word;
        // The text is the fixed prefix plus the word as given, e.g. "Process toolbar Online "
        // keeps its trailing space.
        EXPECT_EQ(prompts_.shown[0].text, QStringLiteral("Process toolbar ") + word);
        EXPECT_TRUE(prompts_.shown[0].title.isEmpty());
        EXPECT_EQ(prompts_.shown[0].icon, PromptIcon::None);
    }
}

// A word clicked while another is served (inside going on line's waits) is served next, not
// cleared with the first.
TEST_F(CommandWordDispatch, AWordPostedWhileAnotherIsServedWaitsForTheNextPass) {
    // Off line, with a scan that finds one instrument, Online reaches GoOnline, whose stub posts
    // Man during that same pass.
    CurrentInstrument.Online = false;
    rec_.ops.ScanDevice = [](bool) { InstrumentsFound = 1; };
    rec_.ops.GoOnline = [] { PendingRequests.ToolbarCommand = QStringLiteral("Man"); };
    PendingRequests.ToolbarCommand = QStringLiteral("Online");
    GestioneToolbar();
    // The first pass must not clear the word posted while it served Online; the second pass serves
    // Man and raises manual mode.
    EXPECT_EQ(PendingRequests.ToolbarCommand, QStringLiteral("Man"));
    GestioneToolbar();
    EXPECT_TRUE(PendingRequests.ToolbarCommand.isEmpty());
    EXPECT_TRUE(PendingRequests.ManualMode);
}

TEST_F(CommandWordDispatch, EveryPassSetsThePointerBackToTheDefault) {
    // Two overrides are stacked; a single pass must remove both, leaving no override at all.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    GestioneToolbar();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(CommandWordDispatch, OnlineGoesOnLineWhenTheScanFoundAnInstrument) {
    CurrentInstrument.Online = false;
    // This stub reports two instruments, so Online goes on to GoOnline without the not-found
    // message seen in the table case.
    rec_.ops.ScanDevice = [this](bool) {
        rec_.record(QStringLiteral("ScanDevice"));
        InstrumentsFound = 2;
    };
    EXPECT_EQ(Execute(QStringLiteral("Online")),
              QStringList({"MostraStatoLinea(2)", "ScanDevice", "GoOnline"}));
    EXPECT_EQ(prompts_.messages(), 0);
}

// Each row runs both B Setup and AlarmProp from reset state, so one row checks the shared guard
// and each page's own pending job.
TEST_F(CommandWordDispatch, PageGuardAsksFirstThenNeedsOnLineAndNoPendingJob) {
    struct Case {
        const char* name;
        bool online;
        int16_t autosetState;
        bool yes;
        bool readPage;
        bool readAlarms;
        QStringList bSetup;     // operations of "B Setup"
        QStringList alarmProp;  // operations of "AlarmProp"
    };
    const QString ask = QStringLiteral("AskConfirm(plain=false)");
    // On line the autoset state is read as the word is served, and read again after the
    // question is answered (the controller may have left the state while the box stood).
    const QString read = QStringLiteral("LeggoDev_Status");
    // For example, "autoset, Yes, read pending": the status is read, state 2 asks, Yes reads again
    // and sends SetupModeCommand and Comando_Reboot, but with both reads pending neither page
    // opens. Off line nothing is read, yet state 2 still asks.
    const std::vector<Case> cases{
        {"on line",
         true,
         0,
         false,
         false,
         false,
         {read, "ShowSetup(B)"},
         {read, "ShowAlarmProp(E)"}},
        {"off line", false, 0, false, false, false, {}, {}},
        {"page read pending", true, 0, false, true, false, {read}, {read, "ShowAlarmProp(E)"}},
        {"alarm read pending", true, 0, false, false, true, {read, "ShowSetup(B)"}, {read}},
        {"autoset, No", true, 2, false, false, false, {read, ask}, {read, ask}},
        {"autoset, Yes",
         true,
         2,
         true,
         false,
         false,
         {read, ask, read, "SetupModeCommand", "Comando_Reboot", "ShowSetup(B)"},
         {read, ask, read, "SetupModeCommand", "Comando_Reboot", "ShowAlarmProp(E)"}},
        {"autoset, Yes, off line",
         false,
         2,
         true,
         false,
         false,
         {ask, "SetupModeCommand", "Comando_Reboot"},
         {ask, "SetupModeCommand", "Comando_Reboot"}},
        {"autoset, Yes, read pending",
         true,
         2,
         true,
         true,
         true,
         {read, ask, read, "SetupModeCommand", "Comando_Reboot"},
         {read, ask, read, "SetupModeCommand", "Comando_Reboot"}},
    };
    for (const Case& c : cases) {
        // Records whether a plain box was asked for and returns the row's answer; every asking row
        // expects plain=false.
        rec_.ops.AskConfirm = [this, yes = c.yes](const QString&, bool plain) {
            rec_.record(QStringLiteral("AskConfirm(plain=") + test::ArgText(plain) +
                        QLatin1Char(')'));
            return yes;
        };
        for (const bool alarms : {false, true}) {
            ResetSharedState();
            UseInstrument(1, 1, c.online);
            DeviceStatus.AutosetState = c.autosetState;
            DeviceStatus.Read = true;  // as the status read of the controller told
            // ReadPage blocks only B Setup and ReadAlarms only AlarmProp, as the two pending rows
            // show.
            SetupJobs.ReadPage = c.readPage;
            SetupJobs.ReadAlarms = c.readAlarms;
            const QStringList ops =
                Execute(alarms ? QStringLiteral("AlarmProp") : QStringLiteral("B Setup"));
            EXPECT_EQ(ops, alarms ? c.alarmProp : c.bSetup) << c.name << " alarms " << alarms;
        }
    }
}

TEST_F(CommandWordDispatch, StructuredSetupOpensForTarvAndNeskAlsoOffLine) {
    // Returns a fixed path, and the expected LeggoFile call must receive exactly that string.
    rec_.ops.PercorsoFileStruttura = [this] {
        rec_.record(QStringLiteral("PercorsoFileStruttura"));
        return QStringLiteral("/data/Setup/ParStr_12_03.dat");
    };
    // Families 3 and 4 open the structured window even off line, whereas the table's family 1
    // reads the status and calls ShowSetup(S).
    for (const uint8_t family : {3, 4}) {
        ResetSharedState();
        UseInstrument(family, family == 3 ? 10 : 12, /*online=*/false);
        EXPECT_EQ(Execute(QStringLiteral("S Setup")),
                  QStringList({"ShowForm(frmSetupX,Free)", "PercorsoFileStruttura",
                               "LeggoFile_StrutturaParametri(/data/Setup/ParStr_12_03.dat)",
                               "Genero_AlberoSetup"}));
    }
    // Family 0 gets neither the structured window nor a page.
    UseInstrument(0);
    EXPECT_TRUE(Execute(QStringLiteral("S Setup")).isEmpty());
}

TEST_F(CommandWordDispatch, FrontPanelOfEachFamily) {
    struct Case {
        uint8_t family;
        uint8_t model;
        QStringList operations;
    };
    // The panel and how it is shown depend on the family and, for family 4, on the model: 14 gets
    // the Tarv8 panel, 12 the Nesk one.
    const std::vector<Case> cases{
        {2, 3, {"ShowForm(frmFrontOrvo,Owned)"}},
        {3, 10, {"ShowForm(frmFrontTarv8,Free)"}},
        {4, 14, {"ShowForm(frmFrontTarv8,Free)"}},
        {4, 12, {"ShowForm(frmFrontNesk,Free)"}},
        {0, 0, {}},
    };
    for (const Case& c : cases) {
        UseInstrument(c.family, c.model);
        // No reset runs between cases, so the close request is raised again each time, proving
        // that every Front clears it, even one that shows nothing.
        PendingRequests.CloseFrontPanel = true;
        EXPECT_EQ(Execute(QStringLiteral("Front")), c.operations) << int(c.family);
        EXPECT_FALSE(PendingRequests.CloseFrontPanel);
    }
}

TEST_F(CommandWordDispatch, ClockOnlyWhileOnLine) {
    // Only the on-line state differs from the table case, where Rtc Setup raises ShowClock.
    CurrentInstrument.Online = false;
    EXPECT_TRUE(Execute(QStringLiteral("Rtc Setup")).isEmpty());
    EXPECT_FALSE(PendingRequests.ShowClock);
}

// Without a login the login window comes first; Options follows only a successful login.
TEST_F(CommandWordDispatch, OptionsNeedALoginExceptAfterAPortFailureOrAtTheFirstStart) {
    // NotAsked marks rows where the login window must not appear; RightCode and Cancel set
    // UserLogin from inside that window's stub.
    enum class Login { NotAsked, RightCode, Cancel };
    struct Case {
        const char* name;
        bool login;
        bool portFailed;
        bool firstStart;
        Login answer;
        QStringList windows;
    };
    const std::vector<Case> cases{
        {"logged in", true, false, false, Login::NotAsked, {"frmOptions"}},
        {"logged out, right code",
         false,
         false,
         false,
         Login::RightCode,
         {"frmLogin", "frmOptions"}},
        {"logged out, cancel", false, false, false, Login::Cancel, {"frmLogin"}},
        {"port failed", false, true, false, Login::NotAsked, {"frmOptions"}},
        {"first start", false, false, true, Login::NotAsked, {"frmOptions"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetSharedState();
        UseInstrument(1, 1);
        UserLogin = c.login;
        // A port that failed to open, or a first start, lets Options open without the login
        // window.
        LinkSettings.ComOpenError = c.portFailed;
        FirstStart = c.firstStart;
        prompts_.shown.clear();
        QStringList windows;
        // This stub replaces the recorded ShowForm, so the forms shown are gathered here rather
        // than in Execute's list; each must be modal.
        rec_.ops.ShowForm = [&](const QString& name, FormShow how) {
            windows << name;
            EXPECT_EQ(how, FormShow::Modal);
            if (name == QStringLiteral("frmLogin")) {
                UserLogin = c.answer == Login::RightCode;
            }
        };
        (void)Execute(QStringLiteral("Options"));
        EXPECT_EQ(windows, c.windows);
        const bool opens = c.windows.contains(QStringLiteral("frmOptions"));
        // Going off line happens only when Options opens: after a cancelled login the instrument
        // stays on line.
        EXPECT_EQ(CurrentInstrument.Online, !opens);
        // No row may beep, the cancelled login included.
        EXPECT_EQ(prompts_.beeps(), 0);
    }
}

// A key pressed on the Pelm's panel after the held one, still waiting when the program leaves
// the controller, goes with the held key's release, which is written first: the operator is told
// once that it was not sent, whichever way the program left.
TEST_F(CommandWordDispatch, AKeyLeftBehindAHeldKeysReleaseIsToldOnce) {
    struct Case {
        const char* name;
        std::function<void()> leave;
    };
    const std::vector<Case> cases{
        {"Options", [this] { (void)Execute(QStringLiteral("Options")); }},
        {"a modem hang-up", [this] { (void)Execute(QStringLiteral("MdmHang")); }},
        {"a pick",
         [] {
             // Requesting slot 2 and switching to it is the third way of leaving the current
             // controller.
             CurrentInstrument.RequestedSlot = 2;
             SwitchToRequestedSlot();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetSharedState();
        UseInstrument(1, 1);
        UserLogin = true;
        prompts_.shown.clear();
        rec_.clear();
        // The held key's release, then a key pressed after it, both waiting.
        PostFor(nullptr, PendingRequests.FrontKeysEarlier, QList<PelmKeyWrite>{{0, 0}});
        PostFor(nullptr, PendingRequests.FrontKey, int16_t{64});
        c.leave();
        // The release is still written on leaving, while the key pressed after it is cleared to 0
        // rather than sent.
        EXPECT_TRUE(rec_.called(QStringLiteral("Comando_Tasto(0,true)")));
        EXPECT_EQ(PendingRequests.FrontKey, 0);
        // One box: what it says is pinned where the texts are open (the families' pick tests).
        EXPECT_EQ(prompts_.shown.size(), 1U);
    }
}

TEST_F(CommandWordDispatch, LoadTakesOnlyAnExistingParameterFile) {
    // An empty file is created only so that the third case names an existing path; the scope
    // closes it before Load runs.
    test::TempDir dir;
    const QString existing = dir.path() + QStringLiteral("/site.par");
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Case {
        QString chosen;
        QString path;
    };
    // Only the last choice is taken, e.g. choosing site.par sets ParFilePath to its full path and
    // raises LoadFile.
    const std::vector<Case> cases{
        {QString(), QString()},                                    // Cancel
        {dir.path() + QStringLiteral("/missing.par"), QString()},  // no such file
        {existing, existing},
    };
    for (const Case& c : cases) {
        // Each case starts with no load raised and an earlier path, so an unchanged old.par shows
        // the choice changed nothing.
        SetupJobs.LoadFile = false;
        ParFilePath = QStringLiteral("old.par");
        dialogs_.choose(c.chosen);
        (void)Execute(QStringLiteral("Load"));
        // A Load cancelled or refused leaves the file of a load already asked for as it was.
        EXPECT_EQ(ParFilePath, c.path.isEmpty() ? QStringLiteral("old.par") : c.path);
        EXPECT_EQ(SetupJobs.LoadFile, !c.path.isEmpty());
    }
    // One dialog per case; the first must open, not save, with the .par filter and par as the
    // default suffix.
    ASSERT_EQ(dialogs_.asked.size(), 3U);
    EXPECT_FALSE(dialogs_.asked[0].save);
    EXPECT_EQ(dialogs_.asked[0].options.filter, "*.par|*.par");
    EXPECT_EQ(dialogs_.asked[0].options.defaultSuffix, "par");
}

TEST_F(CommandWordDispatch, StructureGenerationStopsAtTheStageWhereItWasCancelled) {
    // Cancelling during the structure read must stop before the texts are read.
    rec_.ops.LeggoDev_StrutturaParametri = [this] {
        rec_.record(QStringLiteral("LeggoDev_StrutturaParametri"));
        WaitCancel = true;
    };
    EXPECT_EQ(Execute(QStringLiteral("GeneraStruttura")),
              QStringList({"LeggoDev_StrutturaParametri"}));

    // The first run left WaitCancel set; clearing it lets the second run pass the structure stage
    // and cancel during the texts.
    WaitCancel = false;
    rec_.ops.LeggoDev_StrutturaParametri = [this] {
        rec_.record(QStringLiteral("LeggoDev_StrutturaParametri"));
    };
    rec_.ops.LeggoDev_Testi = [this] {
        rec_.record(QStringLiteral("LeggoDev_Testi"));
        WaitCancel = true;
    };
    EXPECT_EQ(Execute(QStringLiteral("GeneraStruttura")),
              QStringList({"LeggoDev_StrutturaParametri", "LeggoDev_Testi"}));
}

TEST_F(CommandWordDispatch, CompletedStructureGenerationHidesTheStructuredSetupWindow) {
    // A shown widget named frmSetupX counts as the open structured window; the table case, without
    // one, ends without HideForm.
    QWidget setup;
    setup.setObjectName(QStringLiteral("frmSetupX"));
    setup.show();
    const QStringList ops = Execute(QStringLiteral("GeneraStruttura"));
    // value() gives an empty string instead of failing when no operation was recorded.
    EXPECT_EQ(ops.value(ops.size() - 1), "HideForm(frmSetupX)");
}

TEST_F(CommandWordDispatch, FirmwareLoaderLooksForTheAdapterOnlyWhenItIsNotTheLink) {
    // With link type 2 the adapter search is skipped and CambiaConnessione receives 2; in the
    // table case FindTheHid runs and the argument is 1.
    LinkSettings.LinkType = 2;
    EXPECT_EQ(Execute(QStringLiteral("UpdateFw")),
              QStringList({"GoOffline", "ShowForm(IAP_Download,ModalFree)", "CambiaConnessione(2)",
                           "ScanDevice(false)", "GoOnline"}));
}

}  // namespace
}  // namespace pelm
