#pragma once

#include <QDialog>

#include "base/AsksAtClose.h"
#include "link/ReplyLedger.h"
#include "state/ControllerIdentity.h"

namespace pelm {

// A setup window with one way out: Exit, Esc and a close asked by the window manager all close
// it through its closeEvent, which drops edits not yet sent only when the operator agrees
// (question 102) and then unloads the window. A close asked while the window's device work runs
// waits until that work has ended. The window refreshes itself (Form_Activate) each time it is
// shown or activated, and each time the login changes (FollowLoginLevel).
//
// The values a window holds belong to the controller they were read from: its Transmit sends
// them to that controller only.
class SetupDialog : public QDialog, public AsksAtClose {
    Q_OBJECT

  public:
    SetupDialog(QWidget* parent, Qt::WindowFlags flags);

    virtual void Form_Activate() = 0;

    // The window's Exit button: the same close as Esc and the close box.
    void ExitButton_Click() { close(); }

    // The window is on screen with edits not yet sent to the controller.
    [[nodiscard]] bool ShowsUnsentEdits() const { return isVisible() && HoldsUnsentEdits(); }

    // A read of the window's values from the current controller begins. Values read before from
    // another controller are mixed with this one's until the read succeeds.
    void ReadBegins();
    // A read of the window's values from the current controller succeeded. Unless a value it took
    // was proven another request's after its pass (the values then count as not read, and the
    // operator hears why).
    void ReadSucceeded();
    [[nodiscard]] bool ValuesRead() const { return readFrom_.Known(); }
    // The controller the values were read from; none known before a read succeeded.
    [[nodiscard]] const ControllerIdentity& ReadFrom() const { return readFrom_; }
    // The answers the values were read from: the writes of a Transmit carry them (WritesCarry).
    [[nodiscard]] const AnswerWatch& ReadAnswers() const { return readAnswers_; }

    // Transmit's guard: true when the values were read from the controller in use. Otherwise it
    // tells the operator to read them first (never read), that they belong to another
    // controller, or that one of them was since proven another request's, and answers false.
    [[nodiscard]] bool MayTransmit() const;

  protected:
    // The window holds edits not yet sent to the controller.
    [[nodiscard]] virtual bool HoldsUnsentEdits() const { return false; }
    [[nodiscard]] bool WouldAskAtClose() const override {
        return !unloading_ && HoldsUnsentEdits();
    }
    [[nodiscard]] bool AskAtClose() override;

    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

  private:
    bool unloading_ = false;  // the close was accepted: the window goes without asking again
    ControllerIdentity readFrom_;
    // The read under way, and the one the values came from.
    AnswerWatch reading_;
    AnswerWatch readAnswers_;
};

// Before a routine closes or builds anew the windows it is given (those not loaded are
// nullptr): true when none of them shows unsent edits, or the operator agrees to lose them
// (question 102, asked once).
[[nodiscard]] bool MayDropUnsentEdits(std::initializer_list<const SetupDialog*> windows);

}  // namespace pelm
