#include "devices/families/frmFrontNesk.h"

#include "base/Files.h"
#include "base/Twips.h"
#include "ui/main/SSDisp.h"
#include "ui/main/VbColor.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

// Geometry in twips: the display window under the name, then four keys in a row.
constexpr double kKeyWidth = 780;
constexpr double kKeyHeight = 660;
constexpr double kFirstLeft = 600;
constexpr double kPitch = 960;
constexpr double kTop = 2100;
constexpr double kFieldMargin = 150;
constexpr double kFieldWidth = 3 * kPitch + kKeyWidth + 2 * kFieldMargin;

constexpr QRectF kDisplayTw{kFirstLeft - kFieldMargin, 640, kFieldWidth, 1020};
constexpr double kDigitWidth = 620;
constexpr double kDigitHeight = 780;
constexpr double kDigitStep = 720;
constexpr int16_t kDarkDigit = 255;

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

frmFrontNesk::frmFrontNesk()
    : FamilyFrontWindow(QStringLiteral("frmFrontNesk"), FrontKeypad::Row, QSizeF(4860, 3300),
                        QRectF(kFirstLeft - kFieldMargin, kTop - kFieldMargin, kFieldWidth,
                               kKeyHeight + 2 * kFieldMargin),
                        kKeys) {
    // The controller's own display, unlit: the window reads nothing back from it.
    showDisplayWindow(kDisplayTw);
    const double firstLeft = kDisplayTw.center().x() - (3 * kDigitStep + kDigitWidth) / 2;
    const double top = kDisplayTw.center().y() - kDigitHeight / 2;
    for (int i = 0; i < kDisplayDigits; ++i) {
        auto* digit = new SSDisp(ImgPanel(), arrayName(QStringLiteral("digit"), i));
        digit->setBackColor(toVbColor(KeypadPlate::kGlass));
        digit->setCaption(kDarkDigit);
        digit->setAttribute(Qt::WA_TransparentForMouseEvents);
        placeTw(digit, firstLeft + i * kDigitStep, top, kDigitWidth, kDigitHeight);
        digits_[static_cast<size_t>(i)] = digit;
    }
    Form_Load();
    // An edition's own picture of the panel brings its own display.
    if (!ImgPanel()->picture().isNull()) {
        for (SSDisp* d : digits_) {
            d->hide();
        }
    }
}

SSDisp* frmFrontNesk::digit(int i) const {
    return i >= 0 && i < kDisplayDigits ? digits_[static_cast<size_t>(i)] : nullptr;
}

QString frmFrontNesk::panelPicturePath() const {
    return DataPath() + QStringLiteral("/Pic/panel_13.gif");
}

QWidget* Create_frmFrontNesk() {
    return new frmFrontNesk();
}

}  // namespace pelm
