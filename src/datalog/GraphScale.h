#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <cstdint>

namespace pelm {

// Rounds a value per division up to the first step of its decade: 5, 10, 15, 20, 25, 30,
// 40, 50, 60, 75, 90 or 100 (0.55 -> 0.6, 69.28 -> 75, 333.3 -> 400; 0 -> 0.05).
[[nodiscard]] double RoundScaleStep(double value);

// The scale of a channel for the quantity of its item.
struct GraphChannelScale {
    QString Unit;             // shown after the value per division
    float FullScale = 0.0F;   // in the unit of the logged values
    double PerDivision = 0;   // in Unit (a thousand logged units when FullScale >= 10000)
    QString PerDivisionText;  // "#", "#0.0" or "#0.00"
};

// A power factor ("COSFI", "PF"): drawn and labelled about 1 on the picture's middle line,
// capacitive above and inductive below.
[[nodiscard]] bool CentredOnPowerFactor(const QString& quantity);

// The picture's height spans ten divisions, so it has eleven horizontal lines.
inline constexpr int GraphDivisions = 10;

// The value at each horizontal line of the picture, the top line first, for a channel of the
// quantity with perDivision per division (in the unit shown beside it, as the curve is
// drawn): up from 0 at the bottom edge; for "COSFI" and "PF" 1 on the middle line and
// 1 - k x perDivision k lines away from it, " CAP" above and " IND" below; for "DELTAKVAR"
// signed about the middle line. Written with the decimals of the value per division.
[[nodiscard]] std::array<QString, GraphDivisions + 1> ValueAxisLabels(const QString& quantity,
                                                                      double perDivision);

// Unit and full scale by quantity (the measure tag in upper case) for the instrument in the
// slot; a quantity without its own scale keeps previousFullScale.
[[nodiscard]] GraphChannelScale ScaleForQuantity(const QString& quantity, int slot, int divisions,
                                                 float previousFullScale);

// The channels' own state beside the settings' column and divisions (GraphChannels).
struct GraphChannelExtraRecord {
    std::array<bool, 8> Enabled{};
    std::array<float, 8> FullScale{};
    std::array<QString, 8> Quantity{};
};
inline GraphChannelExtraRecord GraphChannelExtra;

// Curve and gap colours of channels 0 to 7.
[[nodiscard]] QColor GraphLineColour(int channel);
[[nodiscard]] QColor GraphGapColour(int channel);

// The period last confirmed for the graph; empty texts when none (or after a failure).
struct GraphSavedPeriodRecord {
    QString From, FromHr, To, ToHr;
};
inline GraphSavedPeriodRecord GraphSavedPeriod;
// The confirmed period ended before it was confirmed: appends never shift it.
inline bool GraphPeriodPast = false;
// The scroll bar has the focus: drawing does not move it to the newest point.
inline bool GraphScrollFocus = false;

}  // namespace pelm
