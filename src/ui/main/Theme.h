#pragma once

#include <QColor>
#include <QFont>

namespace pelm::theme {

// The look of the main window and its controls: one sans-serif family, sizes in
// points at 96 dots per inch (so that a size keeps its pixels on every screen,
// like the twip geometry), and a small set of colours.

[[nodiscard]] QFont font(double points, bool bold = false);
[[nodiscard]] QFont condensedFont(double points, bool bold = false);

inline const QColor kInk{0x1F, 0x29, 0x33};        // text on panels
inline const QColor kMutedInk{0x55, 0x61, 0x6E};   // captions and legends
inline const QColor kFace{0xE6, 0xE9, 0xED};       // panel faces
inline const QColor kWell{0xF8, 0xF9, 0xFA};       // bar wells and value boxes
inline const QColor kFormBack{0x5B, 0x6B, 0x7C};   // window background before the edition colour
inline const QColor kStripBack{226, 226, 226};     // step strip viewport (light grey)
inline const QColor kGrid{0xC5, 0xCC, 0xD4};       // dial rim and axes
inline const QColor kFloodBlue{0x1F, 0x6F, 0xD0};  // bars filled from the bottom or the left
inline const QColor kFloodRed{0xD0, 0x34, 0x2C};   // the remove half of the delta-kvar gauge
inline const QColor kDigitBack{128, 0, 0};         // seven-segment panels and IND/CAP indicators
inline const QColor kDigitLit{255, 0, 0};          // lit segments
inline const QColor kPhase1{0, 0, 255};            // phase colours of the dial
inline const QColor kPhase2{0, 192, 0};
inline const QColor kPhase3{255, 0, 255};

}  // namespace pelm::theme
