/*
 * Builds the legend of the four chart series, each a colour square and a caption placed in twips,
 * then rearranges it for the controller shown. build places the entries and keeps the squares'
 * positions and the first voltage caption, so that each apply restores them before it hides,
 * renames or swaps anything. applyOfController feeds apply from the controller's status, its
 * nominal data and the edition code.
 */
#include "datalog/EventLegend.h"

#include "base/Twips.h"
#include "datalog/EventChart.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/DeviceStatus.h"
#include "texts/TranslateForm.h"

namespace pelm {
namespace {

constexpr double kSquareTw = 180;
constexpr double kEntryTw = 1200;

}  // namespace

// Entries sit 1200 twips apart, each a 180-twip square 45 twips below the top and a caption 60
// twips after it, 930 twips wide; the third entry starts 2400 twips from the left.
EventLegend EventLegend::build(QWidget* parent, double left, double top,
                               const std::array<const char*, 4>& captionNames) {
    static const std::array<const char*, 4> kCaptions{"CURR", "V L1-L2", "V L2-L3", "VL3-L1"};
    EventLegend legend;
    for (size_t i = 0; i < 4; ++i) {
        auto* square = new QFrame(parent);
        square->setObjectName(QStringLiteral("Shape1_%1").arg(i));
        square->setFrameShape(QFrame::Box);
        square->setAutoFillBackground(true);
        QPalette palette = square->palette();
        palette.setColor(QPalette::Window, EventSeriesColour(static_cast<int>(i)));
        square->setPalette(palette);
        placeTw(square, left + kEntryTw * static_cast<double>(i), top + 45, kSquareTw, kSquareTw);
        auto* caption = new QLabel(QLatin1String(kCaptions[i]), parent);
        caption->setObjectName(QLatin1String(captionNames[i]));
        placeTw(caption, left + kEntryTw * static_cast<double>(i) + kSquareTw + 60, top,
                kEntryTw - kSquareTw - 90, 270);
        legend.squares[i] = square;
        legend.captions[i] = caption;
        legend.builtLeftTw[i] = leftTw(square);
    }
    // Taken before any apply can rename it, so every apply starts from the built caption.
    legend.builtFirstVoltage = legend.captions[1]->text();
    setTextId(legend.captions[0], 381);
    return legend;
}

void EventLegend::apply(bool threePhase, bool phaseNeutral, bool variantEdition) {
    for (size_t i = 0; i < squares.size(); ++i) {
        // Restoring first matters because the variant swap of squares 1 and 2 would otherwise undo
        // itself when apply runs twice.
        setLeftTw(squares[i], builtLeftTw[i]);
    }
    captions[1]->setText(builtFirstVoltage);
    for (size_t i : {size_t{2}, size_t{3}}) {
        squares[i]->setVisible(threePhase);
        captions[i]->setVisible(threePhase);
    }
    if (phaseNeutral) {
        captions[1]->setText(QStringLiteral("V L1-N"));
    }
    if (!variantEdition) {
        return;
    }
    // Only the two squares change places; their captions keep their own positions.
    if (threePhase) {
        const double first = leftTw(squares[1]);
        setLeftTw(squares[1], leftTw(squares[2]));
        setLeftTw(squares[2], first);
    } else {
        // On a single-phase device of the variant edition this caption replaces the
        // phase-to-neutral one.
        captions[1]->setText(QStringLiteral("VOLT"));
    }
}

void EventLegend::applyOfController() {
    // The variant edition is taken to be the one whose CustCod is 1.
    apply(DeviceStatus.ThreePhase, CurrentInstrument.PhaseNeutral, CustomSettings.CustCod == 1);
}

}  // namespace pelm
