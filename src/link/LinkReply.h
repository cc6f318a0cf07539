#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "base/SignalWait.h"
#include "link/ReplyCheck.h"

namespace pelm {

enum class Gathered { Complete, TimedOut, LinkDown, TooLong };

// Takes what read() gives, pass by pass, sleeping on wait between passes, until the bytes form
// a whole reply of a form the request allows (in ASCII framing: characters up to CR LF).
// TimedOut when the time-out passed first, even if the reply completed in that last pass;
// LinkDown when read() found the link gone; TooLong as soon as more came than the reply
// buffer takes (received then holds no more than one byte beyond it, the rest is dropped), or
// as soon as an RTU reply's byte count asks for more than the request allows (its rest is then
// read and dropped until the line is quiet, so that it cannot spoil the next reply).
[[nodiscard]] Gathered GatherReply(const std::function<std::optional<QByteArray>()>& read,
                                   SignalWait& wait, const SentRequest& request, qint64 timeoutMs,
                                   QByteArray& received);

// The links without transaction ids (the serial port and TCP) cannot tell a reply from the
// reply to an earlier request that came after its time-out: the address, function and length
// may all fit. So a request that timed out, or that got a reply judged wrong (itself the sign
// of a late reply, or of the rest of one), leaves its link unsettled; so do bytes found waiting
// before a request on a link that took its last reply (a reply sent twice). Before the next request
// the link waits until it has been quiet for a gap as long as that time-out (at most
// kSettleGapMaxMs), dropping whatever comes meanwhile; a peer that never falls quiet is waited
// for kSettleRounds gaps. The TCP link first makes its connection anew, so that what was still
// on its way on the old one dies with it, and then waits the gap on the new one: a peer that is
// a bridge to the controller's line passes a late reply to whichever connection stands.
enum class LinkKind { Serial, Tcp };

inline constexpr qint64 kSettleGapMaxMs = 1000;
inline constexpr int kSettleRounds = 4;

// Whether the next request on the link must first settle it.
[[nodiscard]] bool LinkUnsettled(LinkKind link);

// The quiet gap an unsettled link waits before its next request (0 when settled). Taken before
// the link forgets its state, as a connection made anew does.
[[nodiscard]] qint64 LinkSettleGapMs(LinkKind link);

// Before a request: waits for the quiet gap when the link is unsettled. The caller then drops
// what has arrived, as before every request.
void SettleLink(LinkKind link, const std::function<std::optional<QByteArray>()>& read);

// Waits until read() has given nothing for a whole gap of gapMs (at most kSettleRounds gaps),
// dropping, wiped, whatever it gives meanwhile.
void WaitQuietGap(LinkKind link, qint64 gapMs,
                  const std::function<std::optional<QByteArray>()>& read);

// Before a request: takes in what has arrived and drops it, wiped; answers how many bytes went.
// A link that streams gets at most kDropRounds rounds of events for it, so the window stays live.
inline constexpr int kDropRounds = 64;
struct Arrived {
    qsizetype bytes = 0;
    // A keyed digest of what came (up to the longest reply and one byte), to tell a frame that
    // repeats the last answer from another one without keeping its bytes.
    std::size_t digest = 0;
    // What came begins as a write's echo: it can be no read's reply.
    bool echo = false;
};
[[nodiscard]] Arrived DropArrived(const std::function<std::optional<QByteArray>()>& read);

// Before a request: bytes found waiting on a link that took its last reply are a reply no
// request is owed (sent twice, or the rest of a late one), and the peer is out of step: more of
// the kind may come once this request is on the wire. The link is left unsettled as by a
// time-out of timeoutMs, so that this request first waits the quiet gap (TCP: on a connection
// made anew), and its answers are held for a longer gap (HoldAnswer).
// The answer the last request took is void (ReplyVoid) unless what came repeats it byte for byte:
// then its value is the one the request's own reply carries, whichever of the two it was.
// A proof against an answer whose values a pass had judged reaches every AnswerWatch that holds
// them.
void NoteBytesBeforeRequest(LinkKind link, const Arrived& dropped, qint64 timeoutMs);

// Before a request, once the bytes waiting were looked at: a write goes nowhere when the values it
// carries were proven void (WritesCarry: by these bytes, or earlier); it fails as EarlierVoid,
// unsent, and the job that would write stops. Answers the result to give instead of sending, or 0.
[[nodiscard]] int16_t HeldBackByVoid(LinkKind link, uint8_t function);

// After a request: notes whether a reply may still be on its way (a time-out, a reply judged
// wrong) or the request was answered; results that sent nothing change nothing.
void NoteLinkResult(LinkKind link, int16_t result, const SentRequest& request, qint64 timeoutMs);

// Forgets what a link was waiting out and how its peer answers (a port opened, a connection
// made to a peer).
void ForgetLinkState(LinkKind link);

// Forgets only what a link was waiting out: a connection made anew to the same peer, whose
// pace the link keeps.
void ForgetLateReplies(LinkKind link);

// A reply taken from a link without transaction ids is the caller's only once the link has
// shown that it stands alone: when the request's own reply, or a copy, follows it, the reply
// taken was another request's (a copy of the reply before, or a reply later than its request's
// time-out). So an answer (a good reply or a refusal) is held before it goes to the caller:
//   - always, for one more look at what has come;
//   - a reply that came in less than three quarters of the peer's usual answer time (the median
//     of its last kPaceSamples answers that stood alone, when it is 5 ms or more) until twice
//     that time has passed since the request went out: the request's own reply comes at about
//     its usual time (a copy of an earlier reply may have come first);
//   - on a link whose peer was seen out of step, for the extra gap that it earned.
// Bytes that come meanwhile make the reply void: RxBuf is emptied, the debug log says so, the
// extra gap grows (doubling, at least kOutOfStepGapMs, at most the time-out and
// kSettleGapMaxMs) and the result is OutOfStep, which leaves the link unsettled, so that the next
// request waits for the link to fall quiet. kCleanRunToRelax answers in a row that stand alone
// halve the extra gap again. Anything but an answer passes unchanged.
inline constexpr int kPaceSamples = 8;
inline constexpr qint64 kOutOfStepGapMs = 20;
inline constexpr int kCleanRunToRelax = 32;
// mayHaveInput answers false only when nothing has come that a round of events would take in:
// a look then costs no round.
// A write (function 6 or 16) whose echo comes twice was heard: its answer stands (the link still
// settles before the next request). holding, when given, runs once as a hold begins to wait (the
// TCP link acknowledges what it took at once, so that a peer waiting for that sends what
// follows), and never for an answer handed over after one look.
[[nodiscard]] int16_t HoldAnswer(LinkKind link, int16_t result, const SentRequest& request,
                                 const std::function<std::optional<QByteArray>()>& read,
                                 const std::function<bool()>& mayHaveInput, qint64 sentAtMs,
                                 qint64 takenAtMs, qint64 timeoutMs,
                                 const std::function<void()>& holding = {});

// The extra gap a link holds every answer for, earned by a peer seen out of step (0: none).
// While it stands, the link is unsteady.
[[nodiscard]] qint64 LinkExtraGapMs(LinkKind link);

// Puts the received reply into RxBuf and checks it (ASCII framing: decoded, LRC) with the
// check of every link (JudgeReplyFrame). Answers the result code of the transaction.
[[nodiscard]] int16_t CheckReply(const QByteArray& received, const SentRequest& request);

// The RTU check of a reply of n bytes already standing in RxBuf (the adapter's path).
[[nodiscard]] int16_t CheckRtuReplyInRxBuf(qsizetype n, const SentRequest& request);

}  // namespace pelm
