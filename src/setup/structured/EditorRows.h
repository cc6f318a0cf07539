#pragma once

#include <QString>

#include <array>
#include <cstdint>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;
class QWidget;

namespace pelm {

class frmSetupX;

// One editor row of the structured setup window: the controls made for row r from the
// templates of the editor frame, placed at rowTop(r) = (r - 1) x 560 + 200 twips.
struct EditorRow {
    int index = 0;  // r, 1 to 50
    QLabel* PLab = nullptr;
    QLabel* BasDesc = nullptr;
    QLabel* ImgParLock = nullptr;
    QLineEdit* BasVal = nullptr;
    QLabel* lblUdm = nullptr;
    QSpinBox* UpDown = nullptr;
    QSlider* BasScroll = nullptr;
    QComboBox* BasCombo = nullptr;
    QLineEdit* BasText = nullptr;
    QLineEdit* BasIp = nullptr;
    std::array<QLineEdit*, 4> BasIP{};
    QFrame* LineSep = nullptr;
    QString ScrollTag;  // decimals used when a value is typed into BasVal
};

inline constexpr int kRowHeightTw = 560;
inline constexpr int kFirstRowTopTw = 200;
[[nodiscard]] constexpr int RowTopTw(int r) {
    return (r - 1) * kRowHeightTw + kFirstRowTopTw;
}

// Creates rows 1..n in the window's row frame (Frame3), all visible but the lock signs,
// sizes the frame and applies the scroll bar rule.
void CaricoOggetti(frmSetupX& window, uint8_t n);

// Removes every row of the window's row frame.
void ScaricoOggetti(frmSetupX& window);

// The number of a node key: kind "M" its characters 2-3, "S" 5-6, "P" 8-9; 0 for anything
// unreadable or any other kind.
[[nodiscard]] uint8_t NumeroDaChiave(const QString& kind, const QString& key);

}  // namespace pelm
