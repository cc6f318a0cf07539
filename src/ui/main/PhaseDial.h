#pragma once

#include <QString>

#include <cstdint>

namespace pelm {

// The phase-angle dial of the main window. Positions are in twips inside the dial's panel,
// taken from the width, height, left and top of the circle Shape1. Screen y grows downwards,
// so a direction r (radians, positive = clockwise on the screen) is passed as cos r and sin r.

// Draws on the dial: mode 1 the set-point marker, modes 2, 3 and 4 the dot, radius and angle
// label of phase 1, 2 and 3 (phase 1 also moves the current vector); any other mode nothing.
// The angle is in whole degrees, positive inductive (above the horizontal axis).
void DisegnaAngoli(int16_t angle, uint8_t mode);

// What DisegnaAngoli shows in the same mode for an angle not read of the current controller: the
// mark at the dial's centre, pointing nowhere, and (phases) the angle label "---".
void ShowAngleUnknown(uint8_t mode);

// The dot (at 0.48 of the dial's width from the centre) and the radius of phase 0 to 2;
// phase 0 also ends the current vector at the fill percentage of barCurr (100 % on the rim).
void PlacePhaseMark(int phase, double cosR, double sinR);

// The text of an angle label: a blank, the whole degrees with the minus sign against them, and
// a degree sign (" 37°", " -11°").
[[nodiscard]] QString AngleText(int degrees);

// The set-point marker on the rim.
void PlaceSetPointMark(double cosR, double sinR);

// The dial and the gauges as at load, for another controller: phase 1 chosen on the dial (its
// angle label alone, the swatch in its colour) and on the voltage, current and overload gauges
// (their first labels highlighted), the marks of phases 2 and 3 hidden until a three-phase
// controller's display shows them.
void ShowFirstPhaseOnly();

}  // namespace pelm
