/*
 * Measures the width a control needs to show its text whole, and widens columns, rows, grid
 * columns and windows to it, moving the controls after them right. Widths and moves are applied in
 * twips, so later placement in twips keeps them.
 */
#include "base/FitText.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>

#include <algorithm>

#include "base/Twips.h"
#include "base/WindowPlacement.h"

namespace pelm {
namespace {

int labelFitWidth(const QLabel& label) {
    // A wrapping label answers 0, like an empty one, so it is never widened.
    if (label.text().isEmpty() || label.wordWrap()) {
        return 0;
    }
    // Qt's own hint, without a width a subclass asks its layout for.
    return label.QLabel::sizeHint().width();
}

// The style's hint of a push button without its least width for any button.
int pushButtonFitWidth(const QPushButton& button) {
    if (button.text().isEmpty()) {
        return 0;
    }
    QStyleOptionButton option;
    option.initFrom(&button);
    const QStyle* style = button.style();
    // Measured with the mnemonic ampersand hidden, as the button shows its text.
    const int text = button.fontMetrics().size(Qt::TextShowMnemonic, button.text()).width();
    const int icon = button.icon().isNull() ? 0 : button.iconSize().width() + 4;
    return text + icon +
           2 * (style->pixelMetric(QStyle::PM_ButtonMargin, &option, &button) +
                style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &button));
}

}  // namespace

int TextFitWidth(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        return labelFitWidth(*label);
    }
    if (const auto* push = qobject_cast<const QPushButton*>(&control)) {
        return pushButtonFitWidth(*push);
    }
    if (qobject_cast<const QCheckBox*>(&control) != nullptr ||
        qobject_cast<const QRadioButton*>(&control) != nullptr) {
        // Both kinds are QAbstractButton, so the static cast holds, and their own hint includes
        // the indicator.
        const auto& box = static_cast<const QAbstractButton&>(control);
        return box.text().isEmpty() ? 0 : box.sizeHint().width();
    }
    return 0;
}

int WidenColumnToText(const QList<QWidget*>& column, const QList<QWidget*>& beside) {
    int lack = 0;
    for (const QWidget* control : column) {
        // The lack is the largest shortfall: widths 80 and 100 needing 95 and 110 give 15.
        lack = std::max(lack, TextFitWidth(*control) - control->width());
    }
    if (lack <= 0) {
        return 0;
    }
    // In twips, so that a later move or resize in twips keeps the widening.
    const double extra = pixelsToTwips(lack);
    for (QWidget* control : column) {
        setWidthTw(control, widthTw(control) + extra);
    }
    for (QWidget* control : beside) {
        setLeftTw(control, leftTw(control) + extra);
    }
    return lack;
}

int WidenRowToText(const QList<QWidget*>& row) {
    int added = 0;
    for (qsizetype i = 0; i < row.size(); ++i) {
        // Each control widens alone and pushes only those after it, and the pixels added sum over
        // the row.
        added += WidenColumnToText({row[i]}, row.mid(i + 1));
    }
    return added;
}

int WidenGridColumn(QTableView& grid, int column, int designWidth) {
    grid.resizeColumnToContents(column);
    // The content width wins only when wider than the design: 70 against 90 keeps 90 and answers
    // 0.
    const int width = std::max(grid.columnWidth(column), designWidth);
    grid.setColumnWidth(column, width);
    return width - designWidth;
}

void WidenToCaption(QWidget& window) {
    const int extra = CaptionWidth(window) - window.width();
    if (extra <= 0) {
        return;
    }
    window.setFixedWidth(window.width() + extra);
    // Half the extra, rounded down by integer division, keeps the controls centred.
    const double shift = pixelsToTwips(extra / 2);
    // Only direct children move; their own children move with them.
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        setLeftTw(child, leftTw(child) + shift);
    }
}

}  // namespace pelm
