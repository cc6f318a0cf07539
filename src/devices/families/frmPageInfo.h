#pragma once

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pelm {

// The information-page window: eight lines of twenty characters to read from the current Tarv,
// edit, fill with a demonstration text and write back. Reading and writing are posted to the
// main loop, which disables the buttons for the transfer.
class frmPageInfo : public QWidget {
    Q_OBJECT

  public:
    explicit frmPageInfo(QWidget* parent = nullptr);

    [[nodiscard]] QLabel* lblTitle() const { return lblTitle_; }
    [[nodiscard]] QLineEdit* txtLine(int line) const {
        return txtLine_.at(static_cast<size_t>(line));
    }
    [[nodiscard]] QPushButton* cmdRead() const { return cmdRead_; }
    [[nodiscard]] QPushButton* cmdDemo() const { return cmdDemo_; }
    [[nodiscard]] QPushButton* cmdWrite() const { return cmdWrite_; }

    // The write button follows the login (also at each activation).
    void Form_Activate();

    void cmdRead_Click();
    void cmdDemo_Click();
    void cmdWrite_Click();

  protected:
    bool event(QEvent* e) override;

  private:
    QLabel* lblTitle_ = nullptr;
    std::array<QLineEdit*, 8> txtLine_{};
    QPushButton* cmdRead_ = nullptr;
    QPushButton* cmdDemo_ = nullptr;
    QPushButton* cmdWrite_ = nullptr;
};

// The page window when it is loaded; nullptr otherwise (it is never created here).
[[nodiscard]] frmPageInfo* PageInfoWindow();

[[nodiscard]] QWidget* Create_frmPageInfo();

}  // namespace pelm
