#include "link/ReplyLedger.h"

#include <algorithm>
#include <array>

namespace pelm {
namespace {

// A pass takes a few dozen answers at most; the voids of the last ones are what its commit asks
// about. Older numbers beyond this many voids are taken as standing.
constexpr std::size_t kVoidsKept = 64;

struct Ledger {
    uint64_t next = 1;
    uint64_t last = 0;
    std::array<uint64_t, kVoidsKept> voids{};
    std::size_t nextVoid = 0;
};

Ledger& ledger() {
    static Ledger instance;
    return instance;
}

}  // namespace

uint64_t NoteReplyTaken() {
    Ledger& book = ledger();
    book.last = book.next++;
    return book.last;
}

void NoteRequestUnanswered() {
    ledger().last = 0;
}

uint64_t LastReplyNumber() {
    return ledger().last;
}

bool VoidLastReply() {
    Ledger& book = ledger();
    if (book.last == 0) {
        return false;
    }
    book.voids[book.nextVoid] = book.last;
    book.nextVoid = (book.nextVoid + 1) % kVoidsKept;
    // One proof voids it once; bytes that come later are no answer to void again.
    book.last = 0;
    return true;
}

bool ReplyVoid(uint64_t number) {
    if (number == 0) {
        return false;
    }
    const auto& voids = ledger().voids;
    return std::find(voids.cbegin(), voids.cend(), number) != voids.cend();
}

void ForgetReplies() {
    // Numbers go on from where they were: a value noted under an earlier number is never taken
    // for one of a later answer.
    const uint64_t next = ledger().next;
    ledger() = Ledger{};
    ledger().next = next;
}

}  // namespace pelm
