#include <QPixmap>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "base/NumberText.h"
#include "devices/families/FamilyDisplay.h"
#include "devices/families/FamilyLink.h"
#include "devices/families/FamilyTurns.h"
#include "state/AccessFlags.h"
#include "state/CurrentDevice.h"
#include "state/CurrentInstrument.h"
#include "state/DeviceStatus.h"
#include "state/GaugeSelection.h"
#include "state/TickFlags.h"
#include "texts/Texts.h"
#include "ui/main/AccessTables.h"
#include "ui/main/ImageList.h"
#include "ui/main/Label.h"
#include "ui/main/MeasureDisplay.h"
#include "ui/main/Panel3D.h"
#include "ui/main/Picture.h"
#include "ui/main/StatusLine.h"
#include "ui/main/StepRowText.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

constexpr int kAlarms = 32;
constexpr int kStepPanels = frmMain::kStepCount;
constexpr int kAlarmHeadText = 5;
constexpr int kPictureOn = 1;
constexpr int kPictureOff = 2;
constexpr int kPictureChanging = 7;
constexpr uint8_t kStepNotAvailable = 2;
const QString kNoFigure = QStringLiteral("---");

// Description text of an A alarm, 0 for the UA alarms 20 to 27.
int descriptionText(uint8_t family, int alarm) {
    const bool tarv = family == kTarvFamily;
    const TextIdTable& early = tarv ? kTarvAlarmTexts : kNeskAlarmTexts;
    const TextIdTable& late = tarv ? kTarvLateAlarmTexts : kNeskLateAlarmTexts;
    return early.holds(alarm) ? early.idOf(alarm) : late.idOf(alarm);
}

void showAlarms(uint8_t family, uint8_t& cursor) {
    if (cursor == 0 || cursor > kAlarms) {
        cursor = 1;
    }
    frmMain& w = MainWindow();
    if (!DeviceStatus.AlarmActive) {
        MostraErrore(QString());
        // Only a status read tells that no alarm is flagged; without one the alarm words stay as
        // their own read left them.
        if (DeviceStatus.Read) {
            DeviceStatus.AlarmWord = 0;
            DeviceStatus.AlarmBits = QString(kAlarms, QLatin1Char('0'));
        }
        return;
    }
    const FamilyData& d = FamilyRecord(family);
    if (std::none_of(d.Alarms.begin(), d.Alarms.end(), [](bool on) { return on; })) {
        // The status byte flags an alarm the alarm words cannot name (their read refused, or
        // another request's): an alarm is shown, which one unknown, never none.
        if (DeviceStatus.AlarmBits.isEmpty()) {
            MostraErrore(GetText(kAlarmHeadText) + QLatin1Char(' ') + kNoFigure);
            w.ImageErr()->setVisible(TickFlags.Blink500ms);
            return;
        }
        // Read, the alarm words name none: nothing of an alarm shown before stands for it.
        MostraErrore(QString());
        return;
    }
    w.ImageErr()->setVisible(TickFlags.Blink500ms);
    if (!TickFlags.Tick5s) {
        w.statusPanel(QStringLiteral("Alarm"))->setText(QString());
        return;
    }
    for (int n = cursor; n <= kAlarms; ++n) {
        if (d.Alarms[static_cast<size_t>(n)]) {
            MostraErrore(static_cast<int16_t>(n), TestoAllarmeFamiglia(family, n));
            cursor = static_cast<uint8_t>(n + 1);
            return;
        }
    }
    cursor = 1;
}

// A state no read of this controller brought shows neither on nor off.
void showPicture(frmMain& w, int i, std::optional<uint8_t> state) {
    if (!state) {
        w.picStep(i)->setPicture(QPixmap());
        return;
    }
    switch (*state) {
        case 0:
            w.picStep(i)->setPicture(w.ImageList2()->image(kPictureOff));
            break;
        case 1:
            w.picStep(i)->setPicture(w.ImageList2()->image(kPictureOn));
            break;
        case 2:
            w.picStep(i)->setPicture(QPixmap());
            break;
        case 3:
            w.picStep(i)->setPicture(w.ImageList2()->image(kPictureChanging));
            break;
        default:
            break;
    }
}

// Manual mode: a step off or on is switched from here, where the insertion order lets it.
void enableInManual(int i, uint8_t state, bool orderLets) {
    const auto step = static_cast<int16_t>(i);
    if (state == 0 || state == 1) {
        AbilitaStep(step, 2, true);
        AbilitaStep(step, 1, orderLets);
        // The operator switched it: the switching measures are taken from now on.
        if (StepInMarks[static_cast<size_t>(i)]) {
            StepInMarks[static_cast<size_t>(i)] = false;
            StepSwitchMarks[static_cast<size_t>(i)] = true;
        }
    } else if (state == 2) {
        AbilitaStep(step, 3, false);
    } else {
        // Changing, or a code the program does not know: nothing to switch from.
        AbilitaStep(step, 1, false);
    }
}

// The one rule of the step buttons: a step is switched from here only from a state read of this
// controller, in the mode that lets it, and where the insertion order lets it.
void enableByMode(int i, std::optional<uint8_t> state, bool orderLets) {
    const auto step = static_cast<int16_t>(i);
    if (!state) {
        AbilitaStep(step, 1, false);
        return;
    }
    if (DeviceStatus.Manual) {
        enableInManual(i, *state, orderLets);
    } else if (DeviceStatus.Automatic) {
        AbilitaStep(step, 1, false);
    } else if (DeviceStatus.Test) {
        const bool login = IsFendraEdition() ? AdvancedLogin : UserLogin;
        AbilitaStep(step, 2, login);
        AbilitaStep(step, 1, login && orderLets);
    } else {
        // No mode read of this controller yet: its steps are not switched from here.
        AbilitaStep(step, 1, false);
    }
}

// A Tarv reports the steps it does not have as not available: they show no figures, where the
// device's zeros would read as a step that never switched.
bool stepNotThere(uint8_t family, const StepRecord& s) {
    return family == kTarvFamily && ReadState(s) == kStepNotAvailable;
}

void showStep(frmMain& w, uint8_t family, const StepRecord& s, int i, bool orderLets) {
    const std::optional<uint8_t> state = ReadState(s);
    showPicture(w, i, state);
    enableByMode(i, state, orderLets);
    w.panStepPerc(i)->setCaption(QStringLiteral("%"));
    if (stepNotThere(family, s)) {
        for (Label* value : {w.labStepKvar(i), w.labStepCount(i), w.labStepTime(i)}) {
            value->setText(kNoFigure);
        }
        return;
    }
    // A figure no read of this controller brought is unknown, as on a Pelm's rows.
    w.labStepKvar(i)->setText(s.PowerRead ? FormatNumber(s.Power / 100.0, QStringLiteral("0.00"))
                                          : kStepFigureUnknown);
    w.labStepCount(i)->setText(s.CountRead ? QString::number(s.Count) : kStepFigureUnknown);
    w.labStepTime(i)->setText(s.TimeRead ? s.TimeText : kStepFigureUnknown);
}

using OrderLets = std::array<bool, kStepPanels>;

// Which steps the insertion order lets be switched. In sequential insertion only the last step on
// and the one after it (the first when none is on), judged from states read: while a state of the
// steps is unknown, the last one on is too, and none is let. A Tarv's order is read (after a pick,
// only at the slow tick): while it is unknown it lets no step, as a free order taken on a guess
// would let a step in out of a sequence the controller keeps. A Nesk has no order to read.
OrderLets insertionOrderLets(uint8_t family, const FamilyData& d, int steps) {
    OrderLets lets{};
    if (family == kTarvFamily && !d.SequentialInsertRead) {
        return lets;
    }
    if (!d.SequentialInsert) {
        lets.fill(true);
        return lets;
    }
    int last = -1;
    for (int i = 0; i < steps; ++i) {
        const std::optional<uint8_t> state = ReadState(d.Steps[static_cast<size_t>(i)]);
        if (!state) {
            return OrderLets{};
        }
        if (*state == 1) {
            last = i;
        }
    }
    if (last < 0) {
        lets[0] = true;
        return lets;
    }
    lets[static_cast<size_t>(last)] = true;
    const int next = last + 1;
    if (next < steps && ReadState(d.Steps[static_cast<size_t>(next)]) != kStepNotAvailable) {
        lets[static_cast<size_t>(next)] = true;
    }
    return lets;
}

void showSteps(uint8_t family, int steps) {
    const FamilyData& d = FamilyRecord(family);
    frmMain& w = MainWindow();
    const OrderLets lets = insertionOrderLets(family, d, steps);
    for (int i = 0; i < steps; ++i) {
        showStep(w, family, d.Steps[static_cast<size_t>(i)], i, lets[static_cast<size_t>(i)]);
    }
}

}  // namespace

QString TestoAllarmeFamiglia(uint8_t family, int alarm) {
    const bool ua = alarm >= 20 && alarm <= 27;
    const int label = ua ? alarm - 19 : (alarm >= 28 ? alarm - 8 : alarm);
    QString text = GetText(kAlarmHeadText) + (ua ? QStringLiteral(" UA") : QStringLiteral(" A")) +
                   FormatNumber(label, QStringLiteral("00"));
    if (const int description = descriptionText(family, alarm)) {
        text += QStringLiteral(" - ") + GetText(description);
    }
    return text;
}

void MostraAllarme_Tarv() {
    if (CurrentFamilyIs(kTarvFamily)) {
        showAlarms(kTarvFamily, TarvAlarmCursor);
    }
}

void MostraAllarme_Nesk() {
    if (CurrentFamilyIs(kNeskFamily)) {
        showAlarms(kNeskFamily, NeskAlarmCursor);
    }
}

void MostraStep_Tarv() {
    if (CurrentFamilyIs(kTarvFamily)) {
        showSteps(kTarvFamily, kStepPanels);
    }
}

void MostraStep_Nesk() {
    if (!CurrentFamilyIs(kNeskFamily)) {
        return;
    }
    const InstrumentRecord* r = CurrentSlotRecord();
    const int inUse = std::min(r != nullptr ? static_cast<int>(r->StepsInUse) : 0, kStepPanels);
    const int panels = std::min(static_cast<int>(CurrentInstrument.StepCount), kStepPanels - 1);
    frmMain& w = MainWindow();
    for (int i = inUse; i <= panels; ++i) {
        w.picStep(i)->setPicture(QPixmap());
        AbilitaStep(static_cast<int16_t>(i), 3, false);
    }
    showSteps(kNeskFamily, inUse);
}

}  // namespace pelm
