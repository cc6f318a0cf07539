#include "devices/main/PelmCycle.h"

#include <QAction>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>

#include <functional>

#include "base/Clock.h"
#include "base/EventPump.h"
#include "base/NumberText.h"
#include "base/PassSteps.h"
#include "base/Pause.h"
#include "base/WindowRequests.h"
#include "devices/main/PelmMeasures.h"
#include "devices/main/frmFrontOrvo.h"
#include "link/LinkBuffers.h"
#include "link/LivePass.h"
#include "link/ModBusQuery.h"
#include "link/ReplyDecoders.h"
#include "state/AccessFlags.h"
#include "state/CurrentDevice.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/DeviceStatus.h"
#include "state/LoopTimes.h"
#include "state/PelmViewCache.h"
#include "state/PendingRequests.h"
#include "state/QueryOk.h"
#include "state/TickFlags.h"
#include "texts/Texts.h"
#include "ui/main/AccessTables.h"
#include "ui/main/CommandsMenu.h"
#include "ui/main/Label.h"
#include "ui/main/Panel3D.h"
#include "ui/main/Picture.h"
#include "ui/main/StatusLine.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

constexpr int kStatusFunction = 7;
constexpr int kReadInput = 4;
constexpr int32_t kAlarmWordRegister = 0x16;
constexpr int kAlarms = 16;
constexpr int kAlarmWordText = 5;
constexpr int kManualText = 7;
constexpr int kNotManualText = 8;
constexpr int kExternalAlarm = 12;  // shown as "E.AL" outside edition 1

const QString kNoAlarmBits = QStringLiteral("0000000000000000");
const QString kNoFigure = QStringLiteral("---");

enum Mode : uint8_t { NoMode = 0, ManualMode = 1, AutomaticMode = 2, TestMode = 3 };

bool bit(uint8_t byte, int n) {
    return ((byte >> n) & 1U) != 0;
}

// The six captions in the unit the status tells; none while no status read of this controller
// has told it.
void showTemperatureScale(frmMain& w) {
    const bool fahrenheit = DeviceStatus.PelmFahrenheit;
    for (int k = 0; k < 6; ++k) {
        const int degrees = fahrenheit ? 50 * k - 20 : 25 * k - 25;
        w.labtempscale(k)->setText(DeviceStatus.Read ? FormatNumber(degrees, QStringLiteral("#0"))
                                                     : QString());
    }
}

// The steps can be switched in manual mode only; the step-power panels follow ShowStepPower,
// on the steps the controller has (a panel it lacks shows nothing).
void showStatusChange(frmMain& w) {
    const bool manual = DeviceStatus.Manual;
    const bool power = CurrentInstrument.ShowStepPower;
    for (int j = 0; j < frmMain::kStepCount; ++j) {
        w.setStepSwitchable(j, w.panStep(j)->isEnabledTo(w.panStep(j)->parentWidget()) && manual);
        w.panStepPerc(j)->setVisible(power && j < CurrentInstrument.StepCount);
    }
    w.panStepPercFix(1)->setVisible(power);
    w.statusPanel(QStringLiteral("ManAut"))
        ->setText(GetText(manual ? kManualText : kNotManualText));
}

void decodeStatus(uint8_t status) {
    DeviceStatus.Read = true;
    DeviceStatus.Manual = bit(status, 0);
    // The Pelm has no automatic or test bit: a Pelm outside manual mode regulates by itself.
    DeviceStatus.Automatic = !DeviceStatus.Manual;
    DeviceStatus.Test = false;
    DeviceStatus.AlarmActive = bit(status, 1);
    DeviceStatus.PelmFahrenheit = bit(status, 2);
    DeviceStatus.AutosetState = 0;
    if (bit(status, 3)) {
        DeviceStatus.AutosetState = 1;
    }
    if (bit(status, 4)) {
        DeviceStatus.AutosetState = 2;
    }
    DeviceStatus.StepPowerMeasured = bit(status, 5);
    DeviceStatus.Busy = bit(status, 6);
    DeviceStatus.ThreePhase = bit(status, 7);
    CurrentInstrument.ShowStepPower =
        (DeviceStatus.StepPowerMeasured && !CustomSettings.HidePwr) || AdvancedLogin;
}

// The lowest alarm number whose bit is set in AlarmBits, or 0.
int firstAlarm() {
    const QString& bits = DeviceStatus.AlarmBits;
    for (int n = 1; n <= kAlarms; ++n) {
        const qsizetype at = kAlarms - n;
        if (at < bits.size() && bits.at(at) == QLatin1Char('1')) {
            return n;
        }
    }
    return 0;
}

void clearAlarm() {
    MostraErrore(0, QString());
}

// The status byte's picture: the flags decoded from it and what is drawn of them.
void showStatus(frmMain& w, bool changed) {
    showTemperatureScale(w);
    w.statusPanel(QStringLiteral("Autoset"))
        ->setText(DeviceStatus.Read ? GetText(kAutosetTexts.idOf(DeviceStatus.AutosetState))
                                    : kNoFigure);
    if (changed) {
        showStatusChange(w);
    }
}

// The alarm display from DeviceStatus (the icon and the status-bar text blink with Blink500ms).
// An alarm the status flags while the alarm word is unknown (its read refused, or another
// request's) is shown as an alarm, which one unknown: never as none.
void showAlarm() {
    const int alarm = firstAlarm();
    frmMain& w = MainWindow();
    if (alarm == 0 && DeviceStatus.AlarmActive && DeviceStatus.AlarmBits.isEmpty()) {
        MostraErrore(0, GetText(kAlarmWordText) + QLatin1Char(' ') + kNoFigure);
        w.ImageErr()->setVisible(TickFlags.Blink500ms);
        return;
    }
    if (alarm == 0) {
        // The status byte still flags an alarm, but the controller names none any more.
        clearAlarm();
    } else if (TickFlags.Blink500ms) {
        w.ImageErr()->setVisible(true);
        MostraErrore(static_cast<int16_t>(alarm), TestoAllarme(alarm));
    } else {
        w.ImageErr()->setVisible(false);
        w.statusPanel(QStringLiteral("Alarm"))->setText(QString());
    }
}

// A refused status read, or one whose answer proves another request's, leaves the status unknown
// as where the instrument began: the step buttons, the mode shown and whatever is judged from the
// mode wait for a read that answers, which counts as a change whatever its byte.
void statusUnknown() {
    // Already unknown (a read refused again, or none answered since the controller began): what
    // follows was drawn when it became so; only the change needs it.
    if (!DeviceStatus.Read) {
        return;
    }
    DeviceStatus.forgetStatus();
    PelmViewCache.StatusByte = -1;
    frmMain& w = MainWindow();
    showStatus(w, true);
    // The mode panel says no mode, whatever mode it last showed.
    MostraModo(true);
    clearAlarm();
}

}  // namespace

void LeggoDev_Ciclo() {
    if (!IsPelmFamily(CurrentDeviceType())) {
        return;
    }
    // What the pass takes is committed at its end: a value whose answer proves another
    // request's is unknown for this pass.
    LivePass pass(QStringLiteral("[LeggoDev_Ciclo]"));
    const double start = TimerSec();
    const bool all = CurrentInstrument.RefreshAll;
    // The steps go on the road of every family's pass: the program's end asked during one ends
    // the pass there, with nothing more sent, judged or cleared.
    const std::function<void()> steps[] = {
        LeggoDev_Status,
        MostraAllarme,
        LeggoDev_MisureBase,
        LeggoDev_Sovraccarichi,
        AggiornaFront,
        [start, all] {
            MainWindow()
                .statusPanel(QStringLiteral("Refresh"))
                ->setText(FormatNumber(TimerSec() - start, QStringLiteral("#0.00")));
            const QString minute = clock().now().toString(QStringLiteral("mm"));
            if (all || LoopTimes.LastMinute != minute) {
                LoopTimes.LastMinute = minute;
                PostPoll(nullptr, PendingRequests.StepTimes, true);
            }
        },
        // Each request is taken before its read: one raised during the read waits for the next
        // cycle.
        [all] {
            if (TakeRequest(PendingRequests.ReadSetpoint) || all) {
                LeggoDev_SetCosfi();
            }
        },
        [all] {
            if (TakeRequest(PendingRequests.ReadPeaks) || all) {
                LeggoDev_MisureMax();
            }
        },
    };
    if (!RunPassSteps(steps)) {
        // The program ends under the pass: nothing of it is judged, and what the first pass
        // reads in full is left asked.
        pass.abandon();
        return;
    }
    CurrentInstrument.RefreshAll = false;
    static_cast<void>(pass.commit());
}

void LeggoDev_Status() {
    if (!IsPelmFamily(CurrentDeviceType())) {
        return;
    }
    QueryOk = ModBusQuery(CurrentInstrument.Slot, kStatusFunction, 0, 0);
    if (!QueryOk) {
        statusUnknown();
    } else {
        frmMain& w = MainWindow();
        const uint8_t status = RxBuf[2];
        const bool changed = status != PelmViewCache.StatusByte;
        // A status byte of another request's answer leaves the flags as a refused read does;
        // the alarm word read after it is that read's own and stays.
        TookFromLastAnswer(QStringLiteral("the status byte"),
                           [powerBefore = CurrentInstrument.ShowStepPower] {
                               CurrentInstrument.ShowStepPower = powerBefore;
                               statusUnknown();
                           });
        decodeStatus(status);
        showStatus(w, changed);
        PelmViewCache.StatusByte = status;
    }
    MostraModo(false);
    eventPump().processEvents();
}

void MostraModo(bool force) {
    uint8_t mode = NoMode;
    if (DeviceStatus.Manual) {
        mode = ManualMode;
    } else if (DeviceStatus.Automatic) {
        mode = AutomaticMode;
    } else if (DeviceStatus.Test) {
        mode = TestMode;
    }
    if (!force && mode == LoopTimes.LastModeShown) {
        return;
    }
    LoopTimes.LastModeShown = mode;

    frmMain& w = MainWindow();
    // A step's register and its buttons follow the mode: where the mode shown goes to none (a
    // refused status read, a controller just begun), no step button stays offered by the mode of
    // a read before, in any family, until the next step display judges them.
    if (mode == NoMode) {
        for (int i = 0; i < frmMain::kStepCount; ++i) {
            w.setStepSwitchable(i, false);
        }
    }
    QAction* manualItem = w.menuItem(QStringLiteral("mnuModeMan"));
    QAction* automaticItem = w.menuItem(QStringLiteral("mnuModeAut"));
    QAction* manualButton = w.toolbarButton(QStringLiteral("Man"));
    QAction* automaticButton = w.toolbarButton(QStringLiteral("Aut"));
    // The items a mode offers (a Tarv's or Nesk's structured setup, in manual mode only) follow the
    // mode read, as it changes, not at the next slow tick.
    if (const uint8_t family = CurrentDeviceType(); family == 3 || family == 4) {
        AbilitaMenu();
        MostraMenuComandi();
    }
    manualItem->setChecked(mode == ManualMode);
    automaticItem->setChecked(mode == AutomaticMode);
    manualButton->setChecked(mode == ManualMode);
    automaticButton->setChecked(mode == AutomaticMode);

    const char* texts[] = {"---", "MAN", "AUT", "TEST"};
    w.statusPanel(QStringLiteral("ManAut"))->setText(QString::fromLatin1(texts[mode]));
    w.StatusBar1()->update();
    w.Toolbar1()->update();
}

void MostraAllarme() {
    if (!DeviceStatus.AlarmActive) {
        clearAlarm();
        // Only a status read tells that no alarm is flagged. Without one the alarm word, read
        // only when an alarm is flagged, is unknown, not "no alarm".
        if (DeviceStatus.Read) {
            DeviceStatus.AlarmWord = 0;
            DeviceStatus.AlarmBits = kNoAlarmBits;
        } else {
            DeviceStatus.forgetAlarms();
        }
        eventPump().processEvents();
        return;
    }
    LeggoDev_StatoAllarmi();
    showAlarm();
    eventPump().processEvents();
}

void LeggoDev_StatoAllarmi() {
    if (!IsPelmFamily(CurrentDeviceType())) {
        return;
    }
    LeggoDev_StatoAllarmi(CurrentInstrument.Slot);
}

void LeggoDev_StatoAllarmi(int16_t slot) {
    QueryOk = ModBusQuery(slot, kReadInput, kAlarmWordRegister, 2);
    // A refused read, or an alarm word of another request's answer, names no alarm: the alarms
    // of a read before are not the controller's alarms now.
    if (!QueryOk) {
        DeviceStatus.forgetAlarms();
        return;
    }
    TookFromLastAnswer(QStringLiteral("the alarm word"), [] {
        DeviceStatus.forgetAlarms();
        showAlarm();
    });
    const auto word = static_cast<uint16_t>(static_cast<uint32_t>(RxValore(3, 2)) & 0xFFFFU);
    DeviceStatus.AlarmWord = word;
    // Rebuilt from every word read, a cleared alarm word clears the bits as well.
    QString bits;
    for (int i = 0; i < kAlarms; ++i) {
        bits.prepend(((word >> i) & 1U) != 0 ? QLatin1Char('1') : QLatin1Char('0'));
    }
    DeviceStatus.AlarmBits = bits;
}

QString TestoAllarme(int alarm) {
    const QString word = GetText(kAlarmWordText);
    int number = alarm;
    if (CustomSettings.CustCod == 1) {
        if (alarm >= 10) {
            number = alarm - 1;
        }
    } else if (alarm == kExternalAlarm) {
        return word + QStringLiteral(" E.AL");
    }
    return word + QStringLiteral(" A") + FormatNumber(number, QStringLiteral("00")) +
           QStringLiteral(" - ") + GetText(kPelmAlarmTexts.idOf(alarm));
}

}  // namespace pelm
