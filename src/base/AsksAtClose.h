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
    [[nodiscard]] bool AsksAtCloseNow() const { return !LetGo() && WouldAskAtClose(); }
    // Asks now what the close would ask, for the program's end: true when the operator lets it go
    // (or nothing is asked).
    [[nodiscard]] bool LetGoBeforeEnd();
    // The same question for the window's own close (its close box, Esc, its Exit), whose close
    // waits for its job: let go, it closes when the job is over without asking again.
    [[nodiscard]] bool LetGoAtOwnClose();
    // The end did not come after all: the next close asks again. A close the window asked of its
    // own, that waits for its job, stays let go: it is not the end's to take back.
    void KeepAsking() { letGoForEnd_ = false; }
    // The window's own close is over (it was hidden): shown again, it asks again.
    void OwnCloseOver() { letGoOwn_ = false; }

  protected:
    AsksAtClose() = default;
    ~AsksAtClose() = default;
    AsksAtClose(const AsksAtClose&) = default;
    AsksAtClose& operator=(const AsksAtClose&) = default;

    // The operator let the window go (before the program's end, or at its own close that waits
    // for its job): its close asks nothing.
    [[nodiscard]] bool LetGo() const { return letGoForEnd_ || letGoOwn_; }
    [[nodiscard]] virtual bool WouldAskAtClose() const = 0;
    // Whether the window's own close asks too: not where that close is the window's Cancel, the
    // operator's own word that the edits go (only an end he did not choose asks then).
    [[nodiscard]] virtual bool OwnCloseAsks() const { return true; }
    // The question of the close: true when the operator lets go.
    [[nodiscard]] virtual bool AskAtClose() = 0;

  private:
    // Asks the close's question unless the window is let go already: true when it goes.
    [[nodiscard]] bool letGoNow(bool& letGo);

    bool letGoForEnd_ = false;
    bool letGoOwn_ = false;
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

// The operator kept a window's edits at an end: he is there, and the program goes on. The end (a
// session's too) is over with it, and every window asks afresh at its next close, whether it was
// asked at this end or let go.
void EndStoppedByAKeptEdit();

}  // namespace pelm
