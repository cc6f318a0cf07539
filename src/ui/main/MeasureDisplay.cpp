/*
 * Writes figures of the current controller into the main window. Each value goes into its text
 * label and, through MostraCifre and CodiceSegmenti, onto a group of three seven-segment digits
 * starting at index 0, 3 or 6. The Show...Unknown functions put no-value marks in the same places.
 * Temperature, phase marks and expansion rows read DeviceStatus, the family data and the current
 * device type. MostraRefresh alone keeps state: the time of the last cycle in LoopTimes.
 */
#include "ui/main/MeasureDisplay.h"

#include <QPushButton>

#include <array>

#include "base/Clock.h"
#include "base/EventPump.h"
#include "base/NumberText.h"
#include "base/Pause.h"
#include "state/CurrentDevice.h"
#include "state/DeviceStatus.h"
#include "state/FamilyData.h"
#include "state/LoopTimes.h"
#include "ui/main/Label.h"
#include "ui/main/LineShape.h"
#include "ui/main/Panel3D.h"
#include "ui/main/Picture.h"
#include "ui/main/SSDisp.h"
#include "ui/main/Shape.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

constexpr std::array<int16_t, 10> kDigitCodes{192, 249, 164, 176, 153, 146, 130, 248, 128, 144};
constexpr int16_t kPointLit = 0x7F;
constexpr int kExpansionRows = 4;
const QString kPowerFactorPattern = QStringLiteral("0\\.00");
const QString kNoValue = QStringLiteral("---");
constexpr int16_t kDashCode = 191;  // only the middle bar lit

// Shows the indicator that the text names and hides the other.
void showIndCap(Label* ind, Label* cap, const QString& text) {
    // An empty text hides both.
    ind->setVisible(text == QLatin1String("IND"));
    cap->setVisible(text == QLatin1String("CAP"));
}

void showExpansionRow(frmMain& w, int row, bool visible) {
    w.lblExp(row)->setVisible(visible);
    w.lblLabel1(row)->setVisible(visible);
    w.Image1(row)->setVisible(visible);
}

}  // namespace

int16_t CodiceSegmenti(const QString& character) {
    if (character.size() != 1) {
        return 0;
    }
    // Only "0" to "9" fall in 0 to 9 and index the table; any other character gives 0.
    const int digit = character.at(0).unicode() - u'0';
    if (digit < 0 || digit > 9) {
        return 0;
    }
    return kDigitCodes[static_cast<size_t>(digit)];
}

void MostraCifre(int rightmost, const QString& text) {
    frmMain& w = MainWindow();
    // Masking with kPointLit clears bit 7, which lights the point on the leftmost digit.
    // Characters 0, 2 and 3 are shown and character 1, the separator, is skipped: "0.957" shows
    // 0., 9 and 5.
    w.ssdCosf(rightmost + 2)
        ->setCaption(static_cast<int16_t>(CodiceSegmenti(text.mid(0, 1)) & kPointLit));
    w.ssdCosf(rightmost + 1)->setCaption(CodiceSegmenti(text.mid(2, 1)));
    w.ssdCosf(rightmost)->setCaption(CodiceSegmenti(text.mid(3, 1)));
}

void MostraCosfi(float& powerFactor, float sinPhi) {
    if (powerFactor < 0) {
        powerFactor = -powerFactor;
    }
    frmMain& w = MainWindow();
    const QString text = FormatNumber(powerFactor, QStringLiteral("0.000"));
    w.labCosf()->setText(text);
    MostraCifre(0, text);
    // A sinPhi of exactly 0 counts as capacitive.
    const QString indCap = sinPhi > 0 ? QStringLiteral("IND") : QStringLiteral("CAP");
    w.labIndCap()->setText(indCap);
    showIndCap(w.labDpfInd(), w.labDpfCap(), indCap);
}

void MostraCosfiSet(float code) {
    frmMain& w = MainWindow();
    // Code 130 is above 100, so it is capacitive and 200 - 130 = 70 is formatted; code 100 is
    // still inductive.
    const bool inductive = code <= 100;
    const QString text = FormatNumber(inductive ? code : 200 - code, kPowerFactorPattern);
    const QString indCap = inductive ? QStringLiteral("IND") : QStringLiteral("CAP");
    w.LabSetDpf()->setText(text);
    w.labSetIndCap()->setText(indCap);
    MostraCifre(3, text);
    showIndCap(w.labSetInd(), w.labSetCap(), indCap);
}

void MostraWeekPF(float value) {
    const QString text = FormatNumber(value, kPowerFactorPattern);
    MainWindow().labWeek()->setText(text);
    MostraCifre(6, text);
}

void MostraCifreIgnote(int rightmost) {
    frmMain& w = MainWindow();
    // Covers the same three indices that MostraCifre writes for this group.
    for (int k = rightmost; k < rightmost + 3; ++k) {
        w.ssdCosf(k)->setCaption(kDashCode);
    }
}

void ShowPowerFactorUnknown() {
    frmMain& w = MainWindow();
    w.labCosf()->setText(kNoValue);
    w.labIndCap()->setText(kNoValue);
    MostraCifreIgnote(0);
    showIndCap(w.labDpfInd(), w.labDpfCap(), QString());
}

void ShowSetpointUnknown() {
    frmMain& w = MainWindow();
    w.LabSetDpf()->setText(kNoValue);
    w.labSetIndCap()->setText(kNoValue);
    MostraCifreIgnote(3);
    showIndCap(w.labSetInd(), w.labSetCap(), QString());
}

void ShowWeekPfUnknown() {
    MainWindow().labWeek()->setText(kNoValue);
    MostraCifreIgnote(6);
}

void ShowTemperatureUnknown() {
    frmMain& w = MainWindow();
    w.barTempPlu()->setFloodPercent(0);
    w.labTemp()->setText(kNoValue);
}

void MostraTemperatura(float temperature) {
    frmMain& w = MainWindow();
    // The unit comes with the controller's status: until it is read, no figure can be told.
    if (!DeviceStatus.Celsius && !DeviceStatus.Fahrenheit) {
        ShowTemperatureUnknown();
        return;
    }
    // With both flags set, Celsius is used.
    const bool celsius = DeviceStatus.Celsius;
    // Maps the scale's range onto 0 to 100: 25 °C gives (25 + 25) x 100 / 125 = 40, and 80 °F
    // gives (80 + 20) x 100 / 250 = 40. Readings outside the range are held at the bar's ends.
    const double percent =
        celsius ? (temperature + 25.0) * 100 / 125 : (temperature + 20.0) * 100 / 250;
    w.barTempPlu()->setFloodPercent(
        RoundHalfEvenTo<int>(Limita(static_cast<float>(percent), 0, 100)));
    w.labTemp()->setText(FormatNumber(
        temperature, celsius ? QStringLiteral("00.0\\°\\C") : QStringLiteral("000\\°\\F")));
}

void MostraFasi() {
    // With neither current flag set, the marks keep what they show.
    if (!TarvData.SinglePhaseCurrent && !TarvData.ThreePhaseCurrent) {
        return;
    }
    const bool show = !TarvData.SinglePhaseCurrent;
    frmMain& w = MainWindow();
    for (int k = 1; k <= 2; ++k) {
        w.shpActDpf(k)->setVisible(show);
        w.linRadius(k)->setVisible(show);
    }
}

void MostraRefresh() {
    // LastCycle holds milliseconds, so it is divided by 1000 before it is subtracted from
    // TimerSec().
    const double since = TimerSec() - static_cast<double>(LoopTimes.LastCycle) / 1000.0;
    if (since < 30) {
        MainWindow()
            .statusPanel(QStringLiteral("Refresh"))
            ->setText(FormatNumber(since, QStringLiteral("#0.00")));
    }
    // The mark is stored even when the panel is not written, so the next cycle is measured from
    // this one.
    LoopTimes.LastCycle = clock().monotonicMs();
    // Pending events, the panel's repaint among them, run before the cycle goes on.
    eventPump().processEvents();
}

void MostraEspansioni() {
    frmMain& w = MainWindow();
    // All rows are shown first, so a row hidden for a previous controller comes back; the rows
    // from shown onward are hidden at the end.
    for (int row = 0; row < kExpansionRows; ++row) {
        showExpansionRow(w, row, true);
    }
    int shown = 0;
    switch (CurrentDeviceType()) {
        case 3:
            for (int row = 0; row < kExpansionRows; ++row) {
                // The name arrays start at index 1, so row 0 takes entry 1.
                w.lblExp(row)->setText(TarvData.ExpansionNames[static_cast<size_t>(row + 1)]);
            }
            shown = kExpansionRows;
            break;
        case 4:
            // Model 14 has two expansion rows and other models of this type have one; any other
            // device type leaves shown at 0 and hides every row.
            shown = CurrentModelCode() == 14 ? 2 : 1;
            for (int row = 0; row < shown; ++row) {
                w.lblExp(row)->setText(NeskData.ExpansionNames[static_cast<size_t>(row + 1)]);
            }
            break;
        default:
            break;
    }
    for (int row = shown; row < kExpansionRows; ++row) {
        showExpansionRow(w, row, false);
    }
}

void AbilitaStep(int16_t step, uint8_t mode, bool enabled) {
    frmMain& w = MainWindow();
    // A step without a panel changes nothing.
    if (w.panStep(step) == nullptr) {
        return;
    }
    if (mode == 2 || mode == 3) {
        w.picStep(step)->setVisible(enabled);
        w.panStep(step)->setEnabled(enabled);
    }
    if (mode == 1 || mode == 3) {
        w.setStepSwitchable(step, enabled);
    }
}

QString FormattaMisura(float value, int16_t divisor, const QString& pattern, const QString& unit) {
    // The division is in single precision: 2300 over 10 gives 230 before formatting.
    const float divided = divisor == 0 ? value : value / static_cast<float>(divisor);
    return FormatNumber(divided, pattern) + QLatin1Char(' ') + unit;
}

float Limita(float value, float minimum, float maximum) {
    // A NaN fails both tests and comes back unchanged.
    if (value < minimum) {
        return minimum;
    }
    if (value > maximum) {
        return maximum;
    }
    return value;
}

}  // namespace pelm
