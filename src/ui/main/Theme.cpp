/*
 * Builds the theme's fonts from two DejaVu families, with a sans-serif style hint and a pixel size
 * fixed from points at 96 dots per inch.
 */
#include "ui/main/Theme.h"

#include <cmath>

namespace pelm::theme {
namespace {

QFont makeFont(const QString& family, double points, bool bold) {
    QFont f(family);
    // Example: 9 pt gives 9 × 96 / 72 = 12 px.
    f.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
    f.setBold(bold);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

}  // namespace

QFont font(double points, bool bold) {
    return makeFont(QStringLiteral("DejaVu Sans"), points, bold);
}

QFont condensedFont(double points, bool bold) {
    return makeFont(QStringLiteral("DejaVu Sans Condensed"), points, bold);
}

}  // namespace pelm::theme
