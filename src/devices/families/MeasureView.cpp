#include <QLocale>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

#include "base/NumberText.h"
#include "devices/families/FamilyDisplay.h"
#include "devices/families/FamilyLink.h"
#include "state/CurrentDevice.h"
#include "state/DeviceStatus.h"
#include "state/FamilyData.h"
#include "state/GaugeSelection.h"
#include "ui/main/AccessTables.h"
#include "ui/main/Label.h"
#include "ui/main/MeasureDisplay.h"
#include "ui/main/Panel3D.h"
#include "ui/main/PhaseDial.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

// The measured voltage of a one-voltage wiring code 0 to 5, its phase name and its overload.
struct WiringRow {
    bool lineToLine;
    int phase;
    const char* name;
};

constexpr std::array<WiringRow, 6> kWiringRows{{
    {true, 0, "L1-L2"},
    {true, 1, "L2-L3"},
    {true, 2, "L3-L1"},
    {false, 0, "L1-N"},
    {false, 1, "L2-N"},
    {false, 2, "L3-N"},
}};

const std::array<const char*, 3> kLineNames{"L1-L2", "L2-L3", "L3-L1"};

// What a label shows in place of a figure not read of this controller.
const QString kNoValue = QStringLiteral("---");

size_t at(int i) {
    return static_cast<size_t>(i);
}

// The selection of a gauge label, held within the three phases.
size_t phaseOf(uint8_t selection) {
    return selection <= 2 ? selection : 0;
}

// A measure of the record, or nothing when no read of this controller brought it.
using Figure = std::optional<float>;

Figure figure(const FamilyData& d, FamilyMeasure m, float value) {
    return MeasureRead(d, m) ? Figure(value) : std::nullopt;
}

QString figureText(Figure value, const QString& unit = QString()) {
    return value ? TestoMisura(*value) + unit : kNoValue;
}

// Round half to even, at most 100; a scale of 0 or less, or no figure, gives an empty bar.
// A bar on a scale no read brought stands for nothing.
void setBar(Panel3D* bar, Figure value, std::optional<double> scale, double fullAt) {
    if (!value || !scale || !(*scale > 0)) {
        bar->setFloodPercent(0);
        return;
    }
    const double percent = static_cast<double>(*value) * 100 / *scale * 100 / fullAt;
    bar->setFloodPercent(std::min(RoundHalfEvenTo<int>(percent), 100));
}

const InstrumentRecord& slotRecord() {
    static const InstrumentRecord none;
    const InstrumentRecord* r = CurrentSlotRecord();
    return r != nullptr ? *r : none;
}

void showDeltaKvar(const FamilyData& d) {
    frmMain& w = MainWindow();
    const Figure delta = figure(d, FamilyMeasure::DeltaKvar, d.DeltaKvar);
    w.labKvar()->setText(figureText(delta));
    // Nothing read: neither half-bar stands for a figure.
    if (!delta) {
        w.barKvarPlu()->setFloodPercent(0);
        w.barKvarMin()->setFloodPercent(0);
        return;
    }
    const std::optional<int32_t> nominal = slotRecord().NominalPower;
    if (!nominal || *nominal < 1) {
        return;
    }
    if (*delta > 0) {
        setBar(w.barKvarPlu(), delta, *nominal, 100);
        w.barKvarMin()->setFloodPercent(0);
    } else {
        w.barKvarPlu()->setFloodPercent(0);
        setBar(w.barKvarMin(), -*delta, *nominal, 100);
    }
}

void showCurrentBar(const FamilyData& d) {
    setBar(MainWindow().barCurr(),
           figure(d, FamilyMeasure::Current, d.Current[phaseOf(GaugeSelection.Current)]),
           slotRecord().CtPrimary, 125);
}

void showVoltageBar(Figure volts) {
    setBar(MainWindow().barVolt(), volts, slotRecord().VoltageFullScale, 125);
}

void showOverloadBar(Figure percent) {
    setBar(MainWindow().barOvrl(), percent, 100, 250);
}

// The voltage a bar follows when no wiring row names it.
Figure selectedVoltage(const FamilyData& d) {
    const size_t k = phaseOf(GaugeSelection.Voltage);
    return IsFendraEdition() ? figure(d, FamilyMeasure::VoltageLL, d.VoltageLL[k])
                             : figure(d, FamilyMeasure::VoltageLN, d.VoltageLN[k]);
}

void showTemperature(const FamilyData& d) {
    if (!MeasureRead(d, FamilyMeasure::Temperature)) {
        ShowTemperatureUnknown();
        return;
    }
    MostraTemperatura(d.Temperature);
}

// The power factor of phase k and the dial's marks of the phases (modes 2 to 4) from the cos phi
// and sin phi read; without both, no power factor and no angle.
void showPowerFactor(FamilyData& d, size_t k, int phases) {
    const bool read =
        MeasureRead(d, FamilyMeasure::CosPhi) && MeasureRead(d, FamilyMeasure::SinPhi);
    if (!read) {
        ShowPowerFactorUnknown();
        for (int p = 0; p < phases; ++p) {
            ShowAngleUnknown(static_cast<uint8_t>(2 + p));
        }
        return;
    }
    MostraCosfi(d.CosPhi[k], d.SinPhi[k]);
    for (int p = 0; p < phases; ++p) {
        DisegnaAngoli(d.Angle[at(p)], static_cast<uint8_t>(2 + p));
    }
}

void showSetpoint(FamilyData& d) {
    MostraFasi();
    // No set-point read of this controller yet: nothing stands for it.
    if (!d.SetpointRead) {
        ShowSetpointUnknown();
        ShowAngleUnknown(1);
        return;
    }
    MostraCosfiSet(d.SetpointCode);
    DisegnaAngoli(d.SetpointAngle, 1);
}

void oneVoltageLabels(const QString& volts, const QString& name) {
    frmMain& w = MainWindow();
    w.labVolt(0)->setText(volts);
    w.labVolt(0)->setToolTip(name);
    w.labVolt(1)->setText(name);
    w.labVolt(1)->setToolTip(QString());
    w.labVolt(2)->setText(QStringLiteral("--"));
    w.labVolt(2)->setToolTip(QString());
}

}  // namespace

QString TestoMisura(float value) {
    QString text = QString::number(static_cast<double>(value), 'g', 7);
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

void MostraMisure_Tarv() {
    if (!CurrentFamilyIs(kTarvFamily)) {
        return;
    }
    FamilyData& d = TarvData;
    frmMain& w = MainWindow();
    const bool oneVoltage = d.SingleVoltage && d.PhaseSetting < kWiringRows.size();
    Figure volts;
    Figure overload;
    if (oneVoltage) {
        const WiringRow& row = kWiringRows[d.PhaseSetting];
        const size_t k = at(row.phase);
        volts = row.lineToLine ? figure(d, FamilyMeasure::VoltageLL, d.VoltageLL[k])
                               : figure(d, FamilyMeasure::VoltageLN, d.VoltageLN[k]);
        overload = figure(d, FamilyMeasure::Overload, d.Overload[k]);
        oneVoltageLabels(figureText(volts, QStringLiteral(" V")), QLatin1String(row.name));
        w.labOvrl(0)->setText(figureText(overload, QStringLiteral(" %")));
        w.labCurr(0)->setText(
            figureText(figure(d, FamilyMeasure::Current, d.Current[0]), QStringLiteral(" A")));
    } else {
        for (int i = 0; i < 3; ++i) {
            w.labVolt(i)->setText(figureText(
                figure(d, FamilyMeasure::VoltageLL, d.VoltageLL[at(i)]), QStringLiteral(" V")));
            w.labCurr(i)->setText(figureText(figure(d, FamilyMeasure::Current, d.Current[at(i)]),
                                             QStringLiteral(" A")));
            w.labOvrl(i)->setText(
                figureText(figure(d, FamilyMeasure::Overload, d.Overload[at(i)])));
        }
        for (int i = 0; i < 3; ++i) {
            w.labVolt(i)->setToolTip(QLatin1String(kLineNames[at(i)]));
        }
        volts = selectedVoltage(d);
        overload = figure(d, FamilyMeasure::Overload, d.Overload[phaseOf(GaugeSelection.Overload)]);
    }
    showVoltageBar(volts);
    showCurrentBar(d);
    showOverloadBar(overload);
    showDeltaKvar(d);
    showTemperature(d);
    if (d.SinglePhaseCurrent) {
        showPowerFactor(d, 0, 1);
    } else if (d.ThreePhaseCurrent) {
        showPowerFactor(d, phaseOf(GaugeSelection.Angle), 3);
    } else if (!MeasureRead(d, FamilyMeasure::CosPhi)) {
        // Neither setting read yet: the dial points at nothing of the controller before.
        showPowerFactor(d, 0, 3);
    }
    showSetpoint(d);
}

void MostraMisure_Nesk() {
    if (!CurrentFamilyIs(kNeskFamily)) {
        return;
    }
    FamilyData& d = NeskData;
    frmMain& w = MainWindow();
    if (d.PhaseSetting < kWiringRows.size()) {
        w.labVolt(0)->setToolTip(QLatin1String(kWiringRows[d.PhaseSetting].name));
    }
    const QString name = w.labVolt(0)->toolTip();
    const Figure volts = figure(d, FamilyMeasure::VoltageLN, d.VoltageLN[0]);
    oneVoltageLabels(figureText(volts, QStringLiteral(" V")), name);
    w.labCurr(0)->setText(
        figureText(figure(d, FamilyMeasure::Current, d.Current[0]), QStringLiteral(" A")));
    w.labOvrl(0)->setText(figureText(figure(d, FamilyMeasure::Overload, d.Overload[0])));
    // A Nesk measures one voltage: the voltage bar follows it whatever label was clicked.
    showVoltageBar(volts);
    showCurrentBar(d);
    showOverloadBar(
        figure(d, FamilyMeasure::Overload, d.Overload[phaseOf(GaugeSelection.Overload)]));
    showDeltaKvar(d);
    showTemperature(d);
    showPowerFactor(d, 0, 1);
    showSetpoint(d);
    if (MeasureRead(d, FamilyMeasure::WeekPf)) {
        MostraWeekPF(d.WeekPf);
    } else {
        ShowWeekPfUnknown();
    }
}

}  // namespace pelm
