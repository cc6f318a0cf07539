/*
 * Places the four keys of the Nesk front keypad in a row and gives them to the shared front-window
 * base, together with the window size and the field around the keys. This window names the panel
 * picture and accepts every Nesk model except model code 14. All the geometry is computed at
 * compile time from the constants.
 */
#include "devices/families/frmFrontNesk.h"

#include "base/Files.h"
#include "devices/families/FamilyLink.h"

namespace pelm {
namespace {

// Geometry in twips: the name, then four keys in a row. The controller's display is not drawn:
// nothing is read back from it.
constexpr double kKeyWidth = 780;
constexpr double kKeyHeight = 660;
constexpr double kFirstLeft = 600;
constexpr double kPitch = 960;
constexpr double kTop = 900;
constexpr double kFieldMargin = 150;
// 3 × 960 + 780 + 2 × 150 = 3960: from the first key's left edge to the last key's right edge,
// plus a margin on each side.
constexpr double kFieldWidth = 3 * kPitch + kKeyWidth + 2 * kFieldMargin;
constexpr double kBottomMargin = 360;

// Example: column 3 starts at 600 + 3 × 960 = 3480 and ends at 4260.
constexpr QRectF keyAt(int column) {
    return {kFirstLeft + column * kPitch, kTop, kKeyWidth, kKeyHeight};
}

constexpr std::array<KeypadKeyPlace, 4> kKeys{{
    {5, KeySymbol::Left, keyAt(0), false},
    {3, KeySymbol::Down, keyAt(1), false},
    {1, KeySymbol::Up, keyAt(2), false},
    {6, KeySymbol::Right, keyAt(3), false},
}};

}  // namespace

// Height 900 + 660 + 150 + 360 = 2070; the field starts at (450, 750) and measures 3960 × 960.
frmFrontNesk::frmFrontNesk()
    : FamilyFrontWindow(QStringLiteral("frmFrontNesk"), FrontKeypad::Row,
                        QSizeF(4860, kTop + kKeyHeight + kFieldMargin + kBottomMargin),
                        QRectF(kFirstLeft - kFieldMargin, kTop - kFieldMargin, kFieldWidth,
                               kKeyHeight + 2 * kFieldMargin),
                        kKeys) {
    Form_Load();
}

QString frmFrontNesk::panelPicturePath() const {
    return DataPath() + QStringLiteral("/Pic/panel_13.gif");
}

bool frmFrontNesk::fits(uint8_t family, uint8_t model) const {
    return family == kNeskFamily && model != 14;
}

QWidget* Create_frmFrontNesk() {
    return new frmFrontNesk();
}

}  // namespace pelm
