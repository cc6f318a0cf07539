#pragma once

#include <QWidget>

class QTableWidget;

namespace pelm {

// The scan window: one grid row per instrument slot, filled by the scan as it identifies the
// slots. Row 0 holds the headings; rows 1 to 32 are the slots 1 to 32. Columns: 0 the slot
// number, 1 the slot's name, 2 its state, 3 model name and software revision.
class frmScan : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kRows = 33;
    static constexpr int kColumns = 4;

    // Builds the window (its load step); owned by parent when one is given.
    explicit frmScan(QWidget* parent = nullptr);

    [[nodiscard]] QTableWidget* griScan() const { return grid_; }

    // Puts the text into a cell; a cell outside the grid is ignored.
    void setCell(int row, int column, const QString& text);
    [[nodiscard]] QString cell(int row, int column) const;

  private:
    void load();

    QTableWidget* grid_ = nullptr;
};

}  // namespace pelm
