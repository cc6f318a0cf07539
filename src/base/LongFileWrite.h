#pragma once

#include <QString>

#include <functional>

namespace pelm {

// A file written over many turns of the event loop (the data log's export, with its progress):
// the window events of those turns may ask the program's end. Taken there, the way out would close
// the writer's windows under it and drop the file the operator asked for; instead it waits, as it
// waits for a device job, and runs once the write is over (its result told). While one lives,
// WaitForIt holds the work asked until the outermost one ends.
class LongFileWrite {
  public:
    // what: the file as the operator knows it, for the debug log.
    explicit LongFileWrite(QString what);
    // Runs the work that waited for the write, in the order asked.
    ~LongFileWrite();
    LongFileWrite(const LongFileWrite&) = delete;
    LongFileWrite& operator=(const LongFileWrite&) = delete;

    // True while such a write is under way.
    [[nodiscard]] static bool UnderWay();

    // Holds work (the program's way out) until the outermost write under way is over; the wait is
    // logged with the file it waits for. False, and nothing held, when none is under way.
    [[nodiscard]] static bool WaitForIt(const QString& work, std::function<void()> then);

  private:
    QString what_;
    const LongFileWrite* outer_;
};

}  // namespace pelm
