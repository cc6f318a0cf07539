#include "core/Startup.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <utility>

#include "base/DebugLog.h"
#include "base/DeviceJob.h"
#include "base/Files.h"
#include "base/LoopOperations.h"
#include "base/NestedWait.h"
#include "base/OperatorWaits.h"
#include "base/Pause.h"
#include "base/Prompts.h"
#include "base/RegularFile.h"
#include "base/SafePath.h"
#include "base/SessionEndState.h"
#include "base/WheelGuard.h"
#include "base/WindowTeardown.h"
#include "core/ClosingSteps.h"
#include "core/CommandLine.h"
#include "core/CoreBindings.h"
#include "core/Customization.h"
#include "core/EndBehindTheWayOut.h"
#include "core/EndProcess.h"
#include "core/MainLoop.h"
#include "core/PhoneBookModel.h"
#include "core/ProgramDatabase.h"
#include "core/QuitWhenShown.h"
#include "core/SessionEnd.h"
#include "core/SettingsFile.h"
#include "core/SingleInstance.h"
#include "datalog/DataLogTable.h"
#include "link/SerialPortOpen.h"
#include "state/AppFolders.h"
#include "state/CommandLineOptions.h"
#include "state/CoreFlags.h"
#include "state/CustomSettings.h"
#include "state/LinkSettings.h"
#include "state/ModemState.h"
#include "texts/Texts.h"
#include "texts/TranslateForm.h"
#include "ui/main/ApplicaColori.h"
#include "ui/main/Pictures.h"
#include "ui/main/ProgramEnd.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainEvents.h"

namespace pelm {
namespace {

constexpr uint8_t kSerialLink = 1;

// The settings file was read (or the first installation made it): from then on the settings in
// memory are the operator's, and an end writes them as the close box does.
bool settingsReadThisRun = false;

QString withSlash(const QString& folder) {
    return QDir::cleanPath(folder) + QLatin1Char('/');
}

QString userDataFolder() {
    const QString given = qEnvironmentVariable("PELM_USER_DIR");
    if (!given.isEmpty()) {
        return given;
    }
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    bool named = false;
    for (const QString& name : {CustomSettings.ComName, CustomSettings.ProNams}) {
        const QString part = FolderNameOf(name);
        if (!part.isEmpty()) {
            folder += QLatin1Char('/') + part;
            named = true;
        }
    }
    // An edition without names still keeps its files in a folder of its own.
    return named ? folder : folder + QStringLiteral("/pelm");
}

void cannotOpen(const QString& what, const QString& path, const QString& reason) {
    QString text = QStringLiteral("The %1 %2 cannot be opened.").arg(what, path);
    if (!reason.isEmpty()) {
        text += QLatin1Char('\n') + reason;
    }
    WriteLog(QStringLiteral("[ApriDatabase] ") + text);
    prompts().message(text, QCoreApplication::applicationName(), PromptIcon::Critical);
}

// A full disk must not keep the program from starting and monitoring; what it cannot write
// (settings, data log, debug log) is said once on the window, as the log cannot take it.
constexpr qsizetype kSpaceProbeBytes = 64 * 1024;

// The probe is a new file of a name of its own (made with O_CREAT | O_EXCL, which follows no
// link): whatever stands in the folder, a link out of it above all, is never written through.
[[nodiscard]] bool userFolderWritable(const QString& folder) {
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("pelm-space-XXXXXX.probe")));
    return probe.open() && probe.write(QByteArray(kSpaceProbeBytes, '\0')) == kSpaceProbeBytes &&
           probe.flush();
}

void warnIfUserFolderFull() {
    if (userFolderWritable(AppFolders.UserDataDir)) {
        return;
    }
    const QString text =
        QStringLiteral(
            "The per-user folder %1 cannot be written (the disk may be full). Monitoring goes "
            "on, but the settings, the data log and the debug log cannot be saved until space "
            "is freed; nothing stored so far is lost.")
            .arg(QDir::toNativeSeparators(AppFolders.UserDataDir));
    WriteLog(QStringLiteral("[ApriDatabase] ") + text);
    prompts().message(text, QCoreApplication::applicationName(), PromptIcon::Warning);
}

void showInstrumentList(const QStringList& names, bool selectFirst) {
    QComboBox* list = MainWindow().InstList();
    list->clear();
    list->addItems(names);
    list->setCurrentIndex(selectFirst && !names.isEmpty() ? 0 : -1);
}

// Opens the serial port of a serial link once more after the link has been made current. A
// port that failed moments ago in the settings reader has been reported (and the options
// window asked for) already, so it is not reported a second time.
void openSerialLink() {
    if (LinkSettings.LinkType != kSerialLink || LinkSettings.ComOpenError ||
        !LinkNamedByFile(kSerialLink)) {
        return;
    }
    const int16_t override = CommandLineOptions.ComPortOverride;
    ApriCom(override >= 1 ? override : LinkSettings.ComPort, LinkSettings.ComSettings);
}

// Without PELM_DATA_DIR the data folder is found beside the program. When no candidate holds
// the program's files, the operator is told where pelm looked and what it needs.
bool dataFolderFound() {
    if (!qEnvironmentVariableIsEmpty("PELM_DATA_DIR")) {
        return true;
    }
    const QString programFolder = QCoreApplication::applicationDirPath();
    if (!FindDataFolder(programFolder).isEmpty()) {
        return true;
    }
    QString text = QStringLiteral("pelm cannot find its data folder. It looked in:\n");
    for (const QString& folder : DataFolderCandidates(programFolder)) {
        text += QStringLiteral("    ") + QDir::toNativeSeparators(folder) + QLatin1Char('\n');
    }
    text +=
        QStringLiteral(
            "\nThe data folder holds the program's files: %1, CUSTOM.DAT, DEFAULTS.DAT and the "
            "measure tables. Install pelm (a package, or cmake --install), or set PELM_DATA_DIR "
            "to the folder that holds them.")
            .arg(QLatin1String(kDataFolderMarker));
    WriteLog(QStringLiteral("[StartUp] ") + text);
    prompts().message(text, QCoreApplication::applicationName(), PromptIcon::Critical);
    return false;
}

}  // namespace

QString FolderNameOf(const QString& name) {
    QString folder = name;
    for (QChar& c : folder) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 ||
            c.unicode() == 0x7F) {
            c = QLatin1Char('_');
        }
    }
    folder = folder.trimmed();
    return isSinglePathComponent(folder) ? folder : QString();
}

void ImpostaPercorsi() {
    AppFolders.UserDataDir = withSlash(userDataFolder());
    if (!MakeOwnerOnlyPath(AppFolders.UserDataDir)) {
        WriteLog(QStringLiteral("[ImpostaPercorsi] cannot create ") + AppFolders.UserDataDir);
    }
    AppFolders.LogDir = AppFolders.UserDataDir + QStringLiteral("Log/");
    AppFolders.DesktopDir =
        withSlash(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    SetLogFolder(AppFolders.LogDir);
}

bool ApriDatabase() {
    const QString program = ProgramDatabasePath(AppFolders.UserDataDir);
    (void)CompactProgramDatabase(program);
    QString reason;
    if (!OpenProgramDatabase(program, &reason)) {
        cannotOpen(QStringLiteral("program database"), program, reason);
        return false;
    }
    if (!OpenTextDatabaseIn(DataPath(), &reason)) {
        cannotOpen(QStringLiteral("translations database"),
                   QDir(DataPath()).filePath(QStringLiteral("translations.db")), reason);
        return false;
    }
    warnIfUserFolderFull();
    return true;
}

void ConnectSettingsHooks() {
    SettingsHooks.showInstrumentList = showInstrumentList;
    SettingsHooks.countPhoneBook = [] { LoadPhoneBook(nullptr); };
}

std::optional<int> StartUp(const QStringList& arguments) {
    BindCoreOperations();
    ExitStatus = kExitOk;
    CalibrateTick();
    const auto switches = LeggoCommandLine(CommandLineText(arguments));
    if (!switches) {
        return ExitStatus;
    }
    if (!dataFolderFound()) {
        return kExitFailure;
    }
    setPictureFolder(QDir(DataPath()).filePath(QStringLiteral("Pic")));
    if (!LoadCustomization(DataPath(), DialogInstallFolderChooser())) {
        return kExitOk;
    }
    ImpostaPercorsi();
    // The per-user folder is known only now; two instances must not share its settings and
    // database, whatever their runtime folders.
    if (!switches->noInstanceCheck && !CheckSingleInstance(AppFolders.UserDataDir)) {
        return ExitStatus;
    }
    LogCommandLineLogin(*switches);
    if (!ApriDatabase()) {
        return kExitFailure;
    }

    // The settings reader fills the main window's instrument list, so the window exists
    // (not shown yet) before the settings are read.
    frmMain& window = MainWindow();
    ConnectSettingsHooks();
    const bool settingsExisted = !NothingAt(SettingsFilePath());
    if (!LeggoOpzioni()) {
        return kExitOk;
    }
    settingsReadThisRun = true;
    CatchEndsBehindTheWayOutFromHere();
    FirstStart = !settingsExisted || SettingsFileRefused;
    // The window was translated when it was made, before the settings named the language.
    TranslateForm(&window);
    ApplicaColori(window);
    SayWhenFirstPaintedIfAsked(window);
    window.show();
    LeggoCaptionLog();

    LoopOperations& ops = loopOps();
    ops.GoOffline();
    ops.MostraLivelloUtente();
    ops.CreaMenuComandi();
    ops.AbilitaMenu();
    MostraPannelli(window);
    if (LinkSettings.ModemMode) {
        ModemState.CallRequest = true;
    }
    ops.CambiaConnessione(LinkSettings.LinkType);
    openSerialLink();
    ops.AbilitaMenu();
    return std::nullopt;
}

namespace {

// A session's end takes the close box's way out from the outermost event loop: one that comes
// inside a wait (a job's, a prompt's) comes back until that wait is over (asking the jobs to end
// when no window would ask anything at its close), so that the way out never runs inside another
// job. Nobody may be there to answer a wait for the operator (a message box, a modal window): each
// is closed as the way out closes every window, so that the jobs waiting on them end. The way out
// itself, once it runs, asks where unsent edits would be lost as at any end: the operator may be
// there. A signal after the program took its way out (EndProcess) is none of its business; one
// while a way out is asked joins it (the settings are then written too); one more while the
// session's end is under way is the session insisting. The way out joined may stop (a window kept
// its edits): the session's end is then over.
struct SessionEnding {
    bool comingBack = false;  // a retry waits
    bool joined = false;      // the way out was asked for the session's end
};
SessionEnding sessionEnding;

void endSession() {
    constexpr int kRetryMs = 100;
    const bool joinedBefore = std::exchange(sessionEnding.joined, false);
    sessionEnding.comingBack = false;
    // Over: the operator kept an edit a box held when the end came to close it.
    if (!SessionEndUnderWay()) {
        return;
    }
    // Over: the process ends, or the way out runs and asks its own questions, or the way out
    // joined has stopped.
    if (ProcessEndAsked() || (joinedBefore && !frmMainEvents::WayOutAsked())) {
        return;
    }
    if (frmMainEvents::WayOutRunning()) {
        frmMainEvents::Form_QueryUnload();
        return;
    }
    // Jobs are cut short only when nothing would be asked at the windows' closes: an operator
    // who keeps an edit keeps every job as it was. Looked at again at each return, as the waits
    // for the operator close. Once the session insists, no question holds the end back: the jobs
    // end at their next request.
    if (SessionInsisting()) {
        AskEndOfJobs();
    } else {
        EndJobsWhenNothingIsAsked();
    }
    const bool inside = QThread::currentThread()->loopLevel() > 1;
    bool joined = joinedBefore;
    if (!inside || frmMainEvents::WayOutAsked()) {
        joined = true;
        frmMainEvents::Form_QueryUnload();
    }
    if (!inside || (joined && !frmMainEvents::WayOutAsked())) {
        return;
    }
    static_cast<void>(CloseInnermostOperatorWait());
    sessionEnding = {.comingBack = true, .joined = joined};
    QTimer::singleShot(kRetryMs, QCoreApplication::instance(), endSession);
}

// Where the program stands when a session's end comes. While the program starts there is no way
// out to take yet (the settings may not be read): a signal waits for the main loop, which then
// takes the way out at once, unless the start waits for the operator meanwhile (a start-up box, the
// first installation): nobody answers at a session's end, so the wait is closed and the program
// ends without starting. Behind the main loop the way out has been taken already: only the closing
// steps are left, and none of their boxes waits for nobody either.
ProgramStage stage = ProgramStage::Starting;
bool startGivenUp = false;  // a start-up wait closed at a session's end

// Outside the main loop, once the session has ended, each wait for the operator is closed with its
// escape answer as it shows, until the process ends; inside it, once the session insists. Looked
// at again and again, as one box may follow another. Only while the session's end is under way: a
// way out it asked that stopped on a kept edit leaves every later box to the operator.
void closeWaitsForNobody() {
    if (!SessionEndUnderWay()) {
        return;
    }
    if (stage == ProgramStage::Running) {
        if (SessionInsisting()) {
            static_cast<void>(CloseInnermostOperatorWait());
        }
        return;
    }
    if (stage == ProgramStage::Starting && OperatorWaitDepth() == 0) {
        return;
    }
    startGivenUp = startGivenUp || stage == ProgramStage::Starting;
    NobodyAnswersFromNowOn();
    static_cast<void>(CloseInnermostOperatorWait());
}

void closeWaitsForNobodyFromNowOn() {
    constexpr int kCloseEveryMs = 100;
    static QPointer<QTimer> closer;
    if (closer == nullptr) {
        closer = new QTimer(QCoreApplication::instance());
        closer->setInterval(kCloseEveryMs);
        // It rests once the end is over (a kept edit stopped it); the next end starts it again.
        QObject::connect(closer, &QTimer::timeout, closer, [] {
            if (!SessionEndUnderWay()) {
                closer->stop();
                return;
            }
            closeWaitsForNobody();
        });
    }
    closer->start();
    closeWaitsForNobody();
}

// What does not hang on the operator's answer is kept at once, before any question waits: the
// session may kill the program while it waits. It asks nothing either: a box shown from here
// would wait on nobody; the way out's own save logs a failure again (EndTelling.h).
void keepWhatNeedsNoAnswer() {
    if (SaveSettingsOnClose) {
        static_cast<void>(SaveSettingsOnClose(SaveFailure::Logged));
    }
}

// The signal again while this session's end is under way (its way out asks the operator, or the
// end waits for a job, or for a box to close): the session insists. The question that waits is
// closed and taken as "let go", as is every later one; the jobs under way end at their next
// request, as they do when a window's own question is answered Yes; and the end goes on through
// the way out.
void insist() {
    WriteLog(QStringLiteral("[SessionEnd] the session insists: its end goes on"));
    SessionInsists();
    AskEndOfJobs();
    closeWaitsForNobodyFromNowOn();
}

// The session's end taken in the main loop: the first time, or by a signal again (insisting).
void takeSessionEnd(bool again) {
    if (again) {
        insist();
        return;
    }
    if (ProcessEndAsked()) {
        return;
    }
    keepWhatNeedsNoAnswer();
    if (!sessionEnding.comingBack) {
        endSession();
    }
}

// A second signal while a session's end is under way in the main loop is the session insisting.
void onSessionSignal() {
    const bool again = SessionEndUnderWay();
    SessionEndBegins();
    if (stage != ProgramStage::Running) {
        closeWaitsForNobodyFromNowOn();
        return;
    }
    takeSessionEnd(again);
}

}  // namespace

void SetProgramStage(ProgramStage now) {
    stage = now;
    if (!SessionEndUnderWay()) {
        return;
    }
    // A session's end that came while the program started takes the way out now; one under way
    // as the main loop is left closes each box of the closing steps as it shows.
    if (now == ProgramStage::Running) {
        QTimer::singleShot(0, QCoreApplication::instance(), [] { takeSessionEnd(false); });
    } else if (now == ProgramStage::Closing) {
        closeWaitsForNobodyFromNowOn();
    }
}

void TakeSessionEnd() {
    onSessionSignal();
}

// The program ends only through its way out (EndProcess): not because its last window closed
// (the main window hides while the modem waits for a call). Behind the event loop the closing
// steps run. A session's end is listened to from before the first box of the start-up until the
// process ends, so that no box waits for nobody.
int Main(int argc, char** argv) {
    // Before any thread starts: the threads inherit the signals held back, so that they reach
    // the main thread's handler.
    HoldSessionSignals();
    // A write past the session's file-size limit fails (EFBIG), and one into a pipe whose reader
    // is gone (the error output of a terminal closed at a logout) fails (EPIPE): each is told as
    // any failed write; the signals they also raise would otherwise end the program behind its
    // way out.
    ::signal(SIGXFSZ, SIG_IGN);
    ::signal(SIGPIPE, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pelm"));
    QApplication::setQuitOnLastWindowClosed(false);
    if (!InstallSessionEnd(onSessionSignal)) {
        WriteLog(QStringLiteral("[StartUp] the session's end cannot be caught"));
    }
    InstallWheelGuard();
    InstallWindowTeardownGuard();
    // A display that goes away under the program (the main window is shown during the start,
    // the event loop comes later) keeps what the close box keeps: the settings once they were
    // read (nobody chose to leave them as they were), the databases and the lock.
    // Once the way out has chosen to leave the settings as they stand (Exit), or is over, the files
    // are all that is left to keep.
    KeepWhatAnEndBehindTheWayOutWouldLose([] {
        if (settingsReadThisRun && AnEndBehindTheWayOutWritesTheSettings() && SaveSettingsOnClose) {
            static_cast<void>(SaveSettingsOnClose(SaveFailure::Logged));
        }
        CloseProgramFiles();
    });
    const std::optional<int> end = StartUp(QApplication::arguments().mid(1));
    int status = 0;
    if (end) {
        status = *end;
    } else if (ProcessEndAsked() || startGivenUp) {
        status = ExitStatus;
    } else {
        SetProgramStage(ProgramStage::Running);
        QuitWhenShownIfAsked();
        MainLoop loop;
        loop.start();
        CatchEndsBehindTheWayOutFromHere();
        status = QApplication::exec();
    }
    // Past the start, or past the event loop: what follows is the way out itself.
    SetProgramStage(ProgramStage::Closing);
    TheWayOutIsTaken();
    RunClosingSteps();
    return status;
}

}  // namespace pelm
