#pragma once

#include <array>

#include "devices/families/FamilyFrontWindow.h"

namespace pelm {

class SSDisp;

// The keypad of the Nesk models other than model code 14: the controller's display, unlit, and
// four keys in a row, from the left Puls(5), Puls(3), Puls(1) and Puls(6) (keys 6, 4, 2 and 7).
class frmFrontNesk : public FamilyFrontWindow {
    Q_OBJECT

  public:
    static constexpr int kDisplayDigits = 4;

    frmFrontNesk();

    // "Pic/panel_13.gif" of the data folder.
    [[nodiscard]] QString panelPicturePath() const override;

    // The digits of the display, left to right; nullptr outside 0 to 3.
    [[nodiscard]] SSDisp* digit(int i) const;

  private:
    std::array<SSDisp*, kDisplayDigits> digits_{};
};

// The window factory that ShowForm uses for "frmFrontNesk".
QWidget* Create_frmFrontNesk();

}  // namespace pelm
