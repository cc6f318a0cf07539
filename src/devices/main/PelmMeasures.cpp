#include "devices/main/PelmMeasures.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <functional>

#include "base/EventPump.h"
#include "base/NumberText.h"
#include "base/Prompts.h"
#include "base/Temperature.h"
#include "base/Twips.h"
#include "base/WindowRequests.h"
#include "devices/main/PelmCommands.h"
#include "link/LivePass.h"
#include "link/ModBusQuery.h"
#include "link/ReplyDecoders.h"
#include "state/CommandLineOptions.h"
#include "state/CurrentDevice.h"
#include "state/CurrentInstrument.h"
#include "state/DeviceStatus.h"
#include "state/MeasureTables.h"
#include "state/PelmViewCache.h"
#include "state/PendingRequests.h"
#include "state/QueryOk.h"
#include "ui/main/ImageList.h"
#include "ui/main/Label.h"
#include "ui/main/MeasureDisplay.h"
#include "ui/main/Panel3D.h"
#include "ui/main/PhaseDial.h"
#include "ui/main/Picture.h"
#include "ui/main/SetpointBar.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

constexpr int kReadInput = 4;
constexpr int kMeasureBlockEntry = 4;  // of the Pelm measure table
constexpr int32_t kVoltagesRegister = 0x22;
constexpr int32_t kOverloadsRegister = 0x28;
constexpr int32_t kPeaksRegister = 0x18;
constexpr double kQuarterDegreesPerRadian = 229.2;
constexpr double kOverloadFullScale = 250;    // % at the top of the overload bar
constexpr double kTemperatureSpanTw = 2820;   // laid-out height of barTempPlu
constexpr double kPeakLabelBelowMarker = 80;  // twips
constexpr int32_t kNotDrawn = -1;

const QString kOverloadPattern = QStringLiteral("000\\ \\%");
const QString kPowerFactorPattern = QStringLiteral("0\\.00");
const QString kNoValue = QStringLiteral("---");

using PhaseLabel = Label* (frmMain::*)(int) const;

// The controller sends these as 32-bit values; the window keeps them in 16 bits.
int16_t asInt16(double value) {
    return RoundHalfEvenTo<int16_t>(value);
}

int32_t asInt32(double value) {
    return RoundHalfEvenTo<int32_t>(value);
}

int fillPercent(double percent) {
    return std::clamp(RoundHalfEvenTo<int>(percent), 0, 100);
}

// Picture pair of a step: 1/2 a capacitor step, 7/8, 3/4 or 5/6 for the special uses 1, 2
// and 3 of the last two outputs; the first of a pair shows the step switched in.
int picturePair(int use) {
    switch (use) {
        case 1:
            return 7;
        case 2:
            return 3;
        case 3:
            return 5;
        default:
            return 1;
    }
}

bool bitOf(int16_t word, int i) {
    return ((static_cast<uint16_t>(word) >> i) & 1U) != 0;
}

void showWeekPf(int16_t week, bool all) {
    if (!all && week == PelmViewCache.WeekPf) {
        return;
    }
    MostraWeekPF(week);
    PelmViewCache.WeekPf = week;
}

void showFirstOverload(int32_t overload, bool all) {
    frmMain& w = MainWindow();
    if (DeviceStatus.AutosetState != 1 && !CommandLineOptions.DebugMode) {
        w.barOvrl()->setFloodPercent(0);
        w.labOvrl(0)->setText(kNoValue);
        // Drawn again when the overload is shown again, changed or not.
        PelmViewCache.Overloads[0] = kNotDrawn;
        return;
    }
    if (!all && overload == PelmViewCache.Overloads[0]) {
        return;
    }
    w.labOvrl(0)->setText(FormatNumber(overload, kOverloadPattern));
    w.barOvrl()->setFloodPercent(
        std::min(RoundHalfEvenTo<int>(overload * 100.0 / kOverloadFullScale), 100));
    PelmViewCache.Overloads[0] = overload;
}

void showTemperature(int16_t celsius, bool all) {
    // The unit comes with the controller's status: until a status read of it answers, no figure
    // is told in a unit no read brought.
    if (!DeviceStatus.Read) {
        ShowTemperatureUnknown();
        PelmViewCache.Temperature = -1;
        return;
    }
    const bool fahrenheit = DeviceStatus.PelmFahrenheit;
    if (!all && celsius == PelmViewCache.Temperature &&
        fahrenheit == PelmViewCache.TemperatureInFahrenheit) {
        return;
    }
    frmMain& w = MainWindow();
    if (fahrenheit) {
        w.barTempPlu()->setFloodPercent(fillPercent((celsius + 25) * 100.0 / 139));
        w.labTemp()->setText(
            FormatNumber(CelsiusToFahrenheit(celsius), QStringLiteral("000\\°\\F")));
    } else {
        w.barTempPlu()->setFloodPercent(fillPercent((celsius + 25) * 100.0 / 125));
        w.labTemp()->setText(FormatNumber(celsius, QStringLiteral("000\\°\\C")));
    }
    PelmViewCache.Temperature = celsius;
    PelmViewCache.TemperatureInFahrenheit = fahrenheit;
}

void drawSteps(int16_t states, bool all) {
    frmMain& w = MainWindow();
    const InstrumentRecord* slot = CurrentSlotRecord();
    const int steps = std::min<int>(CurrentInstrument.StepCount, frmMain::kStepCount);
    for (int i = 0; i < steps; ++i) {
        const bool on = bitOf(states, i);
        if (!all && on == bitOf(PelmViewCache.StepBitmap, i)) {
            continue;
        }
        int pair = 1;
        if (i == steps - 2) {
            pair = picturePair(slot->PenultimateStepUse);
        } else if (i == steps - 1) {
            pair = picturePair(slot->LastStepUse);
        }
        w.picStep(i)->setPicture(w.ImageList2()->image(on ? pair : pair + 1));
    }
    PelmViewCache.StepBitmap = states;
}

void showSteps(int16_t states, bool all) {
    if (!all && states == PelmViewCache.StepBitmap) {
        return;
    }
    drawSteps(states, all);
    PostPoll(nullptr, PendingRequests.StepCounters, true);
}

void showAngle(int16_t quarterDegrees, bool all) {
    if (!all && quarterDegrees == PelmViewCache.Angle) {
        return;
    }
    MainWindow().labSfas(0)->setText(AngleText(quarterDegrees / 4));
    const double r = -quarterDegrees / kQuarterDegreesPerRadian;
    PlacePhaseMark(0, std::cos(r), std::sin(r));
    PelmViewCache.Angle = quarterDegrees;
}

// The two values of a pair unknown: no value shown, and the next read draws them.
void pairUnknown(std::array<int32_t, 4>& cache, PhaseLabel label) {
    frmMain& w = MainWindow();
    for (int i = 1; i <= 2; ++i) {
        (w.*label)(i)->setText(kNoValue);
        cache[static_cast<size_t>(i)] = kNotDrawn;
    }
}

// Two values (L2-L3, L3-L1) of three-phase controllers into elements 1 and 2 of a gauge's
// labels; single-phase controllers show "---" there, disabled, and send no request.
void showPhasePair(int32_t reg, std::array<int32_t, 4>& cache, PhaseLabel label,
                   const std::function<QString(int32_t)>& text) {
    frmMain& w = MainWindow();
    if (!DeviceStatus.ThreePhase) {
        for (int i = 1; i <= 2; ++i) {
            (w.*label)(i)->setText(kNoValue);
            (w.*label)(i)->setEnabled(false);
            cache[static_cast<size_t>(i)] = kNotDrawn;
        }
        return;
    }
    QueryOk = ModBusQuery(CurrentInstrument.Slot, kReadInput, reg, 4);
    if (QueryOk) {
        TookFromLastAnswer(u"register", reg, [&cache, label] { pairUnknown(cache, label); });
    }
    const bool all = CurrentInstrument.RefreshAll;
    for (int i = 1; i <= 2 && QueryOk; ++i) {
        const int32_t value = asInt32(RxValore(4 * i - 1, 2));
        int32_t& drawn = cache[static_cast<size_t>(i)];
        if (all || value != drawn) {
            (w.*label)(i)->setText(text(value));
            drawn = value;
        }
    }
    (w.*label)(1)->setEnabled(true);
    (w.*label)(2)->setEnabled(true);
}

// A peak marker beside its bar at the height of the ratio (0 at the bar's bottom, 1 at the
// height span above it), and the peak's label inside the bar just below the marker.
void placePeak(Picture* marker, Label* value, Panel3D* bar, double ratio, double span) {
    const QRectF b = twipRect(bar);
    setTopTw(marker, b.top() + b.height() - ratio * span - heightTw(marker) / 2);
    setTopTw(value, topTw(marker) - b.top() + kPeakLabelBelowMarker);
}

// The measure block's values unknown: each shows no value, and the next read draws it whatever
// it is. The step pictures keep what they showed before (a step has no unknown picture).
void blockUnknown(int16_t stepsBefore) {
    frmMain& w = MainWindow();
    ShowWeekPfUnknown();
    PelmViewCache.WeekPf = -1;
    w.barOvrl()->setFloodPercent(0);
    w.labOvrl(0)->setText(kNoValue);
    PelmViewCache.Overloads[0] = kNotDrawn;
    ShowTemperatureUnknown();
    PelmViewCache.Temperature = -1;
    w.labSfas(0)->setText(kNoValue);
    PelmViewCache.Angle = -1000;
    drawSteps(stepsBefore, true);
}

}  // namespace

void LeggoDev_MisureBase() {
    if (!IsPelmFamily(CurrentDeviceType())) {
        return;
    }
    const bool all = CurrentInstrument.RefreshAll;
    const int32_t block = MeasureEntry(CurrentDeviceType(), kMeasureBlockEntry).Register;
    // Without its measure table the block's place is unknown; nothing is asked then.
    QueryOk = block >= 1 && ModBusQuery(CurrentInstrument.Slot, kReadInput, block, 10);
    if (QueryOk) {
        const int16_t stepsBefore = PelmViewCache.StepBitmap;
        TookFromLastAnswer(QStringLiteral("the measure block"),
                           [stepsBefore] { blockUnknown(stepsBefore); });
        const int16_t week = asInt16(RxValore(3, 2));
        const int32_t overload = asInt32(RxValoreSegnato(7, 2));
        const int16_t temperature = asInt16(RxValoreSegnato(11, 2));
        const auto states = static_cast<int16_t>(static_cast<uint32_t>(RxValore(15, 2)) & 0xFFFFU);
        const int16_t angle = asInt16(RxValoreSegnato(19, 2));
        showWeekPf(week, all);
        showFirstOverload(overload, all);
        showTemperature(temperature, all);
        showSteps(states, all);
        showAngle(angle, all);
    }
    const InstrumentRecord* slot = CurrentSlotRecord();
    // Volts or kilovolts by the full scale: while it is unknown, no voltage is shown in either.
    const std::optional<int32_t> fullScale =
        slot != nullptr ? slot->VoltageFullScale : std::nullopt;
    showPhasePair(kVoltagesRegister, PelmViewCache.Measures, &frmMain::labVolt,
                  [fullScale](int32_t volts) {
                      if (!fullScale) {
                          return QString(kNoValue);
                      }
                      return *fullScale >= 2000
                                 ? FormatNumber(volts / 10.0, QStringLiteral("#0\\.00\\ \\k\\V"))
                                 : FormatNumber(volts, QStringLiteral("#0\\ \\V"));
                  });
    eventPump().processEvents();
}

void LeggoDev_Sovraccarichi() {
    if (!IsPelmFamily(CurrentDeviceType())) {
        return;
    }
    showPhasePair(kOverloadsRegister, PelmViewCache.Overloads, &frmMain::labOvrl,
                  [](int32_t percent) { return FormatNumber(percent, kOverloadPattern); });
    eventPump().processEvents();
}

void LeggoDev_SetCosfi() {
    if (!IsPelmFamily(CurrentDeviceType())) {
        return;
    }
    QueryOk = ModBusQuery(CurrentInstrument.Slot, kReadInput, PelmRegister::Setpoint, 1);
    if (!QueryOk) {
        return;
    }
    const int16_t code = RxInt16(3);
    // A set-point of another request's answer is no base for a step: unknown, as before any read.
    TookFromLastAnswer(QStringLiteral("the set-point"), [] {
        PelmSetpoint = kPelmSetpointUnknown;
        ShowSetpointUnknown();
        ShowPelmSetpointOnBar();
    });
    PelmSetpoint = code;
    if (CurrentInstrument.RefreshAll) {
        PelmViewCache.SetpointRangeReported = false;
    }
    if (code < kPelmSetpointMin || code > kPelmSetpointMax) {
        if (!PelmViewCache.SetpointRangeReported) {
            PelmViewCache.SetpointRangeReported = true;
            prompts().message(QStringLiteral("Setcosf out of range"),
                              QCoreApplication::applicationName(), PromptIcon::None);
        }
        return;
    }
    frmMain& w = MainWindow();
    // Every read moves the bar, not only the first after going on line: a first read refused
    // would leave it where nothing of this controller put it. Only the operator's own moves of
    // the bar write a set-point.
    ShowPelmSetpointOnBar();
    QString indCap = QStringLiteral("---");
    int16_t shown = code;
    double angle = 0;
    if (code > 100) {
        indCap = QStringLiteral("CAP");
        shown = static_cast<int16_t>(200 - code);
        angle = -std::acos(shown / 100.0);
    } else if (code < 100) {
        indCap = QStringLiteral("IND");
        angle = std::acos(code / 100.0);
    }
    const QString text = FormatNumber(shown, kPowerFactorPattern);
    w.LabSetDpf()->setText(text);
    w.labSetIndCap()->setText(indCap);
    MostraCifre(3, text);
    w.labSetInd()->setVisible(indCap == QLatin1String("IND"));
    w.labSetCap()->setVisible(indCap == QLatin1String("CAP"));

    const auto quarterDegrees = static_cast<double>(RoundHalfEven(angle * 229.29));
    const double r = -quarterDegrees / kQuarterDegreesPerRadian;
    PlaceSetPointMark(std::cos(r), std::sin(r));
}

void LeggoDev_MisureMax() {
    if (!IsPelmFamily(CurrentDeviceType())) {
        return;
    }
    QueryOk = ModBusQuery(CurrentInstrument.Slot, kReadInput, kPeaksRegister, 8);
    const InstrumentRecord* slot = CurrentSlotRecord();
    if (!QueryOk || slot == nullptr) {
        return;
    }
    frmMain& w = MainWindow();
    TookFromLastAnswer(QStringLiteral("the peaks"), [] {
        frmMain& shown = MainWindow();
        for (Label* label :
             {shown.labMaxVolt(), shown.labMaxCurr(), shown.labMaxOvrl(), shown.labMaxTemp()}) {
            label->setText(kNoValue);
        }
    });
    const double volts = RxValore(3, 2);
    const double current = RxValore(7, 2);  // 0.01 A
    const double overload = RxValore(11, 2);
    int16_t temperature = asInt16(RxValoreFormato(15, 2));  // degrees Celsius

    // A peak is placed on a scale the controller gave, and told in the unit its connection type
    // names; while either is unknown, the peak's place or its figure is not guessed.
    const std::optional<int32_t> fullScale = slot->VoltageFullScale;
    if (fullScale && *fullScale >= 1) {
        placePeak(w.picMaxVolt(), w.labMaxVolt(), w.barVolt(), std::min(volts / *fullScale, 1.0),
                  heightTw(w.barVolt()));
    }
    if (!slot->ConnectionType) {
        w.labMaxVolt()->setText(kNoValue);
    } else {
        w.labMaxVolt()->setText(*slot->ConnectionType == 4
                                    ? FormatNumber(volts / 1000, QStringLiteral("0.0"))
                                    : FormatNumber(volts, QStringLiteral("000")));
    }

    // The top of the current bar is 120 % of the CT primary current.
    const std::optional<int32_t> ctPrimary = slot->CtPrimary;
    if (ctPrimary && *ctPrimary >= 1) {
        const double topCurrent = *ctPrimary * 120.0;
        placePeak(w.picMaxCurr(), w.labMaxCurr(), w.barCurr(), std::min(current / topCurrent, 1.0),
                  heightTw(w.barCurr()));
    }
    w.labMaxCurr()->setText(FormatNumber(current / 100, QStringLiteral("#0")));

    placePeak(w.picMaxOvrl(), w.labMaxOvrl(), w.barOvrl(),
              std::min(overload, kOverloadFullScale) / kOverloadFullScale, heightTw(w.barOvrl()));
    w.labMaxOvrl()->setText(FormatNumber(overload, QStringLiteral("000")));

    // The peak comes in Celsius and is told in the unit of the controller's status: until a status
    // read of it answers, no figure is told in a unit no read brought (as the temperature itself).
    if (!DeviceStatus.Read) {
        w.labMaxTemp()->setText(kNoValue);
        return;
    }
    const double k = std::min(temperature + 25, 125);
    double ratio = k / 125;
    if (DeviceStatus.PelmFahrenheit) {
        ratio = k / 139;
        temperature = CelsiusToFahrenheit(temperature);
    }
    placePeak(w.picMaxTemp(), w.labMaxTemp(), w.barTempPlu(), ratio, kTemperatureSpanTw);
    w.labMaxTemp()->setText(FormatNumber(temperature, QStringLiteral("000")));
}

}  // namespace pelm
