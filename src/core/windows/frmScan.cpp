/*
 * Builds the scan window's read-only grid: a heading row and a slot-number column drawn in button
 * colours, beside rows the scan fills through setCell and reads back through cell. Sizes are given
 * in twips and converted to pixels. The constructor runs load, which sets the column widths,
 * widens the state column to fit its longest word, writes the headings and sizes the window to the
 * columns and to 17 rows.
 */
#include "core/windows/frmScan.h"

#include <QFont>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

#include "base/Twips.h"
#include "base/WindowPlacement.h"
#include "texts/Texts.h"
#include "texts/TranslateForm.h"

namespace pelm {
namespace {

constexpr int kTitleText = 1;
constexpr double kRowTwips = 270;
constexpr std::array<double, frmScan::kColumns> kColumnTwips = {300, 2500, 1200, 2500};
// Text ids of the headings by column; column 0's entry is never read, because headings start at
// column 1.
constexpr std::array<int, frmScan::kColumns> kHeadingText = {0, 274, 3, 4};

// Row 0 and column 0 are the grid's fixed cells.
bool isFixed(int row, int column) {
    return row == 0 || column == 0;
}

}  // namespace

frmScan::frmScan(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmScan"));
    setTextId(this, kTitleText);
    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("griScan"));
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setFocusPolicy(Qt::NoFocus);
    QFont font = grid_->font();
    font.setPointSizeF(8);
    grid_->setFont(font);
    // A minimum section size of 1 lets the twip-derived default row height apply even when it is
    // smaller than the style's usual minimum.
    grid_->verticalHeader()->setMinimumSectionSize(1);
    grid_->verticalHeader()->setDefaultSectionSize(twipsToPixels(kRowTwips));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
    load();
    // Runs after load, so the window already has its final size.
    KeepOnScreen(this);
}

void frmScan::load() {
    TranslateForm(this);
    grid_->setColumnCount(kColumns);
    int width = 0;
    for (int c = 0; c < kColumns; ++c) {
        grid_->setColumnWidth(c, twipsToPixels(kColumnTwips[static_cast<size_t>(c)]));
        width += grid_->columnWidth(c);
    }
    // The longest state must be readable whatever the font.
    const int stateWidth =
        grid_->fontMetrics().horizontalAdvance(QStringLiteral("UNRECOGNIZED")) + 12;
    // Column 2 and the window's total width grow by the same amount: a 80-pixel column whose word
    // needs 102 pixels makes both grow by 22.
    if (grid_->columnWidth(2) < stateWidth) {
        width += stateWidth - grid_->columnWidth(2);
        grid_->setColumnWidth(2, stateWidth);
    }
    // One row first, so setCell, which ignores rows at or past rowCount, accepts the heading row.
    grid_->setRowCount(1);
    for (int c = 1; c < kColumns; ++c) {
        setCell(0, c, GetText(kHeadingText[static_cast<size_t>(c)]));
    }
    grid_->setRowCount(kRows);
    const int rowHeight = grid_->verticalHeader()->defaultSectionSize();
    // The window is high enough for 17 rows only, so the rest of the 33 rows scroll.
    resize(width + 24, rowHeight * 17 + 4);
}

// Items are created on first write; their alignment and, for fixed cells, the button colours of
// the window's current palette are set only then, so later writes change just the text.
void frmScan::setCell(int row, int column, const QString& text) {
    if (row < 0 || row >= grid_->rowCount() || column < 0 || column >= kColumns) {
        return;
    }
    QTableWidgetItem* item = grid_->item(row, column);
    if (item == nullptr) {
        item = new QTableWidgetItem();
        if (column == 3) {
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        }
        if (isFixed(row, column)) {
            item->setBackground(palette().button());
            item->setForeground(palette().buttonText());
        }
        grid_->setItem(row, column, item);
    }
    item->setText(text);
}

// A cell never written gives an empty string, the same as one written empty.
QString frmScan::cell(int row, int column) const {
    const QTableWidgetItem* item = grid_->item(row, column);
    return item != nullptr ? item->text() : QString();
}

}  // namespace pelm
