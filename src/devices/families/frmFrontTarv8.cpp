/*
 * Places five keys in a cross around a centre key and gives them to the front-window base, with a
 * square field around the cross. The same window serves the Tarv family and the Nesk of model code
 * 14, so the panel picture is chosen from the family current at the call.
 */
#include "devices/families/frmFrontTarv8.h"

#include "base/Files.h"
#include "devices/families/FamilyLink.h"

namespace pelm {
namespace {

// Geometry in twips: keys of 780 with 900 between centres around the centre key.
constexpr double kKey = 780;
constexpr double kPitch = 900;
constexpr QPointF kCentre{2100, 2580};

constexpr QRectF keyAt(double dx, double dy) {
    // Example: keyAt(-1, 0) has its left edge at 2100 − 900 − 390 = 810 and its top at 2580 − 390
    // = 2190, a square of 780.
    return {kCentre.x() + dx * kPitch - kKey / 2, kCentre.y() + dy * kPitch - kKey / 2, kKey, kKey};
}

constexpr std::array<KeypadKeyPlace, 5> kKeys{{
    {0, KeySymbol::Left, keyAt(-1, 0), false},
    {1, KeySymbol::Up, keyAt(0, -1), false},
    {2, KeySymbol::Right, keyAt(1, 0), false},
    {3, KeySymbol::Down, keyAt(0, 1), false},
    {4, KeySymbol::Enter, keyAt(0, 0), true},
}};

// The field is a 3000 square centred on the centre key, from (600, 1080).
constexpr double kFieldRadius = 1500;

}  // namespace

frmFrontTarv8::frmFrontTarv8()
    : FamilyFrontWindow(QStringLiteral("frmFrontTarv8"), FrontKeypad::Cross, QSizeF(4200, 4440),
                        QRectF(kCentre.x() - kFieldRadius, kCentre.y() - kFieldRadius,
                               2 * kFieldRadius, 2 * kFieldRadius),
                        kKeys) {
    Form_Load();
}

QString frmFrontTarv8::panelPicturePath() const {
    // Chosen from the current family, not from the family passed to fits.
    return DataPath() + (CurrentFamilyIs(kNeskFamily) ? QStringLiteral("/Pic/panel_14.gif")
                                                      : QStringLiteral("/Pic/panel_10.gif"));
}

bool frmFrontTarv8::fits(uint8_t family, uint8_t model) const {
    return family == kTarvFamily || (family == kNeskFamily && model == 14);
}

QWidget* Create_frmFrontTarv8() {
    return new frmFrontTarv8();
}

}  // namespace pelm
