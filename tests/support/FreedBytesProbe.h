#pragma once

#include <QByteArray>

namespace pelm::test {

// Watches the heap blocks freed while it lives: whether one of them was let go with a piece of
// bytes still in it, that is without the wipe a secret must have. It looks either at every block
// or only at the arrays the scripted links hand to the program (their readAll), which are the
// program's own from then on. It needs the address sanitizer's allocator hooks; without them
// available() is false and nothing is watched.
class FreedBytesProbe {
  public:
    enum class Blocks { Any, HandedOut };

    FreedBytesProbe(const QByteArray& piece, Blocks blocks);
    ~FreedBytesProbe();
    FreedBytesProbe(const FreedBytesProbe&) = delete;
    FreedBytesProbe& operator=(const FreedBytesProbe&) = delete;

    [[nodiscard]] static bool available();
    // A block holding the piece was freed since the probe was made.
    [[nodiscard]] bool found() const;

    // The scripted links call this for every array they hand out.
    static void watch(const QByteArray& handedOut);
};

}  // namespace pelm::test
