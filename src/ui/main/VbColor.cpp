#include "ui/main/VbColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace pelm {

QColor systemColor(int index) {
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
        case 1:   // desktop
        case 12:  // application workspace
            return palette.color(QPalette::Dark);
        case 5:  // window background
            return palette.color(QPalette::Base);
        case 6:  // window frame
            return palette.color(QPalette::Shadow);
        case 8:  // window text
            return palette.color(QPalette::Text);
        case 13:  // highlight
            return palette.color(QPalette::Highlight);
        case 14:  // highlighted text
            return palette.color(QPalette::HighlightedText);
        case 16:  // button shadow
            return palette.color(QPalette::Mid);
        case 17:  // grey text
            return palette.color(QPalette::Disabled, QPalette::Text);
        case 18:  // button text
            return palette.color(QPalette::ButtonText);
        case 20:  // button highlight
            return palette.color(QPalette::Light);
        case 21:  // 3-D dark shadow
            return palette.color(QPalette::Shadow);
        case 22:  // 3-D light
            return palette.color(QPalette::Midlight);
        case 23:  // tool tip text
            return palette.color(QPalette::ToolTipText);
        case 24:  // tool tip background
            return palette.color(QPalette::ToolTipBase);
        default:  // 15 button face and every other index
            return palette.color(QPalette::Button);
    }
}

QColor fromVbColor(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    if ((bits & 0x80000000U) != 0) {
        return systemColor(static_cast<int>(bits & 0xFFU));
    }
    return {static_cast<int>(bits & 0xFFU), static_cast<int>((bits >> 8) & 0xFFU),
            static_cast<int>((bits >> 16) & 0xFFU)};
}

int32_t toVbColor(const QColor& color) {
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

}  // namespace pelm
