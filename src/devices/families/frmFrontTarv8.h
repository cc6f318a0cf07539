#pragma once

#include "devices/families/FamilyFrontWindow.h"

namespace pelm {

// The keypad of a Tarv controller, also of the Nesk model with model code 14: five keys in a
// cross, left, up, right and down around the centre key (Puls(0) to Puls(4), keys 1 to 5).
class frmFrontTarv8 : public FamilyFrontWindow {
    Q_OBJECT

  public:
    frmFrontTarv8();

    // "Pic/panel_14.gif" of the data folder while a Nesk is current, else "Pic/panel_10.gif".
    [[nodiscard]] QString panelPicturePath() const override;
    // A Tarv, and the Nesk of model code 14.
    [[nodiscard]] bool fits(uint8_t family, uint8_t model) const override;
};

// The window factory that ShowForm uses for "frmFrontTarv8".
QWidget* Create_frmFrontTarv8();

}  // namespace pelm
