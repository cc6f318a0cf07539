#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "setup/pages/PelmClock.h"
#include "setup/pages/SetupDialog.h"

class QLineEdit;
class QPushButton;
class QTimer;

namespace pelm {

class Label;

// The Pelm clock window: day, month, year, hours, minutes and seconds of the controller,
// refreshed every 800 ms until the operator edits a field, and Transmit and Auto set (the PC's
// time) for a logged-in operator. It only raises the read and write requests of the main loop.
class frmClock : public SetupDialog {
    Q_OBJECT

  public:
    explicit frmClock(QWidget* parent = nullptr);

    [[nodiscard]] QLineEdit* RtcText(int i) const { return fields_[static_cast<size_t>(i)]; }
    [[nodiscard]] Label* RtcLabel(int i) const { return headings_[static_cast<size_t>(i)]; }
    [[nodiscard]] QPushButton* TxButton() const { return tx_; }
    [[nodiscard]] QPushButton* AutoButton() const { return auto_; }
    [[nodiscard]] QTimer* Timer1() const { return timer_; }

    // The texts of the seven fields, in register order.
    [[nodiscard]] std::array<QString, kClockFields> FieldTexts() const;
    // Shows register values (year - 2000) in the fields.
    void ShowClock(const std::array<int16_t, kClockFields>& values);
    // Empties the fields: nothing read from the controller in use is there to show.
    void ShowNoClock();

    // The refresh runs from the load until a field is edited, and again after a write.
    [[nodiscard]] bool Refreshing() const;
    void StartRefresh();
    void StopRefresh();

    void Form_Activate() override;
    void Timer1_Timer();
    void RtcText_Click(int i);
    void RtcText_Change(int i);
    void TxButton_Click();
    void AutoButton_Click();

  protected:
    // A time typed into the fields and not transmitted.
    [[nodiscard]] bool HoldsUnsentEdits() const override { return typed_; }
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    // The button that Enter presses: Auto set while the window shows the controller's clock,
    // Transmit once the operator edits a field.
    void chooseDefault(QPushButton* button);

    std::array<QLineEdit*, kClockFields> fields_{};
    std::array<Label*, kClockFields> headings_{};
    QPushButton* tx_ = nullptr;
    QPushButton* auto_ = nullptr;
    QTimer* timer_ = nullptr;
    bool typed_ = false;  // a field was typed into since the refresh last ran
};

[[nodiscard]] frmClock* FindClockForm();

// The window factory of the main loop: a new clock window, hidden.
[[nodiscard]] QWidget* Create_frmClock();

}  // namespace pelm
