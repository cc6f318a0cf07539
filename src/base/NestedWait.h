#pragma once

namespace pelm {

// What a local wait waits for: work under way (a device reply, a pause, a round of window
// events) or the operator (a prompt, a modal window, a file or printer dialog).
enum class WaitKind { Work, User };

// Marks a local wait for its life. Window events run inside such waits, so code that must not
// run nested (a pass of the main loop, device work of a window) asks whether one is under way.
class NestedWait {
  public:
    explicit NestedWait(WaitKind kind);
    ~NestedWait();
    NestedWait(const NestedWait&) = delete;
    NestedWait& operator=(const NestedWait&) = delete;

  private:
    int previousUserDepth_;
};

// True while any local wait is under way.
[[nodiscard]] bool InsideWait();

// The number of waits under way, nested in one another.
[[nodiscard]] int WaitDepth();

// The depth of the innermost wait for the operator under way (1 for the outermost wait); 0 when
// there is none. Waits deeper than it run inside what the operator does meanwhile.
[[nodiscard]] int OperatorWaitDepth();

}  // namespace pelm
