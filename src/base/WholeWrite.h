#pragma once

#include <QString>

namespace pelm {

// A write whose requests the controller keeps one by one, with no store command at its end to
// take them together: cut short, it leaves the controller half of the new values and half of the
// old. While one lives, the end asked of the jobs (the close of the write's window, Esc, the
// program's end) is not seen by the job under way (DeviceJob::EndAsked answers false): the write
// goes on to its last request, and the close or the end comes as its job ends. Only what ends a
// write in any case ends it sooner: a request refused or unanswered (the controller's silence).
// The end that waited is logged with what it waited for. Made around such a write's requests
// alone, so that what its job does after them sees the end again.
class WholeWrite {
  public:
    // carries: the window whose edits the write takes to the controller (none: nullptr).
    explicit WholeWrite(QString what, const void* carries = nullptr);
    ~WholeWrite();
    WholeWrite(const WholeWrite&) = delete;
    WholeWrite& operator=(const WholeWrite&) = delete;

    // True while a write that must go whole is under way.
    [[nodiscard]] static bool UnderWay();
    // True while such a write takes the edits of window to the controller: they are on their way,
    // every one of them, and no longer edits a close would lose (its question would say a loss
    // that does not come, and hold the write half done while it waits).
    [[nodiscard]] static bool Carries(const void* window);

  private:
    QString what_;
    const void* carries_;
    const WholeWrite* outer_;
};

}  // namespace pelm
