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
    explicit WholeWrite(QString what);
    ~WholeWrite();
    WholeWrite(const WholeWrite&) = delete;
    WholeWrite& operator=(const WholeWrite&) = delete;

    // True while a write that must go whole is under way.
    [[nodiscard]] static bool UnderWay();

  private:
    QString what_;
    const WholeWrite* outer_;
};

}  // namespace pelm
