#pragma once

#include <cstdint>

namespace pelm {

// Every answer a link hands over gets a number. On a link without transaction ids an answer can
// be proven another request's only afterwards: when bytes that form or begin a reply follow it
// (found before the next request, or at the look that ends a pass). Those who take values from
// answers keep their numbers and, before they store, show, write back or judge a value, ask
// whether its answer still stands; a void one makes the value unknown for that pass.

enum class Answer : uint8_t {
    Reply,      // to a read
    WriteEcho,  // to a write: it carries no value read
};

// A request was answered (a good reply or a refusal): its answer's number.
[[nodiscard]] uint64_t NoteReplyTaken(Answer kind = Answer::Reply);

// A request went out and took no answer: bytes that come now are no proof against an answer
// before it.
void NoteRequestUnanswered();

// A request's answer was proven another request's before it was handed over (bytes followed it
// within the request's own wait): it gets a number, void at once, so that those who judge an
// answer by the ones after it (kDoubtfulAnswers) see the proof. No watch holds it: nothing was
// taken from it.
void NoteAnswerOutOfStep();

// The number of the answer the last request took; 0 when it took none.
[[nodiscard]] uint64_t LastReplyNumber();

// The number of the newest answer handed over by any request (0 before the first): the requests
// answered since a number are told by it even when the last request took none.
[[nodiscard]] uint64_t NewestReplyNumber();

// A pass has judged the values it took from the last answer (LivePass::commit) and left them
// standing: a proof that comes later finds them already in use, and nobody's undo reaches them.
void NoteLastReplyInUse();

enum class Voided : uint8_t {
    None,    // no answer was there to void
    Unused,  // an answer voided before anything taken from it was judged
    InUse,   // an answer whose values stand in use (NoteLastReplyInUse)
};

// Bytes followed the last answer taken: it was another request's. Answers what was voided; an
// answer in use voids every AnswerWatch that holds values of it. byAnEcho: the bytes begin as a
// write's echo, so they can be no read's late reply: a write's echo voided by them touches only
// the watches of reads under way (a selection's echo inside a read), not the values a finished
// read holds or a write carries.
Voided VoidLastReply(bool byAnEcho = false);

// Whether the answer of this number was proven another request's (0, no answer, never is).
[[nodiscard]] bool ReplyVoid(uint64_t number);

// The values one job or window took from answers, and whether any of them was proven another
// request's once its pass had judged it (a proof that came late: at the next request, which may
// be another job's or the poll's). Only the last answer a watch took can be proven so by the
// link: every one before it was proven by the request that followed. But a reply later still
// comes after the next request's answer, and the link then voids that one, which may well be the
// request's own: so a watch counts as void as well when the link voids one of the
// kDoubtfulAnswers answers after its last that no value was taken from (a selection's echo), or,
// once its read is over, any of them. A window keeps one beside the values it read,
// and asks it before it shows, judges or writes them back; a job asks it before it takes what it
// read. The watch takes values only while it collects.
inline constexpr uint64_t kDoubtfulAnswers = 4;

class AnswerWatch {
  public:
    AnswerWatch();
    ~AnswerWatch();
    AnswerWatch(const AnswerWatch&) = delete;
    AnswerWatch& operator=(const AnswerWatch&) = delete;

    // From now on the values taken are this watch's: an earlier read's verdict is forgotten.
    void begin();
    // The read is over: later takings are not this watch's; a late proof against its last answer
    // still reaches it.
    void end();
    [[nodiscard]] bool collecting() const { return collecting_; }
    // A value this watch took was proven another request's after its pass had judged it.
    [[nodiscard]] bool voided() const { return voided_; }

    // Takes over what another watch holds: a read that succeeded hands its values to the window
    // that keeps them.
    void adopt(const AnswerWatch& read) {
        last_ = read.last_;
        voided_ = read.voided_;
    }

    // The ledger's side.
    void took(uint64_t reply) { last_ = reply; }
    // An answer was voided: inUse when a pass had judged values of it and left them standing,
    // claimed when a value was taken from it at all, echo when it was a write's echo proven so by
    // another echo (no read's reply).
    void proven(uint64_t reply, bool inUse, bool claimed, bool echo);

  private:
    uint64_t last_ = 0;
    bool collecting_ = false;
    bool voided_ = false;
};

// Collects into watch for the life of the scope (a read job).
class WatchCollecting {
  public:
    explicit WatchCollecting(AnswerWatch& watch) : watch_(watch) { watch_.begin(); }
    ~WatchCollecting() { watch_.end(); }
    WatchCollecting(const WatchCollecting&) = delete;
    WatchCollecting& operator=(const WatchCollecting&) = delete;

  private:
    AnswerWatch& watch_;
};

// "Not written: the controller's answers came out of step, and a value read before was another
// request's. ..." (a write back held, WritesCarry) and "Not read: ..." (a read whose watch was
// voided).
inline constexpr int kWriteOutOfStepText = 9143;
inline constexpr int kReadOutOfStepText = 9144;

// A write job that carries values read before (a window writing back what it read): while one
// lives, a write goes nowhere once the watch holds a value proven void (QueryResult::EarlierVoid).
// The job keeps a watch of its own, taken over from the one given: the window that holds that one
// may close while the job runs.
class WritesCarry {
  public:
    explicit WritesCarry(const AnswerWatch& read);
    ~WritesCarry();
    WritesCarry(const WritesCarry&) = delete;
    WritesCarry& operator=(const WritesCarry&) = delete;

  private:
    AnswerWatch watch_;
};

// Whether a write carries a value proven void (a WritesCarry alive whose watch is voided).
[[nodiscard]] bool CarriedValuesVoid();

// A value was taken from the last answer (LivePass's NoteTaking): a pass will judge it, and every
// collecting watch holds it.
void NoteValueTaken();

// Forgets the last answer and every void (a link opened anew: what comes then is no proof
// against an answer taken before). Numbers are never given twice.
void ForgetReplies();

}  // namespace pelm
