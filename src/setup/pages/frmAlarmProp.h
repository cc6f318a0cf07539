#pragma once

#include <QList>

#include "setup/pages/AlarmTableFile.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QScrollBar;

#include "setup/pages/TransferDialog.h"

namespace pelm {

class Label;
class LineShape;

// The alarm-properties window: a row per alarm (enabled, relay, disconnect, delay and its
// unit) on a sheet that a scroll bar moves, the A07 value on controllers that have it, and
// Transmit, Receive, Default and Exit. It only raises the read and write jobs.
class frmAlarmProp : public TransferDialog {
    Q_OBJECT

  public:
    struct Row {
        Label* labAlaNum = nullptr;
        Label* labAlaDesc = nullptr;
        QCheckBox* chkAlaEnable = nullptr;
        QCheckBox* chkAlaRelay = nullptr;
        QCheckBox* chkAlaSlow = nullptr;
        QLineEdit* txtAlaDelay = nullptr;
        QWidget* FrameOpt = nullptr;
        QRadioButton* optAlaSec = nullptr;
        QRadioButton* optAlaMin = nullptr;
    };

    explicit frmAlarmProp(QWidget* parent = nullptr);

    void AddRow(const AlarmTableRow& row);
    void AddSeparator(double y);
    void SetTitle(const QString& title);
    void FitScrollBar(double lastY);

    [[nodiscard]] int RowCount() const { return static_cast<int>(rows_.size()) - 1; }
    [[nodiscard]] const Row* row(int i) const;

    [[nodiscard]] Label* labOvrSte() const { return labOvrSte_; }
    [[nodiscard]] QLineEdit* txtOvrSte() const { return txtOvrSte_; }
    [[nodiscard]] QScrollBar* VScroll1() const { return vscroll_; }
    [[nodiscard]] QWidget* Frame3() const { return frame3_; }

    void Form_Activate() override;
    void txtAlaDelay_Validate(int i);
    void DefButton_Click() override;
    void RxButton_Click() override;
    void TxButton_Click() override;

  protected:
    [[nodiscard]] bool HoldsUnsentEdits() const override;

  private:
    QGroupBox* frame1_ = nullptr;
    QWidget* frame2_ = nullptr;
    QWidget* frame3_ = nullptr;
    QScrollBar* vscroll_ = nullptr;
    Label* labOvrSte_ = nullptr;
    QLineEdit* txtOvrSte_ = nullptr;
    QList<Row> rows_;
    // How far the switch-off and the delay columns moved right to give their heading room.
    double slowShiftTw_ = 0.0;
    double delayShiftTw_ = 0.0;
    QList<LineShape*> lines_;
};

[[nodiscard]] frmAlarmProp* FindAlarmForm();

// Unloads the alarm window when it is loaded, lets pending events run once, then loads a
// fresh one, hidden, owned by the main window when there is one.
[[nodiscard]] frmAlarmProp* ReloadAlarmForm();

}  // namespace pelm
