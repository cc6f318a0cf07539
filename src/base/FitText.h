#pragma once

#include <QList>

class QTableView;
class QWidget;

namespace pelm {

// The width at which a label, push button, check box or option box shows its text whole, with
// the margins its style draws around it (a label is measured line by line); 0 for a control of
// another kind or without text.
[[nodiscard]] int TextFitWidth(const QWidget& control);

// Controls of one column (captions with their fields to their right, or a row of one button)
// are placed at design widths that some translations outgrow. When the text of any of them does
// not fit, every control of the column is widened by what the most crowded one lacks and the
// controls `beside` it are moved right by as much. Answers the pixels added; 0 when all fit.
int WidenColumnToText(const QList<QWidget*>& column, const QList<QWidget*>& beside = {});

// A row of controls left to right (buttons along the bottom of a window): each one whose text
// does not fit is widened, the ones after it moved right by as much. Answers the pixels added.
int WidenRowToText(const QList<QWidget*>& row);

// A grid column of a design width (pixels) that some texts or headings of a language outgrow
// is widened to them, never made narrower than its design. Answers the pixels gained over it.
int WidenGridColumn(QTableView& grid, int column, int designWidth);

// A window of fixed width whose caption is wider than it opens wide enough to show the caption
// whole in its title bar, its controls moved right by half the difference to stay centred.
void WidenToCaption(QWidget& window);

}  // namespace pelm
