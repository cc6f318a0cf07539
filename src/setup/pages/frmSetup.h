#pragma once

#include <QList>

#include "setup/pages/PageTable.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QScrollBar;
class QSlider;

#include "setup/pages/TransferDialog.h"

namespace pelm {

class Label;
class LineShape;

// The window of one Pelm setup page: a row per parameter on a sheet that a scroll bar moves,
// and Transmit, Receive, Default and Exit. It never talks to the device: Receive and Transmit
// raise the read and write jobs that the main loop serves.
class frmSetup : public TransferDialog {
    Q_OBJECT

  public:
    // The controls of row i (element i of each control array).
    struct Row {
        Label* PLab = nullptr;
        Label* BasDesc = nullptr;
        Label* BasVal = nullptr;
        QSlider* BasScroll = nullptr;
        QComboBox* BasCombo = nullptr;
        QCheckBox* BasK = nullptr;
        QCheckBox* BasM = nullptr;
    };

    explicit frmSetup(QWidget* parent = nullptr);
    // The access codes the page read go with the window.
    ~frmSetup() override;

    // Builds the next row from a table row, hidden controls as the control type wants them.
    void AddRow(const PageTableRow& row);
    // A separator line across the sheet at y twips.
    void AddSeparator(double y);
    // Frame1 takes the title; the window the title, " - " and the instrument list's text.
    void SetTitle(const QString& title, const QString& instrument);
    // Shows the scroll bar when y, the last row or separator, lies below the visible area.
    void FitScrollBar(double lastY);
    // From now on the rows' controls call their handlers.
    void ConnectRows();

    [[nodiscard]] int RowCount() const { return static_cast<int>(rows_.size()) - 1; }
    // Row i, or nullptr when the window has no such row.
    [[nodiscard]] const Row* row(int i) const;
    [[nodiscard]] QList<LineShape*> LineSep() const { return lines_; }

    // Sets row i's value text; a change of the text marks the page as changed.
    void SetValueText(int i, const QString& text);

    [[nodiscard]] QGroupBox* Frame1() const { return frame1_; }
    [[nodiscard]] QWidget* Frame2() const { return frame2_; }
    [[nodiscard]] QWidget* Frame3() const { return frame3_; }
    [[nodiscard]] QScrollBar* VScroll1() const { return vscroll_; }

    // Handlers.
    void Form_Activate() override;
    void BasVal_DblClick(int i);
    void DefButton_Click() override;
    void RxButton_Click() override;
    void TxButton_Click() override;
    void VScroll1_Change(int value);

  protected:
    [[nodiscard]] bool HoldsUnsentEdits() const override;

  private:
    void Row_Changed(int i);
    void BasKM_Click(int i, bool kBox);

    QGroupBox* frame1_ = nullptr;
    QWidget* frame2_ = nullptr;
    QWidget* frame3_ = nullptr;
    QScrollBar* vscroll_ = nullptr;
    QList<Row> rows_;  // element 0: the hidden design row
    QList<LineShape*> lines_;
};

// The loaded setup window, or nullptr.
[[nodiscard]] frmSetup* FindSetupForm();

// Unloads the setup window when it is loaded, then loads a fresh one, hidden, owned by the
// main window when there is one.
[[nodiscard]] frmSetup* ReloadSetupForm();

}  // namespace pelm
