#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

namespace pelm {

// The shared wait window of long operations: a first message line, a progress bar, a second
// message line and Cancel. Cancel (or Escape) raises WaitCancel, which cancellable
// operations test between items, and closes the window; it never interrupts a device
// transaction.
class frmWait : public QDialog {
    Q_OBJECT

  public:
    // The bar colour as a colour reference (red 235, green 104, blue 60).
    static constexpr int32_t kBarColour = 3959019;

    explicit frmWait(QWidget* parent = nullptr);

    [[nodiscard]] QLabel* Label1() const { return label1_; }
    [[nodiscard]] QProgressBar* barWait() const { return bar_; }
    [[nodiscard]] QLabel* Label2() const { return label2_; }
    [[nodiscard]] QPushButton* Command1() const { return command1_; }

    // Centres the window over the main window (over the screen when there is none).
    void CenterOnMain();

    void Command1_Click();

  public Q_SLOTS:
    void reject() override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QLabel* label1_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* label2_ = nullptr;
    QPushButton* command1_ = nullptr;
};

// The wait window, loaded (translated, centred and coloured) on first use.
[[nodiscard]] frmWait& WaitForm();
// The loaded wait window, or nullptr; looking never loads it.
[[nodiscard]] frmWait* FindWaitForm();

// Shows the window modeless, with the bar at 0 of max (a maximum below 1 counts as 1) and
// the first line text, or text 33 when text is empty.
void Wait_Start(int16_t max, const QString& text);

// Processes pending window events (so that a Cancel click is seen), then moves the bar to
// value when it lies within the bar, and repaints. Nothing is shown again after Cancel.
void Wait_Step(int16_t value);

// The second message line.
void Wait_Text(const QString& text);

// Closes the window at the end of an operation.
void Wait_Close();

// The colour of a progress bar, given as a colour reference (red in the low byte).
void ColoreBarra(QProgressBar* bar, int32_t colour);
void SetBarColor_Wait(QProgressBar* bar, int32_t colour);

}  // namespace pelm
