#include "core/GoOnline.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QToolBar>

#include <optional>
#include <vector>

#include "base/DebugLog.h"
#include "base/DeviceJob.h"
#include "base/DroppedWork.h"
#include "base/NumberText.h"
#include "base/OpenWindows.h"
#include "base/Prompts.h"
#include "base/Twips.h"
#include "base/WindowRequests.h"
#include "core/DefaultPointer.h"
#include "core/InstrumentScan.h"
#include "datalog/EventLog.h"
#include "datalog/HarmonicEvents.h"
#include "devices/families/FamilyTurns.h"
#include "devices/families/GoingOnline.h"
#include "devices/main/Nominali.h"
#include "devices/main/PelmCycle.h"
#include "devices/main/frmFrontOrvo.h"
#include "link/JobSilence.h"
#include "link/TcpLink.h"
#include "setup/pages/SetupBase.h"
#include "state/AccessFlags.h"
#include "state/ControllerFigures.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/DeviceStatus.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"
#include "state/PelmViewCache.h"
#include "state/PendingRequests.h"
#include "texts/Texts.h"
#include "ui/main/AccessLevelDisplay.h"
#include "ui/main/AccessTables.h"
#include "ui/main/FamilyControls.h"
#include "ui/main/ImageList.h"
#include "ui/main/Label.h"
#include "ui/main/MeasureDisplay.h"
#include "ui/main/Panel3D.h"
#include "ui/main/PhaseDial.h"
#include "ui/main/PickWaits.h"
#include "ui/main/Picture.h"
#include "ui/main/SSDisp.h"
#include "ui/main/SetpointBar.h"
#include "ui/main/StatusLine.h"
#include "ui/main/StepRowText.h"
#include "ui/main/VbColor.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

constexpr int kStepPanels = 32;
constexpr int kTemperatureMarks = 6;
constexpr uint8_t kTcpLink = 3;
constexpr int kOnlineText = 379;
constexpr int kOfflineText = 380;
constexpr int kDisabledText = 167;
constexpr int kUnknownModelText = 2174;
constexpr int kErrorTitle = 104;

// The controller the main window and the open event windows were last set up for: going on line
// to another one starts them afresh, to the same one keeps what the operator chose.
ControllerIdentity shownFor;
constexpr int kTitleText = 134;
constexpr int kAlarmOutputText = 5;
constexpr int kFanOutputText = 6;
constexpr int16_t kDashCode = 191;       // only the middle bar lit
constexpr double kPeakMarkerTop = 4150;  // twips
const QString kOffLineInfo = QStringLiteral("Off-Line");

// One row of the model table.
struct ModelRow {
    uint8_t stepCount;  // 0: the slot's ModelSteps
    bool staticSetup;
    int16_t wavePoints;
    int16_t waveSamples;
    int lowestOvrSteRevision;  // -1: no overriding-steps option
};

std::optional<ModelRow> modelRow(uint8_t modelCode) {
    switch (modelCode) {
        case 1:
        case 2:
            return ModelRow{0, false, 256, 128, 1};
        case 3:
        case 4:
            return ModelRow{0, true, 128, 64, 0};
        case 10:
            return ModelRow{32, false, 128, 64, -1};
        case 12:
            return ModelRow{5, false, 128, 64, -1};
        case 13:
            return ModelRow{7, false, 128, 64, -1};
        case 14:
            return ModelRow{14, false, 128, 64, -1};
        default:
            return std::nullopt;
    }
}

bool isPelm(uint8_t family) {
    return family == 1 || family == 2;
}

InstrumentRecord* currentRecord() {
    const int slot = CurrentInstrument.Slot;
    if (slot < 1 || slot >= static_cast<int>(InstrumentTable.size())) {
        return nullptr;
    }
    return &InstrumentTable[static_cast<size_t>(slot)];
}

// The step-output uses count for the Pelm outputs only: another family's slot may still carry
// the codes of a Pelm it held before.
int16_t stepUse(const InstrumentRecord& r, bool last) {
    if (!isPelm(r.DeviceType)) {
        return 0;
    }
    return last ? r.LastStepUse : r.PenultimateStepUse;
}

QString stepCaption(int i, int stepCount, const InstrumentRecord& r) {
    std::optional<int16_t> use;
    if (i == stepCount - 2) {
        use = stepUse(r, false);
    } else if (i == stepCount - 1) {
        use = stepUse(r, true);
    }
    if (use == 1 || use == 2) {
        return GetText(kAlarmOutputText);
    }
    if (use == 3) {
        return GetText(kFanOutputText);
    }
    return QStringLiteral("STEP ") + FormatNumber(i + 1, QStringLiteral("00"));
}

void layOutStep(frmMain& w, int i, const InstrumentRecord& r) {
    const CurrentInstrumentRecord& c = CurrentInstrument;
    const bool present = i < c.StepCount;
    w.panStep(i)->setEnabled(present);
    w.panStep(i)->setVisible(true);
    w.labStep(i)->setEnabled(present);
    const std::initializer_list<QWidget*> parts = {w.labStepKvar(i), w.labStepCount(i),
                                                   w.labStepTime(i), w.picStep(i),
                                                   w.cmdStepIn(i),   w.cmdStepOut(i)};
    for (QWidget* part : parts) {
        part->setVisible(present);
    }
    w.panStepPerc(i)->setVisible(present && c.ShowStepPower);
    w.panStepPerc(i)->setFloodShowPercent(present && i < c.NormalSteps);
    w.labStep(i)->setText(stepCaption(i, c.StepCount, r));
}

void setOnlineMarks(bool online) {
    frmMain& w = MainWindow();
    w.menuItem(QStringLiteral("mnuCommOnline"))->setChecked(online);
    w.menuItem(QStringLiteral("mnuCommOffline"))->setChecked(!online);
    w.toolbarButton(QStringLiteral("Online"))->setChecked(online);
    w.toolbarButton(QStringLiteral("Offline"))->setChecked(!online);
    w.Toolbar1()->update();
}

void takeAccessCodesFromDevice(uint8_t family) {
    if (!CustomSettings.FromDev) {
        return;
    }
    if (isPelm(family)) {
        // A Pelm gives no code: the edition's default user password is its code.
        DeviceAccessCodes.From = CurrentController();
        DeviceAccessCodes.User = CustomSettings.DefPass;
    } else if (family == 3) {
        LeggoDev_Password_Tarv();
    } else if (family == 4) {
        LeggoDev_Password_Nesk();
    }
}

// False when the program's end, asked meanwhile, cut the steps short: the controller is not
// shown on line.
bool connectSteps(InstrumentRecord& r) {
    frmMain& w = MainWindow();
    const int16_t slot = CurrentInstrument.Slot;
    CalcolaNominali(slot);
    if (DeviceJob::ProgramEndAsked()) {
        return false;
    }
    LeggoDev_SetupBase(slot);
    if (DeviceJob::ProgramEndAsked()) {
        return false;
    }
    ScriviStatusBar(QStringLiteral("Online"), GetText(kOnlineText).toUpper());
    const int info[] = {CurrentInstrument.SwRevision, CurrentInstrument.HwRevision, 0,
                        CurrentInstrument.ParRevision};
    for (int k = 0; k < 4; ++k) {
        w.lblDeviceInfoOL(k)->setText(QString::number(info[k]));
    }
    LeggoDev_Espansioni();
    if (DeviceJob::ProgramEndAsked()) {
        return false;
    }
    MostraEspansioni();
    MostraStatoLinea(LineState::Online);
    setOnlineMarks(true);
    takeAccessCodesFromDevice(r.DeviceType);
    return true;
}

void blankFrontPanel() {
    if (auto* front = qobject_cast<frmFrontOrvo*>(FindForm(QStringLiteral("frmFrontOrvo")))) {
        front->showNoDisplay();
    }
}

// The Pelm front panel left open is drawn afresh for the Pelm now current: the name, the picture
// and the LEDs it showed were those of the controller before. For another family it stays dark, as
// going off line left it: it is no picture of a Tarv's or a Nesk's panel.
void redrawFrontPanel(const InstrumentRecord& record) {
    if (!isPelm(record.DeviceType)) {
        return;
    }
    if (auto* front = qobject_cast<frmFrontOrvo*>(FindForm(QStringLiteral("frmFrontOrvo")))) {
        front->Form_Activate();
    }
}

void blankStepPanels(frmMain& w) {
    const QPixmap stepOut = w.ImageList2()->image(2);
    for (int i = 0; i < kStepPanels; ++i) {
        w.panStep(i)->setEnabled(false);
        w.picStep(i)->setPicture(stepOut);
        for (Label* value : {w.labStepCount(i), w.labStepTime(i), w.labStepKvar(i)}) {
            value->setText(kStepFigureUnknown);
        }
        w.panStepPerc(i)->setFloodPercent(0);
    }
}

void blankGauges(frmMain& w) {
    for (Panel3D* bar :
         {w.barVolt(), w.barCurr(), w.barOvrl(), w.barKvarPlu(), w.barKvarMin(), w.barTempPlu()}) {
        bar->setFloodPercent(0);
    }
    std::vector<Label*> dashed = {w.labKvar(),   w.labCosf(),      w.labTemp(), w.labIndCap(),
                                  w.LabSetDpf(), w.labSetIndCap(), w.labWeek()};
    for (int k = 0; k < 3; ++k) {
        dashed.insert(dashed.end(), {w.labVolt(k), w.labOvrl(k), w.labCurr(k), w.labSfas(k)});
    }
    for (Label* label : dashed) {
        label->setText(QStringLiteral("---"));
    }
    for (Label* peak : {w.labMaxVolt(), w.labMaxCurr(), w.labMaxOvrl(), w.labMaxTemp()}) {
        peak->clear();
    }
    setTopTw(w.picMaxCurr(), kPeakMarkerTop);
    for (Picture* marker : {w.picMaxOvrl(), w.picMaxTemp(), w.picMaxVolt()}) {
        setTopTw(marker, topTw(w.picMaxCurr()));
    }
    // The set-point digits are blanked with the rest; the bar goes with them.
    ShowPelmSetpointOnBar();
}

void forgetDrawnValues() {
    // No alarm word of the new controller is read yet: unknown, not "no alarm".
    DeviceStatus.forgetAlarms();
    PelmViewCacheRecord& v = PelmViewCache;
    v.Angle = -1000;
    v.Temperature = -1;
    v.StatusByte = -1;
    v.WeekPf = -1;
    for (int k = 0; k < 3; ++k) {
        v.Measures[static_cast<size_t>(k)] = -1;
        v.Overloads[static_cast<size_t>(k)] = -1;
    }
    v.StepBitmap = 0x4000;
}

// What the main window and the open windows show of the controller before goes as the new one
// begins, whatever the pick ends in (on line, refused, silent, a slot switched off): the family's
// controls, its expansions, the mode ticked, the event windows' lists and the dial's phases. The
// same controller back on line keeps the lists and the phase the operator chose; the new
// controller's reads fill them again.
void showNothingOfAnother() {
    if (const InstrumentRecord* record = currentRecord()) {
        ShowFamilyControls(record->DeviceType);
    }
    MostraEspansioni();
    // The mode was forgotten with the status: no item or button stays ticked with the mode of the
    // controller before, while this one goes on line or when it never does.
    MostraModo(true);
    if (CurrentController() != shownFor) {
        ShowFirstPhaseOnly();
        ShowNoHarmonicEvents();
        ShowNoEventLog();
        shownFor = CurrentController();
    }
}

// Going on line begins an instrument, of any family, at any link address and by any road (a
// pick in the list, a link switch, a modem call, a restart, a firmware load, a rescan that found
// another controller at the slot): nothing of the controller polled before counts as the new
// one's. Every record that holds a controller's figures starts afresh here (the table in
// state/README.md), and the main window's step buttons wait for the new controller's mode.
void beginInstrument() {
    ForgetControllerFigures();
    BeginFamilyInstrument();
    ForgetEventLog();
    // What the main window drew was the last controller's: the new one's first status and
    // readings repaint everything, the step buttons with them.
    PelmViewCache = {};
    frmMain& w = MainWindow();
    for (int i = 0; i < kStepPanels; ++i) {
        w.setStepSwitchable(i, false);
    }
    // The temperature scale is drawn in the unit that the new controller's status tells.
    for (int k = 0; k < kTemperatureMarks; ++k) {
        w.labtempscale(k)->clear();
    }
    // The set-point was forgotten above: the bar stands in the middle until the new
    // controller's own is read, and is no base for a step before.
    ShowPelmSetpointOnBar();
    showNothingOfAnother();
    // A login granted with the codes of the controller before ended with them: the level shown
    // and the menus follow at once, on every road here (a slot switched off included).
    MostraLivelloUtente();
}

void postEventWindowReads() {
    if (IsFormLoaded(QStringLiteral("frmLiveEvents"))) {
        PostPoll(FindForm(QStringLiteral("frmLiveEvents")), PendingRequests.EventLogPoll, true);
    }
    if (IsFormLoaded(QStringLiteral("frmHarEve"))) {
        PostPoll(FindForm(QStringLiteral("frmHarEve")), PendingRequests.HarEvents, true);
    }
}

// Going on line ended without the controller: true when it did not answer, its requests here
// having met silence or its last identification (at a scan, a rescan, or just now) having gone
// unanswered. Whatever road led here (a pick served by a pass, at the end of another job or
// outside any; a link switch; a reconnection), such an end is told as the controller having
// stopped answering. A model no table knows was told where it was found.
bool foundSilent(const InstrumentRecord& record, bool silenced) {
    // A slot never identified has no model: that was told, and it is all there is to tell.
    return silenced || (!record.IdAnswered && modelRow(record.ModelCode).has_value());
}

}  // namespace

void GoOfflineSilent() {
    WriteLog(QStringLiteral("GoOnline: the controller stopped answering"));
    GoOffline();
    // Not while the program ends: no box holds the end.
    if (DeviceJob::ProgramEndAsked()) {
        return;
    }
    prompts().message(GetText(kControllerSilentText), GetText(kErrorTitle), PromptIcon::Warning);
}

void ForgetControllerShown() {
    shownFor = {};
}

bool ConfiguraModello() {
    CurrentInstrumentRecord& c = CurrentInstrument;
    InstrumentRecord* record = currentRecord();
    const std::optional<ModelRow> row = record ? modelRow(record->ModelCode) : std::nullopt;
    if (!row) {
        prompts().message(GetText(kUnknownModelText), GetText(kErrorTitle), PromptIcon::Critical);
        c.Online = false;
        c.StepCount = 12;
        c.StaticSetup = false;
        return false;
    }
    const InstrumentRecord& r = *record;
    c.StepCount = row->stepCount != 0 ? row->stepCount : r.ModelSteps;
    c.StaticSetup = row->staticSetup;
    WavePoints = row->wavePoints;
    WaveSamples = row->waveSamples;
    c.SwRevision = r.SwRevision;
    c.HwRevision = r.HwRevision;
    c.ParRevision = r.ParRevision;
    MostraDispositivo(r.DeviceType);
    if (stepUse(r, false) > 0) {
        c.NormalSteps = static_cast<int16_t>(c.StepCount - 2);
    } else if (stepUse(r, true) > 0) {
        c.NormalSteps = static_cast<int16_t>(c.StepCount - 1);
    } else {
        c.NormalSteps = c.StepCount;
    }
    frmMain& w = MainWindow();
    w.labTitle()->setText(GetText(kTitleText));
    for (int i = 0; i < kStepPanels; ++i) {
        layOutStep(w, i, r);
    }
    // Whether the current slot answered, not whatever request came last for another slot.
    const bool answered = r.IdAnswered;
    c.OvrSteOption = answered && isPelm(r.DeviceType) && CustomSettings.CustCod == 1 &&
                     r.SwRevision >= row->lowestOvrSteRevision;
    return answered;
}

void GoOnline() {
    WriteLog(QStringLiteral("################## GO ONLINE ##"));
    // Every switch of controller ends here, whoever served the pick (a pass, the end of another
    // job, a held controller let go): once it has, the status bar no longer tells it as waiting.
    const auto pickTold = qScopeGuard([] { ShowPickWaiting(); });
    // Back on the same controller (a reconnection, the options cancelled) is no change of it: what
    // was told of its work dropped is not told again.
    DropOccasionSettled();
    // Taken first: whatever road this takes, the scan's count is not left for a later one.
    const std::optional<JobSilence> scan = TakeIdentificationSilence(CurrentInstrument.Slot);
    InstrumentRecord* record = currentRecord();
    if (record == nullptr || record->SlotEnable == 0) {
        // A slot switched off is current all the same: nothing of the controller before stays
        // with it, its codes and a login they granted included.
        beginInstrument();
        ScriviStatusBar(QStringLiteral("Online"), GetText(kDisabledText).toUpper());
        return;
    }
    // Going off line closed a TCP link; the connect steps need it.
    if (LinkSettings.LinkType == kTcpLink) {
        KeepTcpLinkUp();
    }
    // Silence ends going on line as it ends any job: a controller that stopped answering gets
    // no more than the few requests that tell so. Right after the scan that identified it, going
    // on line is one job with the scan's reads and goes on with their count.
    std::optional<SilenceEndsRequests> silence;
    if (scan) {
        silence.emplace(*scan);
    } else {
        silence.emplace();
    }
    // Every road on line passes here (a pick, a link switch, a modem call, a restart): a slot
    // identified over another link is identified again before anything is taken from it.
    if (!IdentifyBeforeGoingOnLine(CurrentInstrument.Slot)) {
        beginInstrument();
        if (foundSilent(*record, silence->silenced())) {
            GoOfflineSilent();
        } else {
            GoOffline();
        }
        return;
    }
    CurrentInstrument.RefreshAll = true;
    beginInstrument();
    MostraStatoLinea(LineState::Loading);
    CurrentInstrument.Online = ConfiguraModello() && !DeviceJob::ProgramEndAsked();
    redrawFrontPanel(*record);
    if (CurrentInstrument.Online) {
        CurrentInstrument.Online = connectSteps(*record) && !silence->silenced();
    }
    const bool silenced = silence->silenced();
    silence.reset();
    // An identification asked above is this job's: the next going on line counts afresh.
    static_cast<void>(TakeIdentificationSilence(CurrentInstrument.Slot));
    if (!CurrentInstrument.Online && foundSilent(*record, silenced)) {
        GoOfflineSilent();
    } else if (!CurrentInstrument.Online) {
        MostraStatoLinea(LineState::Offline);
    }
    // The reads are the open event windows' own: a window closed before they are served takes
    // its read with it. A controller found silent, or not on line, is asked nothing more: the
    // windows stay empty, as the instrument's beginning left them, until it goes on line.
    if (CurrentInstrument.Online) {
        postEventWindowReads();
    }
    // The list shows the controller in use once no pick waits (one kept waiting by a held
    // controller left it showing the one current then).
    if (CurrentInstrument.RequestedSlot == CurrentInstrument.Slot) {
        const QSignalBlocker quiet(MainWindow().InstList());
        MainWindow().InstList()->setCurrentIndex(CurrentInstrument.Slot - 1);
    }
    MostraModo(true);
    MostraLivelloUtente();
    AbilitaMenu();
}

void GoOffline() {
    WriteLog(QStringLiteral("################## GO OFFLINE ##"));
    frmMain& w = MainWindow();
    blankStepPanels(w);
    for (int k = 0; k < 9; ++k) {
        w.ssdCosf(k)->setCaption(kDashCode);
    }
    blankFrontPanel();
    if (LinkSettings.LinkType == kTcpLink) {
        Close_TCP();
    }
    CurrentInstrument.Online = false;
    for (const char* key : {"PELMModel", "ManAut", "Alarm", "Refresh", "Autoset"}) {
        ScriviStatusBar(QString::fromLatin1(key), QString());
    }
    ScriviStatusBar(QStringLiteral("Online"), GetText(kOfflineText).toUpper());
    blankGauges(w);
    for (int k = 0; k < 4; ++k) {
        w.lblDeviceInfoOL(k)->setText(kOffLineInfo);
        w.lblExp(k)->setText(kOffLineInfo);
    }
    MostraStatoLinea(LineState::Offline);
    setOnlineMarks(false);
    forgetDrawnValues();
    if (CurrentInstrument.StepCount == 0) {
        CurrentInstrument.StepCount = 12;
    }
    MostraLivelloUtente();
    AbilitaMenu();
    RestoreDefaultPointer();
}

}  // namespace pelm
