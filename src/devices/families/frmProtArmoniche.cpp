/*
 * Builds a fixed-size dialog whose layout is given in twips and converted by placeTw: a slot
 * combo, then three frames for the phase currents, the temperatures and the harmonic values, each
 * made of the small builders below. The constructor creates the combo before the frames and calls
 * Form_Load last, because Form_Load works on the combo. Every value box and bar label starts as
 * "..."; nothing here writes readings into them. The accessors answer nullptr for an index out of
 * range, so callers must check before use.
 */
#include "devices/families/frmProtArmoniche.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "base/Twips.h"
#include "base/WindowClose.h"
#include "texts/TranslateForm.h"
#include "ui/main/Panel3D.h"
#include "ui/main/Theme.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

const QString kWindowName = QStringLiteral("frmProtArmoniche");

// Geometry in twips.
constexpr double kWindowWidth = 7200;
constexpr double kFrameLeft = 120;
constexpr double kFrameWidth = 6960;
constexpr double kRowHeight = 330;
constexpr double kMarkTop = 300;
constexpr double kRowLabelLeft = 180;
constexpr double kRowLabelWidth = 420;
constexpr double kValueLeft = 600;
constexpr double kValueWidth = 1500;
constexpr double kBarLeft = 2280;
constexpr double kBarWidth = 4440;
constexpr double kMarkWidth = 900;

constexpr double kCurrentTop = 120;
constexpr double kCurrentRowTop = 600;
constexpr double kCurrentRowStep = 420;
constexpr double kCurrentHeight = 1920;
constexpr double kTempTop = 2160;
constexpr double kTempHeight = 1500;
constexpr double kHarmTop = 3780;
constexpr double kHarmHeading = 300;
constexpr double kHarmRowTop = 660;
constexpr double kHarmRowStep = 390;
constexpr double kHarmLabelWidth = 900;
constexpr double kHarmBoxLeft = 1320;
constexpr double kHarmBoxStep = 1860;
constexpr double kHarmHeight = 2700;
// The frame below the harmonics sets the height: 3780 + 2700 + 120 = 6600 twips.
constexpr double kWindowHeight = kHarmTop + kHarmHeight + 120;

const std::array<QString, 3> kPhaseNames{QStringLiteral("L1"), QStringLiteral("L2"),
                                         QStringLiteral("L3")};
const std::array<QString, 5> kHarmonicNames{QStringLiteral("thd"), QStringLiteral("h05"),
                                            QStringLiteral("h07"), QStringLiteral("h11"),
                                            QStringLiteral("h13")};
const std::array<QString, 5> kHarmonicCaptions{QStringLiteral("THD"), QStringLiteral("h05"),
                                               QStringLiteral("h07"), QStringLiteral("h11"),
                                               QStringLiteral("h13")};

QFont windowFont() {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(16);  // 12 points at 96 dots per inch
    return f;
}

QFont markFont() {
    return theme::font(7.5);
}

// The frame's caption comes from the text id, so it appears only once TranslateForm runs.
QGroupBox* frame(QWidget* parent, const QString& name, int textId, double top, double height) {
    auto* box = new QGroupBox(parent);
    box->setObjectName(name);
    setTextId(box, textId);
    placeTw(box, kFrameLeft, top, kFrameWidth, height);
    return box;
}

QLabel* caption(QWidget* parent, const QString& text, double left, double top, double width) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    placeTw(label, left, top, width, kRowHeight);
    return label;
}

// A borderless, centred value box in the button-face colour.
QLineEdit* valueBox(QWidget* parent, const QString& name, double left, double top, double width) {
    // Read-only and without focus, the box only shows text that other code puts there.
    auto* box = new QLineEdit(QStringLiteral("..."), parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFrame(false);
    box->setAlignment(Qt::AlignCenter);
    box->setFocusPolicy(Qt::NoFocus);
    QPalette p = box->palette();
    // Base takes the Button colour so the box merges with the window face instead of showing as a
    // white field.
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    box->setPalette(p);
    placeTw(box, left, top, width, kRowHeight);
    return box;
}

Panel3D* bar(QWidget* parent, const QString& name, double top) {
    auto* panel = new Panel3D(parent, name);
    panel->setBevels(Panel3D::Bevel::Inset, Panel3D::Bevel::None, 1, 0);
    panel->setBackColor(theme::kWell);
    panel->setFloodType(Panel3D::Flood::LeftToRight);
    panel->setFloodColor(QColor(0, 0, 255));
    placeTw(panel, kBarLeft, top, kBarWidth, kRowHeight);
    return panel;
}

// A label centred on the bar.
QLabel* barLabel(QWidget* parent, const QString& name, const Panel3D* under) {
    auto* label = new QLabel(QStringLiteral("..."), parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    // Clicks pass through the label to the bar underneath.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    placeTw(label, twipRect(under));
    return label;
}

// Scale marks centred above the given fractions of the bar width.
void scaleMarks(QWidget* parent, const std::initializer_list<std::pair<double, QString>>& marks) {
    // Each mark is centred on its fraction. For 0.4: 2280 + 0.4 × 4440 − 450 = 3606 twips, so the
    // 900-wide label is centred at 4056.
    for (const auto& [fraction, text] : marks) {
        auto* mark = new QLabel(text, parent);
        mark->setFont(markFont());
        mark->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        // 30 twips shorter than a row, so the bottom-aligned text sits just above the bars, which
        // begin at row top 600.
        placeTw(mark, kBarLeft + fraction * kBarWidth - kMarkWidth / 2, kMarkTop, kMarkWidth,
                kRowHeight - 30);
    }
}

}  // namespace

frmProtArmoniche::frmProtArmoniche(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(kWindowName);
    setTextId(this, 3725);
    setFont(windowFont());
    setFixedSize(twipsToPixels(kWindowWidth), twipsToPixels(kWindowHeight));

    cmbEspansione_ = new QComboBox(this);
    cmbEspansione_->setObjectName(QStringLiteral("cmbEspansione"));
    for (int slot = 1; slot <= 4; ++slot) {
        // The arguments pad to two digits, giving "Slot 01" to "Slot 04".
        cmbEspansione_->addItem(QStringLiteral("Slot %1").arg(slot, 2, 10, QLatin1Char('0')));
    }
    placeTw(cmbEspansione_, kFrameLeft, kCurrentTop, 1800, kRowHeight);

    buildCurrents();
    buildTemperatures();
    buildHarmonics();
    InstallClosePath(this);
    // Runs after the combo exists, which Form_Load needs.
    Form_Load();
}

void frmProtArmoniche::buildCurrents() {
    fraCorr_ = frame(this, QStringLiteral("fraCorr"), 25, kCurrentTop, kCurrentHeight);
    // The marks put 100% at 0.4 of the bar width and 200% at 0.8.
    scaleMarks(fraCorr_, {{0.0, QStringLiteral("0%")},
                          {0.4, QStringLiteral("100%")},
                          {0.8, QStringLiteral("200%")}});
    for (int i = 0; i < kPhases; ++i) {
        // Rows sit at 600, 1020 and 1440 twips, all within the frame's 1920 height.
        const double top = kCurrentRowTop + i * kCurrentRowStep;
        const QString& phase = kPhaseNames[static_cast<size_t>(i)];
        const auto k = static_cast<size_t>(i);
        caption(fraCorr_, phase, kRowLabelLeft, top, kRowLabelWidth);
        txtI_[k] =
            valueBox(fraCorr_, QStringLiteral("txt_I_") + phase, kValueLeft, top, kValueWidth);
        barI_[k] = bar(fraCorr_, QStringLiteral("ssPan_I_") + phase, top);
        // The label is placed from the bar's rectangle, so barI_[k] must be set first.
        lblI_[k] = barLabel(fraCorr_, QStringLiteral("lbl_I_") + phase, barI_[k]);
    }
}

void frmProtArmoniche::buildTemperatures() {
    fraTemp_ = frame(this, QStringLiteral("fraTemp"), 327, kTempTop, kTempHeight);
    scaleMarks(fraTemp_, {{0.25, QStringLiteral("0°C")}, {0.75, QStringLiteral("50°C")}});
    for (int i = 0; i < kTemperatures; ++i) {
        // The temperature rows reuse the current rows' offsets (600 and 1020), which fit within
        // the 1500-twip frame.
        const double top = kCurrentRowTop + i * kCurrentRowStep;
        const auto k = static_cast<size_t>(i);
        caption(fraTemp_, QStringLiteral("T%1").arg(i + 1), kRowLabelLeft, top, kRowLabelWidth);
        txtTemp_[k] = valueBox(fraTemp_, arrayName(QStringLiteral("txt_temp"), i), kValueLeft, top,
                               kValueWidth);
        barTemp_[k] = bar(fraTemp_, arrayName(QStringLiteral("ssPan_temp"), i), top);
        lblTemp_[k] = barLabel(fraTemp_, arrayName(QStringLiteral("lbl_temp"), i), barTemp_[k]);
    }
}

void frmProtArmoniche::buildHarmonics() {
    fraArmo_ = frame(this, QStringLiteral("fraArmo"), 23, kHarmTop, kHarmHeight);
    // 1860 − 360 = 1500 twips per box. The columns start at 1320, 3180 and 5040, and the last ends
    // at 6540, inside the 6960 frame.
    const double boxWidth = kHarmBoxStep - 360;
    for (int p = 0; p < kPhases; ++p) {
        caption(fraArmo_, kPhaseNames[static_cast<size_t>(p)], kHarmBoxLeft + p * kHarmBoxStep,
                kHarmHeading, boxWidth);
    }
    for (int row = 0; row < kHarmonicRows; ++row) {
        const double top = kHarmRowTop + row * kHarmRowStep;
        const auto r = static_cast<size_t>(row);
        // The row captions are left-aligned, unlike the centred phase headings above.
        QLabel* name = caption(fraArmo_, kHarmonicCaptions[r], kRowLabelLeft, top, kHarmLabelWidth);
        name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        for (int p = 0; p < kPhases; ++p) {
            txtHarmonic_[r][static_cast<size_t>(p)] =
                valueBox(fraArmo_, arrayName(QStringLiteral("txt_") + kHarmonicNames[r], p),
                         kHarmBoxLeft + p * kHarmBoxStep, top, boxWidth);
        }
    }
}

QLineEdit* frmProtArmoniche::txtHarmonic(int row, int phase) const {
    // The row is checked here; the phase is checked by at(). Either one out of range gives
    // nullptr.
    if (row < 0 || row >= kHarmonicRows) {
        return nullptr;
    }
    return at(txtHarmonic_[static_cast<size_t>(row)], phase);
}

void frmProtArmoniche::Form_Load() {
    // Index 0 is "Slot 01". The combo stays hidden, so the operator cannot change it.
    cmbEspansione_->setCurrentIndex(0);
    cmbEspansione_->hide();
}

void frmProtArmoniche::Form_Activate() {
    TranslateForm(this);
}

bool frmProtArmoniche::event(QEvent* e) {
    // The base class handles the event first, and its result is returned unchanged. Translation
    // runs on both Show and WindowActivate, so on a first show it can run twice.
    const bool handled = QDialog::event(e);
    if (e->type() == QEvent::Show || e->type() == QEvent::WindowActivate) {
        Form_Activate();
    }
    return handled;
}

QWidget* Create_frmProtArmoniche() {
    // The caller owns the dialog, which is created with no parent.
    return new frmProtArmoniche();
}

}  // namespace pelm
