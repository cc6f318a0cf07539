#pragma once

namespace pelm {

// A window whose close asks before something of the operator's is lost (edits not yet sent, a
// bank test under way) and stays open on a No. The program's end asks these questions first,
// before any job under way is asked to end: a No keeps the program going with every job as it
// was, none cut off without a word. A window let go that way closes at the end without asking
// again.
class AsksAtClose {
  public:
    // True when the window's close would ask now.
    [[nodiscard]] bool AsksAtCloseNow() const { return !letGo_ && WouldAskAtClose(); }
    // Asks now what the close would ask: true when the operator lets it go (or nothing is asked).
    [[nodiscard]] bool LetGoBeforeEnd();
    // The end did not come after all: the next close asks again.
    void KeepAsking() { letGo_ = false; }

  protected:
    AsksAtClose() = default;
    ~AsksAtClose() = default;
    AsksAtClose(const AsksAtClose&) = default;
    AsksAtClose& operator=(const AsksAtClose&) = default;

    // The operator let the window go before the program's end: its close asks nothing.
    [[nodiscard]] bool LetGo() const { return letGo_; }
    [[nodiscard]] virtual bool WouldAskAtClose() const = 0;
    // The question of the close: true when the operator lets go.
    [[nodiscard]] virtual bool AskAtClose() = 0;

  private:
    bool letGo_ = false;
};

// True when an open (visible) window's close would ask now.
[[nodiscard]] bool AnyWindowAsksAtClose();

// Asks every open window's question, before the program's end is decided: false at the first one
// the operator keeps, and then every window asks again at its next close. Each window judged is
// kept from use from its answer on, until OpenWindowsKeepAsking: an edit it took after its
// question would be lost without one.
[[nodiscard]] bool OpenWindowsLetGo();

// The program's end did not come, or is over: every window asks again at its next close, and the
// windows judged are usable again.
void OpenWindowsKeepAsking();

}  // namespace pelm
