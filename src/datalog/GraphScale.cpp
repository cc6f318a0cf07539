/*
 * Works out how the data-log graph scales and labels each channel. ScaleForQuantity picks a unit
 * and full scale from the quantity and the instrument's record, divides the full scale into
 * per-division steps, and rounds each step with RoundScaleStep. ValueAxisLabels then turns that
 * step into the eleven horizontal-line labels. Curve and gap colours come from fixed tables
 * indexed by channel.
 */
#include "datalog/GraphScale.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "base/NumberText.h"
#include "state/InstrumentTable.h"

namespace pelm {

namespace {

// Slots 1 to 32 index InstrumentTable directly; any other slot, 0 included, gets one shared
// default-constructed record instead of reading outside the table.
const InstrumentRecord& instrument(int slot) {
    static const InstrumentRecord none{};
    return slot >= 1 && slot <= 32 ? InstrumentTable[static_cast<size_t>(slot)] : none;
}

// The decimals a value per division is shown with: none when whole, one from 1 on, else two.
int perDivisionDecimals(double d) {
    if (d == std::floor(d)) {
        return 0;
    }
    return d >= 1 ? 1 : 2;
}

}  // namespace

bool CentredOnPowerFactor(const QString& quantity) {
    return quantity == QLatin1String("COSFI") || quantity == QLatin1String("PF");
}

std::array<QString, GraphDivisions + 1> ValueAxisLabels(const QString& quantity,
                                                        double perDivision) {
    static const QString patterns[] = {QStringLiteral("0"), QStringLiteral("0.0"),
                                       QStringLiteral("0.00")};
    // The decimals follow the step, so with 0.25 per division every label carries two decimals and
    // with 5 none.
    const QString& pattern = patterns[perDivisionDecimals(perDivision)];
    const int middle = GraphDivisions / 2;
    std::array<QString, GraphDivisions + 1> labels;
    for (int line = 0; line <= GraphDivisions; ++line) {
        QString& label = labels[static_cast<size_t>(line)];
        if (CentredOnPowerFactor(quantity)) {
            const int away = std::abs(middle - line);
            label = FormatNumber(1 - away * perDivision, pattern);
            if (away != 0) {
                label += line < middle ? QStringLiteral(" CAP") : QStringLiteral(" IND");
            }
        } else if (quantity == QLatin1String("DELTAKVAR")) {
            // The top line reads +5 steps, the middle 0 and the bottom -5 steps.
            label = FormatNumber((middle - line) * perDivision, pattern);
        } else {
            // Counts up from 0 on the bottom line (10) to ten steps on the top line.
            label = FormatNumber((GraphDivisions - line) * perDivision, pattern);
        }
    }
    return labels;
}

double RoundScaleStep(double value) {
    static constexpr double limits[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    // The factor brings the value below 100: 100 for values under 1, a tenth as much for each
    // decade above. The starting 0.000001 holds only from 10 000 000 up.
    double factor = 0.000001;
    double f = 100;
    for (const double limit : limits) {
        if (value < limit) {
            factor = f;
            break;
        }
        f /= 10;
    }
    // 0.03 gets factor 100, so v = 3, step 5, result 0.05; 4500 gets factor 0.01, so v = 45, step
    // 50, result 5000.
    const double v = value * factor;
    double step = 100;
    if (v >= 0) {
        for (const double s : {5, 10, 15, 20, 25, 30, 40, 50, 60, 75, 90}) {
            if (v <= s) {
                step = s;
                break;
            }
        }
    }
    return step / factor;
}

GraphChannelScale ScaleForQuantity(const QString& quantity, int slot, int divisions,
                                   float previousFullScale) {
    const InstrumentRecord& device = instrument(slot);
    GraphChannelScale scale;
    // A quantity matching no branch keeps previousFullScale and leaves Unit empty.
    scale.FullScale = previousFullScale;
    // A full scale the controller did not give leaves the one the channel had.
    const auto set = [&](const char* unit, std::optional<double> fullScale) {
        scale.Unit = QString::fromUtf8(unit);
        if (fullScale) {
            scale.FullScale = static_cast<float>(*fullScale);
        }
    };
    if (CentredOnPowerFactor(quantity) || quantity == QLatin1String("SETPOINT")) {
        set("", 2);
    } else if (quantity == QLatin1String("VOLT")) {
        set("V", device.VoltageFullScale);
    } else if (quantity == QLatin1String("CURR")) {
        set("A", device.CtPrimary);
    } else if (quantity == QLatin1String("DELTAKVAR") || quantity == QLatin1String("VAR")) {
        set("kvar", device.NominalPower);
    } else if (quantity == QLatin1String("W")) {
        set("kW", device.NominalPower);
    } else if (quantity == QLatin1String("VA")) {
        set("kVA", device.NominalPower);
    } else if (quantity == QLatin1String("OVRL")) {
        set("%", 250);
    } else if (quantity == QLatin1String("TEMP")) {
        set("°", 100);
    } else if (quantity == QLatin1String("HARM")) {
        set("%", 100);
    } else if (quantity.startsWith(QLatin1String("TRIM")) ||
               quantity.startsWith(QLatin1String("PWR"))) {
        set("Kvar", 20);
    }
    // Zero or negative divisions fall back to ten.
    const int div = divisions > 0 ? divisions : 10;
    // A full scale of 10000 or more is stepped in thousands. "W" with NominalPower 20000 and 10
    // divisions gives 20000 / 10000 = 2, so the step is 2 and the text "2".
    const bool thousands = scale.FullScale >= 10000;
    scale.PerDivision =
        RoundScaleStep(static_cast<double>(scale.FullScale) / (thousands ? div * 1000.0 : div));
    static const QString patterns[] = {QStringLiteral("#"), QStringLiteral("#0.0"),
                                       QStringLiteral("#0.00")};
    scale.PerDivisionText =
        FormatNumber(scale.PerDivision, patterns[perDivisionDecimals(scale.PerDivision)]);
    // The unit moves up a thousand to match: "kW" becomes "MW", and a unit without 'k', such as
    // "V", becomes "kV".
    if (thousands) {
        const qsizetype k = scale.Unit.indexOf(QLatin1Char('k'));
        if (k >= 0) {
            scale.Unit[k] = QLatin1Char('M');
        } else {
            scale.Unit.prepend(QLatin1Char('k'));
        }
    }
    return scale;
}

QColor GraphLineColour(int channel) {
    static const QRgb colours[8] = {0xFF0000, 0xFF8000, 0xFFFF00, 0x00FF00,
                                    0x00FFFF, 0x0000FF, 0xFF00FF, 0xFFFFFF};
    // channel & 7 wraps any index into the table, so channel 9 takes channel 1's colour and -1
    // takes channel 7's.
    return QColor::fromRgb(colours[channel & 7]);
}

QColor GraphGapColour(int channel) {
    // Wraps the same way as GraphLineColour, so each gap colour pairs by index with its channel's
    // curve colour.
    static const QRgb colours[8] = {0x800000, 0x804000, 0x808000, 0x008000,
                                    0x008080, 0x000080, 0x800080, 0x404040};
    return QColor::fromRgb(colours[channel & 7]);
}

}  // namespace pelm
