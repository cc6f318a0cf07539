#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace pelm {

// The incoming-call prompt: who calls, a count-down, and Yes (stay connected) or No.
class frmIncoming : public QDialog {
    Q_OBJECT

  public:
    explicit frmIncoming(QWidget* parent = nullptr);

    [[nodiscard]] QLabel* IncLab() const { return incLab_; }
    [[nodiscard]] QLabel* TimeLeft() const { return timeLeft_; }
    [[nodiscard]] QPushButton* YesButton() const { return yesButton_; }
    [[nodiscard]] QPushButton* NoButton() const { return noButton_; }

  public Q_SLOTS:
    // The prompt has no control box: it ends by Yes, No or its count-down, never by Esc or a
    // close (both come here through the dialog's closing).
    void reject() override {}

  private:
    QLabel* incLab_ = nullptr;
    QLabel* timeLeft_ = nullptr;
    QPushButton* yesButton_ = nullptr;
    QPushButton* noButton_ = nullptr;
};

}  // namespace pelm
