#pragma once

#include <QFrame>
#include <QLabel>

#include <QString>

#include <array>

namespace pelm {

// The legend of the event charts: a colour square and a caption for the current and each
// voltage, in the series colours of the charts.
struct EventLegend {
    std::array<QFrame*, 4> squares{};  // Shape1(0 to 3)
    std::array<QLabel*, 4> captions{};
    // Where build placed the squares, and the first voltage's caption it gave: each apply starts
    // from them, so that it draws the legend of the controller shown whatever it drew before.
    std::array<double, 4> builtLeftTw{};
    QString builtFirstVoltage;

    // Builds the legend in the parent from the left edge at top (twips); captions is the list
    // of object names of the four captions.
    static EventLegend build(QWidget* parent, double left, double top,
                             const std::array<const char*, 4>& captionNames);

    // Shows the second and third voltage only on three-phase devices, names the first voltage
    // for phase-to-neutral measurement, and applies the variant edition's arrangement. Applied
    // again, it draws the legend afresh.
    void apply(bool threePhase, bool phaseNeutral, bool variantEdition);
    // The legend of the controller shown: its status, its nominal data and the edition.
    void applyOfController();
};

}  // namespace pelm
