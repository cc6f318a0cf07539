#pragma once

#include <cstdint>

namespace pelm {

// Every answer a link hands over gets a number. On a link without transaction ids an answer can
// be proven another request's only afterwards: when bytes that form or begin a reply follow it
// (found before the next request, or at the look that ends a pass). Those who take values from
// answers keep their numbers and, before they store, show, write back or judge a value, ask
// whether its answer still stands; a void one makes the value unknown for that pass.

// A request was answered (a good reply or a refusal): its answer's number.
[[nodiscard]] uint64_t NoteReplyTaken();

// A request went out and took no answer: bytes that come now are no proof against an answer
// before it.
void NoteRequestUnanswered();

// The number of the answer the last request took; 0 when it took none.
[[nodiscard]] uint64_t LastReplyNumber();

// Bytes followed the last answer taken: it was another request's. Answers whether an answer was
// there to void.
bool VoidLastReply();

// Whether the answer of this number was proven another request's (0, no answer, never is).
[[nodiscard]] bool ReplyVoid(uint64_t number);

// Forgets the last answer and every void (a link opened anew: what comes then is no proof
// against an answer taken before). Numbers are never given twice.
void ForgetReplies();

}  // namespace pelm
