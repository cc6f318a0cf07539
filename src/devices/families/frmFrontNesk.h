#pragma once

#include "devices/families/FamilyFrontWindow.h"

namespace pelm {

// The keypad of the Nesk models other than model code 14: four keys in a row, from the left
// Puls(5), Puls(3), Puls(1) and Puls(6) (keys 6, 4, 2 and 7).
class frmFrontNesk : public FamilyFrontWindow {
    Q_OBJECT

  public:
    frmFrontNesk();

    // "Pic/panel_13.gif" of the data folder.
    [[nodiscard]] QString panelPicturePath() const override;
    // The Nesk models but model code 14.
    [[nodiscard]] bool fits(uint8_t family, uint8_t model) const override;
};

// The window factory that ShowForm uses for "frmFrontNesk".
QWidget* Create_frmFrontNesk();

}  // namespace pelm
