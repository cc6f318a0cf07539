/*
 * Reads a Tarv's harmonic-protection values for slot 1 into TarvData and shows them in the
 * frmProtArmoniche window. LeggoDev_Armoniche_Tarv sends the two block reads. It records whether
 * each block answered in HarmonicCurrentsRead and HarmonicValuesRead, and stores the values
 * through harmonicValue. AggiornaProtArmoniche later reads those flags and values back and fills
 * the text boxes, labels and bars. The reader returns at once unless the window is open, and the
 * display unless it is visible. The bar helpers turn a value into a 0..100 fill and a blue-to-cyan
 * colour.
 */
#include "devices/families/HarmonicProtection.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

#include "base/DebugLog.h"
#include "base/EventPump.h"
#include "base/NumberText.h"
#include "base/OpenWindows.h"
#include "devices/families/FamilyLink.h"
#include "devices/families/frmProtArmoniche.h"
#include "link/LivePass.h"
#include "state/DeviceStatus.h"
#include "state/FamilyData.h"
#include "ui/main/MeasureDisplay.h"
#include "ui/main/Panel3D.h"

namespace pelm {
namespace {

// Both IsFormShown and FindForm look the window up by this name, so the reader and the display
// work on the same window.
const QString kWindowName = QStringLiteral("frmProtArmoniche");

// Block 1: currents and their percentages, six 32-bit values from 0x1A18 + 12 x (slot - 1).
constexpr int32_t kCurrentBlock = 0x1A18;
// Twelve registers carry the six 32-bit values, two registers each.
constexpr int kCurrentBlockRegisters = 12;
constexpr int kCurrentValues = 6;
// Block 2: THD, the 5th, 7th, 11th and 13th harmonics and two temperatures, 16 bits each.
constexpr int32_t kHarmonicBlock = 0x4800;
// Seventeen 16-bit values fill kinds kThd (6) through the second temperature (22): five rows of
// three phases, then two temperatures.
constexpr int kHarmonicValues = 17;

// These bounds are -48.0 to 88.0 degrees, and TemperatureInRange includes both.
constexpr float kMinTemperature = -480.0F;  // tenths of a degree
constexpr float kMaxTemperature = 880.0F;

float& harmonicValue(int kind) {
    // Returns a reference, so the reader writes straight into TarvData's kSlot column and the
    // display reads the same cell.
    return TarvData.HarmonicData[static_cast<size_t>(kind)][harmonic::kSlot];
}

frmProtArmoniche* shownWindow() {
    auto* window = qobject_cast<frmProtArmoniche*>(FindForm(kWindowName));
    // A window that exists but is hidden counts as none, so nothing is drawn into it.
    return window != nullptr && window->isVisible() ? window : nullptr;
}

void showBar(Panel3D* bar, int fill) {
    bar->setFloodPercent(fill);
    bar->setFloodColor(BarFillColor(fill));
}

const QString kUnknown = QStringLiteral("---");

void showNoCurrent(frmProtArmoniche& w, int p) {
    w.txt_I(p)->setText(kUnknown);
    w.lbl_I(p)->setText(kUnknown);
    showBar(w.ssPan_I(p), 0);
}

void showNoTemperature(frmProtArmoniche& w, int i) {
    w.txt_temp(i)->setText(kUnknown);
    w.lbl_temp(i)->setText(kUnknown);
    showBar(w.ssPan_temp(i), 0);
}

void showNoValues(frmProtArmoniche& w) {
    for (int p = 0; p < frmProtArmoniche::kPhases; ++p) {
        showNoCurrent(w, p);
    }
    for (int i = 0; i < frmProtArmoniche::kTemperatures; ++i) {
        showNoTemperature(w, i);
    }
    for (int row = 0; row < frmProtArmoniche::kHarmonicRows; ++row) {
        for (int p = 0; p < frmProtArmoniche::kPhases; ++p) {
            w.txtHarmonic(row, p)->setText(kUnknown);
        }
    }
}

void showTemperature(frmProtArmoniche& w, int i, float tenths) {
    // An out-of-range reading shows Err and an empty bar, whatever the unit flags say.
    if (!TemperatureInRange(tenths)) {
        w.txt_temp(i)->setText(QStringLiteral("Err"));
        w.lbl_temp(i)->setText(QStringLiteral("Err"));
        showBar(w.ssPan_temp(i), 0);
        return;
    }
    // The unit comes with the controller's status: until it tells one, no temperature is shown
    // in a unit it did not say.
    if (!DeviceStatus.Celsius && !DeviceStatus.Fahrenheit) {
        showNoTemperature(w, i);
        return;
    }
    // Celsius wins when both flags are set.
    const QString unit = DeviceStatus.Celsius ? QStringLiteral("°C") : QStringLiteral("°F");
    const QString text = FormattaMisura(tenths, 10, QStringLiteral("0.0"), unit);
    w.txt_temp(i)->setText(text);
    w.lbl_temp(i)->setText(text);
    showBar(w.ssPan_temp(i), TemperatureBarFill(tenths));
}

}  // namespace

int CurrentBarFill(float percent) {
    // A full bar is 250 %. 125 % gives 50; 300 % gives 120, limited to 100; 1.25 % gives 0.5,
    // which halves to even 0.
    return RoundHalfEvenTo<int>(Limita(percent / 2.5F, 0.0F, 100.0F));
}

bool TemperatureInRange(float tenths) {
    return tenths >= kMinTemperature && tenths <= kMaxTemperature;
}

int TemperatureBarFill(float tenths) {
    // Takes whole degrees rounded down, then adds 25. 235 tenths is 23 degrees and fill 48; -5
    // tenths floors to -1 and gives 24; the lowest valid reading, -480, gives -23 and is limited
    // to 0.
    const double degrees = std::floor(static_cast<double>(tenths) / 10.0);
    return static_cast<int>(Limita(static_cast<float>(degrees + 25.0), 0.0F, 100.0F));
}

QColor BarFillColor(int fill) {
    // fill x 2.55 = fill x 255 / 100, exact in integers, halves to even.
    const int green = RoundHalfEvenTo<int>(fill * 255 / 100.0);
    // Fill 50 gives 12750 / 100.0 = 127.5, which halves to 128. The clamp keeps fills outside
    // 0..100 in a valid channel, so 0 is pure blue and 100 is full cyan.
    return {0, std::clamp(green, 0, 255), 255};
}

void LeggoDev_Armoniche_Tarv() {
    // Nothing is sent unless a Tarv is the current family and the window is open.
    if (!CurrentFamilyIs(kTarvFamily) || !IsFormShown(kWindowName)) {
        return;
    }
    WriteLog(QStringLiteral("[LeggoDev_Armoniche_Tarv]"));
    const int slot = harmonic::kSlot;
    // For slot 1 the offset is 12 x 0, so the read starts at kCurrentBlock itself.
    const bool currents = FamilyQuery(
        kReadInput, kCurrentBlock + kCurrentBlockRegisters * (slot - 1), kCurrentBlockRegisters);
    // This flag is the display's only record of success: after a failed read, the zeros written
    // below stay hidden behind ---.
    TarvData.HarmonicCurrentsRead = currents;
    if (currents) {
        // Currents of another request's answer are unknown, as a refused read leaves them.
        TookFromLastAnswer(QStringLiteral("the harmonic currents"), [] {
            TarvData.HarmonicCurrentsRead = false;
            for (int k = 0; k < kCurrentValues; ++k) {
                harmonicValue(harmonic::kCurrent + k) = 0.0F;
            }
            AggiornaProtArmoniche();
        });
    }
    for (int k = 0; k < kCurrentValues; ++k) {
        // Value k lands on kind kCurrent + k: 0..2 are the phase currents and 3..5 their
        // percentages, matching kCurrent and kCurrentPercent.
        harmonicValue(harmonic::kCurrent + k) =
            currents ? static_cast<float>(ReplySigned32(k)) : 0.0F;
    }
    const bool harmonics = FamilyQuery(kReadInput, kHarmonicBlock, kHarmonicValues);
    TarvData.HarmonicValuesRead = harmonics;
    if (harmonics) {
        TookFromLastAnswer(QStringLiteral("the harmonic values"), [] {
            TarvData.HarmonicValuesRead = false;
            for (int k = 0; k < kHarmonicValues; ++k) {
                harmonicValue(harmonic::kThd + k) = 0.0F;
            }
            AggiornaProtArmoniche();
        });
    }
    for (int k = 0; k < kHarmonicValues; ++k) {
        // The second block follows the same pattern: k runs from kThd across the harmonic rows to
        // the two temperatures.
        harmonicValue(harmonic::kThd + k) = harmonics ? static_cast<float>(ReplySigned16(k)) : 0.0F;
    }
}

void AggiornaProtArmoniche() {
    frmProtArmoniche* w = shownWindow();
    if (w == nullptr) {
        return;
    }
    // With another family current, the window is blanked rather than left showing a Tarv's last
    // values.
    if (!CurrentFamilyIs(kTarvFamily)) {
        showNoValues(*w);
        return;
    }
    const bool currents = TarvData.HarmonicCurrentsRead;
    for (int p = 0; p < frmProtArmoniche::kPhases; ++p) {
        if (!currents) {
            showNoCurrent(*w, p);
            continue;
        }
        // Currents are stored in mA and passed with 1000 and the unit A, two decimals.
        w->txt_I(p)->setText(FormattaMisura(harmonicValue(harmonic::kCurrent + p), 1000,
                                            QStringLiteral("0.00"), QStringLiteral("A")));
        const float percent = harmonicValue(harmonic::kCurrentPercent + p);
        w->lbl_I(p)->setText(FormattaMisura(percent, 1, QStringLiteral("0"), QStringLiteral("%")));
        showBar(w->ssPan_I(p), CurrentBarFill(percent));
    }
    const bool values = TarvData.HarmonicValuesRead;
    for (int i = 0; i < frmProtArmoniche::kTemperatures; ++i) {
        if (!values) {
            showNoTemperature(*w, i);
            continue;
        }
        showTemperature(*w, i, harmonicValue(harmonic::kTemperature + i));
    }
    for (int row = 0; row < frmProtArmoniche::kHarmonicRows; ++row) {
        for (int p = 0; p < frmProtArmoniche::kPhases; ++p) {
            // Row r, phase p reads kind kThd + 3 r + p: row 0 is THD (6..8), row 1 the 5th
            // harmonic (9..11), and so on in steps of 3.
            const float value = harmonicValue(harmonic::kThd + 3 * row + p);
            w->txtHarmonic(row, p)->setText(
                values ? FormattaMisura(value, 1, QStringLiteral("0"), QStringLiteral("%"))
                       : kUnknown);
        }
    }
    // Lets pending paint events run, so the new texts appear before the caller goes on.
    eventPump().processEvents();
}

void ShowNoHarmonicProtection() {
    // Only a visible window is blanked; a hidden one keeps its texts.
    if (frmProtArmoniche* w = shownWindow()) {
        showNoValues(*w);
    }
}

}  // namespace pelm
