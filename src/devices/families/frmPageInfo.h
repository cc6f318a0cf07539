#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <optional>

#include "base/AsksAtClose.h"
#include "link/ReplyLedger.h"
#include "state/ControllerIdentity.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace pelm {

// The information-page window: eight lines of twenty characters to read from the current Tarv,
// edit, fill with a demonstration text and write back. Reading and writing are posted to the
// main loop, which disables the buttons for the transfer.
class frmPageInfo : public QWidget, public AsksAtClose {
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
    // Offers the buttons (a transfer holds them all; Write needs the login besides).
    void offerButtons(bool transmit, bool read, bool demo);

    void cmdRead_Click();
    void cmdDemo_Click();
    void cmdWrite_Click();

    // The controller the page was read from; none before a read.
    [[nodiscard]] const ControllerIdentity& readFrom() const { return readFrom_; }
    // The answers the page was read from: a late proof that one was another request's voids the
    // page for a write back.
    [[nodiscard]] AnswerWatch& readAnswers() { return readAnswers_; }
    // A read of the whole page from that controller has put these texts into the boxes.
    void takeRead(const ControllerIdentity& from, const std::array<QString, 8>& shown);
    // The box of the line holds what the operator typed (or the demonstration put there): it
    // differs from what the controller holds there as far as the window knows. A line never
    // read and never typed into is nobody's text: it is not written.
    [[nodiscard]] bool lineEdited(int line) const;
    // The line was written whole to the controller read from: it holds what the box shows.
    void lineWritten(int line);
    // The text the controller holds in the line as far as the window knows (as the read showed
    // it, or as last written); nothing before a read.
    [[nodiscard]] std::optional<QString> heldText(int line) const;
    // A line is edited and not written.
    [[nodiscard]] bool HoldsUnsentEdits() const;

  protected:
    bool event(QEvent* e) override;
    // Esc, the close box and the program's end: edited lines go only when the operator lets
    // them go.
    void closeEvent(QCloseEvent* e) override;

    [[nodiscard]] bool WouldAskAtClose() const override { return HoldsUnsentEdits(); }
    [[nodiscard]] bool AskAtClose() override;

  private:
    QLabel* lblTitle_ = nullptr;
    std::array<QLineEdit*, 8> txtLine_{};
    QPushButton* cmdRead_ = nullptr;
    QPushButton* cmdDemo_ = nullptr;
    QPushButton* cmdWrite_ = nullptr;
    ControllerIdentity readFrom_;
    AnswerWatch readAnswers_;
    bool readOffered_ = true;  // Read as last offered: off while a transfer holds the buttons
    std::array<std::optional<QString>, 8> onDevice_{};
    std::array<bool, 8> typed_{};
};

// The page window when it is loaded; nullptr otherwise (it is never created here).
[[nodiscard]] frmPageInfo* PageInfoWindow();

[[nodiscard]] QWidget* Create_frmPageInfo();

}  // namespace pelm
