#include "ui/main/frmMainEvents.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "base/AsksAtClose.h"
#include "base/ControllerPick.h"
#include "base/DeviceJob.h"
#include "base/DroppedWork.h"
#include "base/EndTelling.h"
#include "base/EventPump.h"
#include "base/LongFileWrite.h"
#include "base/LoopOperations.h"
#include "base/PostedCommands.h"
#include "base/Prompts.h"
#include "base/WindowRequests.h"
#include "state/AccessFlags.h"
#include "state/CommandLineOptions.h"
#include "state/CoreFlags.h"
#include "state/CurrentDevice.h"
#include "state/CurrentInstrument.h"
#include "state/FamilyData.h"
#include "state/GaugeSelection.h"
#include "state/PendingRequests.h"
#include "state/SetupJobs.h"
#include "texts/OtherController.h"
#include "texts/Texts.h"
#include "ui/main/CommandsMenu.h"
#include "ui/main/Label.h"
#include "ui/main/PickWaits.h"
#include "ui/main/ProgramEnd.h"
#include "ui/main/SetpointBar.h"
#include "ui/main/Shape.h"
#include "ui/main/Theme.h"
#include "ui/main/UpDown.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

struct Posting {
    const char* item;
    const char* word;
};

// Menu items that post a command word.
constexpr std::array kCommandItems{
    Posting{"mnuViewFrontPanel", "Front"},
    Posting{"mnuViewDatalog", "Log"},
    Posting{"mnuViewGraph", "Graph"},
    Posting{"mnuViewEvents", "EventLog"},
    Posting{"mnuViewWaveFFT", "FFT"},
    Posting{"mnuViewHarEvents", "Wave"},
    Posting{"mnuViewProtArmoniche", "ProtArm"},
    Posting{"mnuPassword", "Password"},
    Posting{"mnuConfOptions", "Options"},
    Posting{"mnuModeMan", "Man"},
    Posting{"mnuModeAut", "Aut"},
    Posting{"mnuCommOnline", "Online"},
    Posting{"mnuCommOffline", "Offline"},
    Posting{"mnuMdmCall", "MdmCall"},
    Posting{"mnuMdmHang", "MdmHang"},
    Posting{"mnuParBase", "B Setup"},
    Posting{"mnuParAdv", "A Setup"},
    Posting{"mnuParFun", "F Setup"},
    Posting{"mnuParSta", "S Setup"},
    Posting{"mnuParAlarm", "AlarmProp"},
    Posting{"mnuParSetup", "S Setup"},
    Posting{"mnuParGenera", "GeneraStruttura"},
    Posting{"mnuParSave", "Save"},
    Posting{"mnuParLoad", "Load"},
    Posting{"mnuParPrint", "Print"},
    Posting{"mnuOrologio", "Orologio"},
    Posting{"mnuTest", "Test"},
    Posting{"mnuLock", "Lock"},
    Posting{"mnuUnlock", "Unlock"},
};

// Reset menu items and their reset words.
constexpr std::array kResetItems{
    Posting{"mnuResetVoltPeak", "Volt"},     Posting{"mnuResetCurrPeak", "Curr"},
    Posting{"mnuResetWeekPF", "Week"},       Posting{"mnuResetOvrlPeak", "Ovrl"},
    Posting{"mnuResetTempPeak", "Temp"},     Posting{"mnuResetCount", "Count"},
    Posting{"mnuResetTime", "Time"},         Posting{"mnuResetKvar", "Kvar"},
    Posting{"mnuResetEventLog", "EventLog"}, Posting{"mnuResetHarmEvents", "Hev"},
    Posting{"mnuResetAll", "All"},
};

struct WindowItem {
    const char* item;
    const char* window;
    FormShow how;
};

// Menu items that show a window at once.
constexpr std::array kWindowItems{
    WindowItem{"mnuLogoDisplay", "frmLogo", FormShow::Free},
    WindowItem{"mnuInfoPage", "frmPageInfo", FormShow::Free},
    WindowItem{"mnuComandiTop", "frmComandiMultipli", FormShow::Owned},
    WindowItem{"mnuHelpAbout", "frmSplash", FormShow::Free},
};

constexpr int16_t kUnityCode = 100;
constexpr int kTarvCommandItems = 18;  // items 0 to 17: Tarv commands 1 to 18
constexpr int kCommandItemCount = 27;  // items 18 to 26: Nesk commands 0 to 8
// "The controller in use is held by the capacitor-bank test until the test and its restores..."
constexpr int kPickWaitsForTheHeldControllerText = 8820;
constexpr int kSetpointNotReadText = 9010;
constexpr int kSetpointNotReadForStepText = 9011;

// A set-point step of any family is taken from the set-point read of this controller
// (SetpointKnownToStepFrom): before one is read there is nothing to step from, and nothing is
// written. The set-point is asked for, and the operator told why his step went nowhere (the text
// names the control he used).
void TellSetpointNotRead(int text) {
    PostForPicked(PendingRequests.ReadSetpoint, true);
    prompts().message(GetText(text), GetText(57), PromptIcon::Information);
}

void ShowHourglass() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

// A numbered menu command, asked with its confirmation, runs as a device job: chosen while a
// poll waits for its reply, it waits for the poll to end (chosen twice meanwhile, it runs once),
// and no poll runs between its writes. It is a word (RunWordJob): chosen after a request that
// still waits for the pass (a step switched), it is served after it, in the order chosen.
// The command goes to the controller it was chosen for: one picked before it was chosen becomes
// current first; when another one is current by its turn, it is not sent, and the operator hears
// of it by the item's name (shownAs), as he does at the program's end when it still waits.
void runMenuCommand(uint8_t command, const QString& shownAs) {
    const AskedController asked = ControllerAskedFor();
    // Named with its controller: the same command chosen for another controller is a command of
    // its own, not a second click of the first.
    const QString name = QStringLiteral("Comando_Menu %1 for %2 %3 %4")
                             .arg(command)
                             .arg(asked.Slot)
                             .arg(asked.LinkType)
                             .arg(asked.LinkAddress);
    RunWordJob(name, shownAs, [command, asked, shownAs]() {
        // A pick chosen outside any job is left to the next pass; chosen before the command, it
        // switches first, as it does when both are chosen inside a job's wait.
        if (asked.Slot == CurrentInstrument.RequestedSlot) {
            SwitchToRequestedSlot();
        }
        if (StillAskedController(asked, shownAs)) {
            loopOps().Comando_Menu(command, true);
        }
    });
}

// The one way out asked and not yet over. An end asked meanwhile (Exit again, the close box, a
// session's end while the way out asks its questions or waits for a job) is one with it: the
// closing path runs once, and writes the settings when any of the ends asked for it.
struct WayOut {
    bool asked = false;    // waits for its turn, or runs
    bool running = false;  // quitProgram under way
    bool decided = false;  // the windows let the end go: what it does with the settings is told
    SettingsAtEnd settings = SettingsAtEnd::Kept;
};
WayOut wayOut;

void tellSettingsDecided(SettingsAtEnd settings) {
    if (SettingsDecidedOnClose) {
        SettingsDecidedOnClose(settings);
    }
}

// The operator kept a window's edits: he is there, and the program goes on. A session's end that
// asked this way out is over with it: later ends ask and wait for him as any end does. Nothing is
// decided for the settings any more.
void wayOutStops() {
    tellSettingsDecided(SettingsAtEnd::Undecided);
    EndStoppedByAKeptEdit();
}

// The program's one way out, once the end is decided. Every open window gets its close first (the
// windows let go ask nothing again): one that stays open stops the end, and the program goes on. A
// bank test that left its test CT in the controller is then offered its restore. A file named on
// the command line ends the program once its load job has run (through this way out too), so an end
// asked in that mode by anything else comes before the file was written: the caller is told the
// load failed.
void quitProgram() {
    wayOut.running = true;
    // Kept or over, the end leaves no window kept from use.
    const auto over = qScopeGuard([] {
        wayOut = {};
        OpenWindowsKeepAsking();
    });
    if (!CloseWindowsBeforeEnd()) {
        wayOutStops();
        return;
    }
    if (CommandLineOptions.LoadFileMode && !CommandLineLoadOver) {
        ExitStatus = kExitFailure;
    }
    loopOps().RestoreTestOnQuit();
    // No pass comes to serve the words that still wait: the operator hears which were not done.
    TellWordsLeftAtEnd();
    // No box waits at a session's end: the failure goes to the log (EndTelling.h).
    if (wayOut.settings == SettingsAtEnd::Saved && SaveSettingsOnClose) {
        static_cast<void>(
            SaveSettingsOnClose(EndToldInLogOnly() ? SaveFailure::Logged : SaveFailure::Told));
    }
    loopOps().EndProcess();
}

// True when the way out would run at once inside a job: asked from the job's wait for the
// operator (a message box it shows) or from the job itself.
bool insideJob() {
    return DeviceJob::Running() && !WorkWaitsForJob();
}

void runWayOut() {
    // Asked inside a job's wait for the operator, the way out waits until every job is over: it
    // never runs inside another job, whose message box would end under it. It then runs from the
    // event loop as a job of its own, one whose end is not asked (a bank test's restores go on).
    if (insideJob()) {
        RunAfterJobs(QStringLiteral("way out"),
                     [] { QTimer::singleShot(0, QCoreApplication::instance(), runWayOut); });
        return;
    }
    // Asked inside the turns of a file written over many of them (the data log's export), it
    // waits for the file as it waits for a job: the closes would drop the file half made.
    if (LongFileWrite::WaitForIt(QStringLiteral("The way out"), [] {
            QTimer::singleShot(0, QCoreApplication::instance(), runWayOut);
        })) {
        return;
    }
    // Work asked from a job's wait for a reply runs as that job ends.
    RunDeviceJob(QStringLiteral("quit"), quitProgram);
}

// Every end comes here, once for the way out. The windows ask what their closes would ask first,
// while the jobs under way run on: a window the operator keeps keeps the program going, and no
// job was cut off. Only once the end is decided are the jobs asked to end, so that the operator
// waits no longer than the request under way; the windows let go then close without asking again.
void askWayOut(SettingsAtEnd settings) {
    if (settings == SettingsAtEnd::Saved) {
        wayOut.settings = settings;
        // An end that joins a decided way out asks for the settings written: told at once.
        if (wayOut.decided) {
            tellSettingsDecided(settings);
        }
    }
    if (wayOut.asked) {
        return;
    }
    wayOut.asked = true;
    // A session's end that comes while the questions wait for the operator is one with them.
    wayOut.running = true;
    if (!OpenWindowsLetGo()) {
        wayOut = {};
        wayOutStops();
        return;
    }
    // The end is decided: whatever ends the process from here on (the display gone while the quit
    // job asks) does with the settings what this way out promised.
    wayOut.decided = true;
    tellSettingsDecided(wayOut.settings);
    wayOut.running = false;
    AskEndOfJobs();
    runWayOut();
}

}  // namespace

frmMainEvents::frmMainEvents(frmMain& window) : QObject(&window), window_(window) {
    setObjectName(QStringLiteral("frmMainEvents"));
    connectMenus();
    connectToolbarAndStatusBar();
    connectSetpoint();
    connectSteps();
    connectGauges();
    connect(window_.Timer1(), &QTimer::timeout, this, &frmMainEvents::Timer1_Timer);
    connectInstList();
    window_.installEventFilter(this);
}

// A pick is heard as the list's row changes, however it changes (the mouse, the keys, the wheel,
// the list filled). The operator may also choose the row the list shows already: while a pick
// waits that is the controller in use, and choosing it takes the waiting pick back; no change of
// row tells it, only the choice itself. A choice that changed the row comes as both: it is served
// once, as the change.
void frmMainEvents::connectInstList() {
    QComboBox* list = window_.InstList();
    connect(list, &QComboBox::currentIndexChanged, this, [this](int index) {
        InstList_Click(index);
        // The choice that made the change (if any) is told at once, inside this same turn of the
        // event loop; a change made by the program is told by no choice.
        pickHeardAsChange_ = true;
        QTimer::singleShot(0, this, [this] { pickHeardAsChange_ = false; });
    });
    connect(list, &QComboBox::activated, this, [this](int index) {
        // The row of the controller already asked for asks nothing new.
        const bool changeHeard = std::exchange(pickHeardAsChange_, false);
        if (changeHeard || index + 1 == CurrentInstrument.RequestedSlot) {
            return;
        }
        InstList_Click(index);
    });
}

void frmMainEvents::connectMenus() {
    for (const Posting& p : kCommandItems) {
        const QString word = QString::fromLatin1(p.word);
        connect(window_.menuItem(QString::fromLatin1(p.item)), &QAction::triggered, this,
                [word] { PostCommand(word); });
    }
    for (const Posting& p : kResetItems) {
        const QString word = QString::fromLatin1(p.word);
        connect(window_.menuItem(QString::fromLatin1(p.item)), &QAction::triggered, this,
                [word] { PostReset(word); });
    }
    for (const WindowItem& w : kWindowItems) {
        const QString name = QString::fromLatin1(w.window);
        const FormShow how = w.how;
        connect(window_.menuItem(QString::fromLatin1(w.item)), &QAction::triggered, this,
                [name, how] { loopOps().ShowForm(name, how); });
    }
    connect(window_.menuItem(QStringLiteral("mnuParModem")), &QAction::triggered, this,
            &frmMainEvents::mnuParModem_Click);
    connect(window_.menuItem(QStringLiteral("mnuExit")), &QAction::triggered, this,
            &frmMainEvents::mnuExit_Click);
    // The numbered items are created later, by the commands menu; the menu reports them all.
    connect(window_.menu(QStringLiteral("mnuComandi")), &QMenu::triggered, this,
            [this](QAction* item) {
                for (int i = 0; i < kCommandItemCount; ++i) {
                    if (item != nullptr && item == window_.mnuComandiList(i)) {
                        mnuComandiList_Click(i);
                        return;
                    }
                }
            });
}

void frmMainEvents::connectToolbarAndStatusBar() {
    connect(window_.Toolbar1(), &QToolBar::actionTriggered, this,
            &frmMainEvents::Toolbar1_ButtonClick);
    for (int n = 1;; ++n) {
        Label* panel = window_.statusPanel(n);
        if (panel == nullptr) {
            break;
        }
        connect(panel, &Label::doubleClicked, this,
                [this, panel] { StatusBar1_PanelDblClick(panel); });
    }
}

void frmMainEvents::connectSetpoint() {
    QScrollBar* bar = window_.barSetPoint();
    // The bar's value changes when the operator lets the thumb go, not at every step of a
    // drag, so a drag writes one set-point.
    bar->setTracking(false);
    // Only the operator's own moves post: an action of the mouse or keyboard comes just
    // before the change it makes; the set-point reader's moves come without one.
    connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar](int action) {
        operatorMove_ =
            action != QAbstractSlider::SliderNoAction && bar->sliderPosition() != bar->value();
    });
    connect(bar, &QAbstractSlider::valueChanged, this, [this] {
        if (std::exchange(operatorMove_, false)) {
            barSetPoint_Change();
        }
    });
    connect(window_.udSetPoint(), &UpDown::upClick, this, &frmMainEvents::udSetPoint_UpClick);
    connect(window_.udSetPoint(), &UpDown::downClick, this, &frmMainEvents::udSetPoint_DownClick);
}

void frmMainEvents::connectSteps() {
    for (int i = 0; i < frmMain::kStepCount; ++i) {
        connect(window_.cmdStepIn(i), &QPushButton::clicked, this,
                [this, i] { cmdStepIn_Click(i); });
        connect(window_.cmdStepOut(i), &QPushButton::clicked, this,
                [this, i] { cmdStepOut_Click(i); });
    }
}

void frmMainEvents::connectGauges() {
    for (int i = 0; i < 3; ++i) {
        connect(window_.labVolt(i), &Label::clicked, this, [this, i] { labVolt_Click(i); });
        connect(window_.labCurr(i), &Label::clicked, this, [this, i] { labCurr_Click(i); });
        connect(window_.labOvrl(i), &Label::clicked, this, [this, i] { labOvrl_Click(i); });
        connect(window_.labSfas(i), &Label::clicked, this, [this, i] { labSfas_Click(i); });
    }
}

// The main window's requests are asked for the controller picked last in the list.
void frmMainEvents::PostCommand(const QString& word) {
    PostCommandWord(word);
}

void frmMainEvents::PostReset(const QString& word) {
    pelm::PostReset(nullptr, word);
}

void frmMainEvents::Toolbar1_ButtonClick(QAction* button) {
    if (button == nullptr || button->isSeparator()) {
        return;
    }
    ShowHourglass();
    PostCommand(button->property("key").toString());
}

void frmMainEvents::StatusBar1_PanelDblClick(const Label* panel) {
    const QString text = panel->text();
    const auto textOf = [this](const char* key) {
        const Label* other = window_.statusPanel(QString::fromLatin1(key));
        return other != nullptr ? other->text() : QString();
    };
    if (text == textOf("UserLevel")) {
        PostCommand(QStringLiteral("Password"));
    } else if (text == textOf("Settings")) {
        PostCommand(QStringLiteral("Options"));
    } else if (text == textOf("Online")) {
        PostCommand(CurrentInstrument.Online ? QStringLiteral("Offline")
                                             : QStringLiteral("Online"));
    }
}

void frmMainEvents::Timer1_Timer() {
    ++RefreshTicks;
    if (RefreshTicks <= 5 && TestState == 0) {
        return;
    }
    RefreshTicks = 0;
    if (!CurrentInstrument.Online) {
        return;
    }
    PostPoll(nullptr, PendingRequests.StepPower, true);
    PostPoll(nullptr, PendingRequests.ReadPeaks, true);
    PostPoll(nullptr, PendingRequests.ReadSetpoint, true);
}

void frmMainEvents::barSetPoint_Change() {
    eventPump().processEvents();
    if (!IsPelmFamily(CurrentDeviceType())) {
        return;
    }
    // The bar is a step from the set-point read of this controller: before one is read, what it
    // stands on is nobody's, and a write from it would set a set-point the operator never chose.
    if (!SetpointKnownToStepFrom()) {
        ShowPelmSetpointOnBar();
        TellSetpointNotRead(kSetpointNotReadText);
        return;
    }
    // Whether the controller takes a capacitive set-point is judged by the write, at the
    // controller as it is then (its lock may have changed since going on line): the write's
    // check puts the bar on 1.00 where the controller locks them.
    QScrollBar* bar = window_.barSetPoint();
    PostForPicked(PendingRequests.SetpointValue, bar->value() + kUnityCode);
    PostForPicked(PendingRequests.WriteSetpoint, true);
}

void frmMainEvents::changeSetpoint(int step) {
    if (!SetpointKnownToStepFrom()) {
        TellSetpointNotRead(kSetpointNotReadForStepText);
        return;
    }
    constexpr int kMin = std::numeric_limits<int16_t>::min();
    constexpr int kMax = std::numeric_limits<int16_t>::max();
    // Clicks add up while their write waits, for one controller: a change asked for another one
    // is not carried over.
    const bool sameController =
        PendingRequests.WriteSetpoint &&
        RequestAskedFor(PendingRequests.WriteSetpoint) == ControllerAskedFor();
    const int change = (sameController ? PendingRequests.SetpointValue : 0) + step;
    PostForPicked(PendingRequests.SetpointValue, std::clamp(change, kMin, kMax));
    PostForPicked(PendingRequests.WriteSetpoint, true);
}

void frmMainEvents::udSetPoint_UpClick() {
    changeSetpoint(1);
}

void frmMainEvents::udSetPoint_DownClick() {
    changeSetpoint(-1);
}

// A switch is a command to the device: like the other commands it needs the user login.
bool frmMainEvents::stepCommandAllowed() {
    if (UserLogin) {
        return true;
    }
    prompts().beep();
    return false;
}

void frmMainEvents::cmdStepIn_Click(int index) {
    if (!stepCommandAllowed()) {
        return;
    }
    PostStepSwitch(true, static_cast<int16_t>(index + 1));
    StepInMarks.at(static_cast<size_t>(index)) = true;
}

void frmMainEvents::cmdStepOut_Click(int index) {
    if (!stepCommandAllowed()) {
        return;
    }
    PostStepSwitch(false, static_cast<int16_t>(index + 1));
}

void frmMainEvents::labVolt_Click(int index) {
    GaugeSelection.Voltage = static_cast<uint8_t>(index);
    window_.StileScritte(window_.labVolt(index), window_.labVolt(0), window_.labVolt(1),
                         window_.labVolt(2));
}

void frmMainEvents::labCurr_Click(int index) {
    GaugeSelection.Current = static_cast<uint8_t>(index);
    window_.StileScritte(window_.labCurr(index), window_.labCurr(0), window_.labCurr(1),
                         window_.labCurr(2));
}

void frmMainEvents::labOvrl_Click(int index) {
    GaugeSelection.Overload = static_cast<uint8_t>(index);
    window_.StileScritte(window_.labOvrl(index), window_.labOvrl(0), window_.labOvrl(1),
                         window_.labOvrl(2));
}

void frmMainEvents::labSfas_Click(int index) {
    const std::array<QColor, 3> colours{theme::kPhase1, theme::kPhase2, theme::kPhase3};
    const int next = TarvData.ThreePhaseCurrent ? (index + 1) % 3 : 0;
    for (int k = 0; k < 3; ++k) {
        window_.labSfas(k)->setVisible(k == next);
    }
    window_.Shape2()->setFillColor(colours.at(static_cast<size_t>(next)));
    GaugeSelection.Angle = static_cast<uint8_t>(next);
}

// A pick that cannot be served yet is not shown as made: the list goes on showing the controller
// in use, the one the work under way and Online go to, until the switch runs (going on line, the
// list shows the controller picked). The words chosen meanwhile are meant for the controller
// picked: they wait for the switch, and one of another family's form is named as not done. A pick
// that waits only for the job under way is served as that job ends, moments later: no box tells it.
// One that a held controller keeps waiting (the capacitor-bank test, or its restores after its
// window closed) may wait long, and the operator hears why. Whatever keeps it waiting, the status
// bar says so until it is served (ShowPickWaiting).
void frmMainEvents::InstList_Click(int index) {
    if (index < 0) {
        return;
    }
    AskPick(static_cast<int16_t>(index + 1));
    ShowPickWaiting();
    const CurrentInstrumentRecord& current = CurrentInstrument;
    if (current.RequestedSlot == current.Slot) {
        return;
    }
    const bool held = ControllerHeld();
    if (!held && !PickWaiting()) {
        return;
    }
    {
        const QSignalBlocker quiet(window_.InstList());
        window_.InstList()->setCurrentIndex(current.Slot - 1);
    }
    if (held) {
        prompts().message(GetText(kPickWaitsForTheHeldControllerText), QString(),
                          PromptIcon::Information);
    }
}

// Each command is named as its item shows it (the family's own text for it).
void frmMainEvents::mnuComandiList_Click(int index) {
    switch (CurrentDeviceType()) {
        case 3:
            if (index < kTarvCommandItems) {
                const auto command = static_cast<uint8_t>(index + 1);
                runMenuCommand(command, WordName(CommandTextId(true, command)));
            }
            return;
        case 4:
            if (index >= kTarvCommandItems && index < kCommandItemCount) {
                const auto command = static_cast<uint8_t>(index - kTarvCommandItems);
                runMenuCommand(command, WordName(CommandTextId(false, command)));
            }
            return;
        default:
            return;
    }
}

void frmMainEvents::mnuParModem_Click() {
    ShowHourglass();
    PostForPicked(PendingRequests.ModemParameters, true);
}

// Ends the program without saving the settings; chosen inside device work under way, once that
// work has ended (asked to end at its next request).
void frmMainEvents::mnuExit_Click() {
    askWayOut(SettingsAtEnd::Kept);
}

void frmMainEvents::Form_QueryUnload() {
    askWayOut(SettingsAtEnd::Saved);
}

void frmMainEvents::CommandLineLoadOver() {
    pelm::CommandLineLoadOver = true;
    askWayOut(SettingsAtEnd::Kept);
}

bool frmMainEvents::WayOutAsked() {
    return wayOut.asked;
}

bool frmMainEvents::WayOutRunning() {
    return wayOut.running;
}

// The window stays while the way out runs: the operator may keep a window's edits, and the
// program's end unloads it. The close box takes the way out at once, also inside a job: the way
// out itself waits for the jobs, and asks them to end only once the end is decided.
bool frmMainEvents::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::Close) {
        event->ignore();
        Form_QueryUnload();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ConnectMainEvents(frmMain& window) {
    if (MainEvents(window) == nullptr) {
        new frmMainEvents(window);
    }
}

frmMainEvents* MainEvents(const frmMain& window) {
    return window.findChild<frmMainEvents*>(QStringLiteral("frmMainEvents"),
                                            Qt::FindDirectChildrenOnly);
}

}  // namespace pelm
