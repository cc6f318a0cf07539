#include <QLocale>
#include <QString>

#include <array>
#include <cstdint>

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

// Round half to even, at most 100; a scale of 0 or less gives an empty bar.
void setBar(Panel3D* bar, double value, double scale, double fullAt) {
    if (!(scale > 0)) {
        bar->setFloodPercent(0);
        return;
    }
    const double percent = value * 100 / scale * 100 / fullAt;
    bar->setFloodPercent(std::min(RoundHalfEvenTo<int>(percent), 100));
}

const InstrumentRecord& slotRecord() {
    static const InstrumentRecord none;
    const InstrumentRecord* r = CurrentSlotRecord();
    return r != nullptr ? *r : none;
}

void showDeltaKvar(const FamilyData& d) {
    frmMain& w = MainWindow();
    w.labKvar()->setText(TestoMisura(d.DeltaKvar));
    const int32_t nominal = slotRecord().NominalPower;
    if (nominal < 1) {
        return;
    }
    if (d.DeltaKvar > 0) {
        setBar(w.barKvarPlu(), d.DeltaKvar, nominal, 100);
        w.barKvarMin()->setFloodPercent(0);
    } else {
        w.barKvarPlu()->setFloodPercent(0);
        setBar(w.barKvarMin(), -d.DeltaKvar, nominal, 100);
    }
}

void showCurrentBar(const FamilyData& d) {
    setBar(MainWindow().barCurr(), d.Current[phaseOf(GaugeSelection.Current)],
           slotRecord().CtPrimary, 125);
}

void showVoltageBar(float volts) {
    setBar(MainWindow().barVolt(), volts, slotRecord().VoltageFullScale, 125);
}

void showOverloadBar(float percent) {
    setBar(MainWindow().barOvrl(), percent, 100, 250);
}

// The voltage a bar follows when no wiring row names it.
float selectedVoltage(const FamilyData& d) {
    const size_t k = phaseOf(GaugeSelection.Voltage);
    return IsFendraEdition() ? d.VoltageLL[k] : d.VoltageLN[k];
}

void showSetpoint(FamilyData& d) {
    MostraFasi();
    // No set-point read of this controller yet: nothing stands for it.
    if (!d.SetpointRead) {
        frmMain& w = MainWindow();
        w.LabSetDpf()->setText(kNoValue);
        w.labSetIndCap()->setText(kNoValue);
        return;
    }
    MostraCosfiSet(d.SetpointCode);
    DisegnaAngoli(d.SetpointAngle, 1);
}

void oneVoltageLabels(const QString& volts, const QString& name) {
    frmMain& w = MainWindow();
    w.labVolt(0)->setText(volts + QStringLiteral(" V"));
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
    float volts = 0;
    float overload = 0;
    if (oneVoltage) {
        const WiringRow& row = kWiringRows[d.PhaseSetting];
        volts = row.lineToLine ? d.VoltageLL[at(row.phase)] : d.VoltageLN[at(row.phase)];
        overload = d.Overload[at(row.phase)];
        oneVoltageLabels(TestoMisura(volts), QLatin1String(row.name));
        w.labOvrl(0)->setText(TestoMisura(overload) + QStringLiteral(" %"));
        w.labCurr(0)->setText(TestoMisura(d.Current[0]) + QStringLiteral(" A"));
    } else {
        for (int i = 0; i < 3; ++i) {
            w.labVolt(i)->setText(TestoMisura(d.VoltageLL[at(i)]) + QStringLiteral(" V"));
            w.labCurr(i)->setText(TestoMisura(d.Current[at(i)]) + QStringLiteral(" A"));
            w.labOvrl(i)->setText(TestoMisura(d.Overload[at(i)]));
        }
        for (int i = 0; i < 3; ++i) {
            w.labVolt(i)->setToolTip(QLatin1String(kLineNames[at(i)]));
        }
        volts = selectedVoltage(d);
        overload = d.Overload[phaseOf(GaugeSelection.Overload)];
    }
    showVoltageBar(volts);
    showCurrentBar(d);
    showOverloadBar(overload);
    showDeltaKvar(d);
    MostraTemperatura(d.Temperature);
    if (d.SinglePhaseCurrent) {
        MostraCosfi(d.CosPhi[0], d.SinPhi[0]);
        DisegnaAngoli(d.Angle[0], 2);
    } else if (d.ThreePhaseCurrent) {
        const size_t k = phaseOf(GaugeSelection.Angle);
        MostraCosfi(d.CosPhi[k], d.SinPhi[k]);
        for (int k2 = 0; k2 < 3; ++k2) {
            DisegnaAngoli(d.Angle[at(k2)], static_cast<uint8_t>(2 + k2));
        }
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
    oneVoltageLabels(TestoMisura(d.VoltageLN[0]), name);
    w.labCurr(0)->setText(TestoMisura(d.Current[0]) + QStringLiteral(" A"));
    w.labOvrl(0)->setText(TestoMisura(d.Overload[0]));
    // A Nesk measures one voltage: the voltage bar follows it whatever label was clicked.
    showVoltageBar(d.VoltageLN[0]);
    showCurrentBar(d);
    showOverloadBar(d.Overload[phaseOf(GaugeSelection.Overload)]);
    showDeltaKvar(d);
    MostraTemperatura(d.Temperature);
    MostraCosfi(d.CosPhi[0], d.SinPhi[0]);
    DisegnaAngoli(d.Angle[0], 2);
    showSetpoint(d);
    MostraWeekPF(d.WeekPf);
}

}  // namespace pelm
