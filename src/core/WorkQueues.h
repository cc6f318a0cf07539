#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>

namespace pelm {

// A queue of work the operator (or the program) asked of the controller: the command words, each
// group of requests, the front-panel keys, the setup jobs.
struct WorkQueue {
    // The place in the order asked (RequestPostedOrder) of the item the queue serves next; none
    // when it has nothing it may serve now (nothing asked, or what is asked waits: for a pick,
    // for going on line, for its family).
    std::optional<uint64_t> (*next)();
    // Serves that item. `before`: the place of the item any other queue serves next, for a queue
    // that serves a run of items at once (keys pressed), which serves only those asked before it.
    // nullptr: the queue's items are served elsewhere in the pass (the setup jobs, after the
    // poll); what comes after them waits for the next pass.
    void (*serve)(uint64_t before);
    // Whether the queue may take more than one turn a pass: its items asked before the pass began
    // are served in a row while they come before every other queue's. A command word takes one
    // turn a pass: it may open a window, or change what the words after it find.
    bool repeats = true;
};

inline constexpr uint64_t kNothingAfter = std::numeric_limits<uint64_t>::max();

// Serves the queues as one queue, in the order asked across them: each turn goes to the queue
// whose next item was asked first (what the program raised itself, place 0, first; queues asked
// at the same place in the order given). Once the item asked next is one a queue cannot serve
// this pass (a second word, or one posted inside the waits of this pass's work), it and
// everything asked after it wait for the next pass, so that nothing overtakes what was asked
// before it. An item its turn left waiting (written again at the next pass) keeps its place and
// ends the service: what was asked after it waits for the next pass too. A pick asked
// inside a wait ends the service: what is left is for the controller the pick makes current, or
// dropped then as asked for the one left. True when the service ended with nothing left to serve
// before the items of a queue served elsewhere in the pass (their turn has come), false when what
// is left waits for the next pass.
bool ServeInOrderAsked(std::span<const WorkQueue> queues);

}  // namespace pelm
