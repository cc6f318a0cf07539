#include "link/ReplyLedger.h"

#include <algorithm>
#include <array>
#include <vector>

namespace pelm {
namespace {

// A pass takes a few dozen answers at most; the voids of the last ones are what its commit asks
// about. Older numbers beyond this many voids are taken as standing.
constexpr std::size_t kVoidsKept = 64;

struct Ledger {
    uint64_t next = 1;
    uint64_t last = 0;
    bool lastInUse = false;
    bool lastClaimed = false;
    bool lastEcho = false;
    std::array<uint64_t, kVoidsKept> voids{};
    std::size_t nextVoid = 0;
};

Ledger& ledger() {
    static Ledger instance;
    return instance;
}

std::vector<AnswerWatch*>& watches() {
    static std::vector<AnswerWatch*> all;
    return all;
}

}  // namespace

uint64_t NoteReplyTaken(Answer kind) {
    Ledger& book = ledger();
    book.last = book.next++;
    book.lastInUse = false;
    book.lastClaimed = false;
    book.lastEcho = kind == Answer::WriteEcho;
    return book.last;
}

void NoteRequestUnanswered() {
    ledger().last = 0;
    ledger().lastInUse = false;
    ledger().lastClaimed = false;
    ledger().lastEcho = false;
}

void NoteAnswerOutOfStep() {
    Ledger& book = ledger();
    book.voids[book.nextVoid] = book.next++;
    book.nextVoid = (book.nextVoid + 1) % kVoidsKept;
    book.last = 0;
    book.lastInUse = false;
    book.lastClaimed = false;
    book.lastEcho = false;
}

void NoteLastReplyInUse() {
    if (ledger().last != 0) {
        ledger().lastInUse = true;
    }
}

uint64_t LastReplyNumber() {
    return ledger().last;
}

uint64_t NewestReplyNumber() {
    return ledger().next - 1;
}

Voided VoidLastReply(bool byAnEcho) {
    Ledger& book = ledger();
    if (book.last == 0) {
        return Voided::None;
    }
    const uint64_t voided = book.last;
    const bool inUse = book.lastInUse;
    const bool claimed = book.lastClaimed;
    const bool echo = book.lastEcho && byAnEcho;
    book.voids[book.nextVoid] = voided;
    book.nextVoid = (book.nextVoid + 1) % kVoidsKept;
    // One proof voids it once; bytes that come later are no answer to void again.
    book.last = 0;
    book.lastInUse = false;
    book.lastClaimed = false;
    book.lastEcho = false;
    for (AnswerWatch* watch : watches()) {
        watch->proven(voided, inUse, claimed, echo);
    }
    return inUse ? Voided::InUse : Voided::Unused;
}

AnswerWatch::AnswerWatch() {
    watches().push_back(this);
}

AnswerWatch::~AnswerWatch() {
    std::erase(watches(), this);
}

void AnswerWatch::proven(uint64_t reply, bool inUse, bool claimed, bool echo) {
    if (last_ == 0 || (echo && !collecting_)) {
        return;
    }
    // Its last answer, after its pass judged it; or an answer just after it that no pass will
    // make good (none took a value from it, or the read is over).
    const bool own = reply == last_ && inUse;
    const bool soonAfter = reply > last_ && reply <= last_ + kDoubtfulAnswers;
    if (own || (soonAfter && (!claimed || !collecting_))) {
        voided_ = true;
    }
}

void AnswerWatch::begin() {
    last_ = 0;
    voided_ = false;
    collecting_ = true;
}

void AnswerWatch::end() {
    collecting_ = false;
}

namespace {
std::vector<const AnswerWatch*>& carried() {
    static std::vector<const AnswerWatch*> all;
    return all;
}
}  // namespace

WritesCarry::WritesCarry(const AnswerWatch& read) {
    watch_.adopt(read);
    carried().push_back(&watch_);
}

WritesCarry::~WritesCarry() {
    std::erase(carried(), &watch_);
}

bool CarriedValuesVoid() {
    const auto& all = carried();
    return std::any_of(all.cbegin(), all.cend(),
                       [](const AnswerWatch* watch) { return watch->voided(); });
}

void NoteValueTaken() {
    const uint64_t reply = ledger().last;
    if (reply == 0) {
        return;
    }
    ledger().lastClaimed = true;
    for (AnswerWatch* watch : watches()) {
        if (watch->collecting()) {
            watch->took(reply);
        }
    }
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
