#include "link/LinkReply.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <span>

#include "base/Clock.h"
#include "base/DebugLog.h"
#include "base/EventPump.h"
#include "link/Crc16.h"
#include "link/LinkBuffers.h"
#include "link/ModbusAscii.h"
#include "link/QueryResult.h"
#include "link/ReplyLedger.h"

namespace pelm {
namespace {

using Reader = std::function<std::optional<QByteArray>()>;

// A reply judged wrong before its end is drained until the line has been quiet this long: a
// peer sends a frame without pauses, and even a gateway that forwards it in chunks leaves far
// shorter gaps, so a longer silence means that it is done.
constexpr qint64 kDrainQuietMs = 100;

enum class Progress { Partial, Whole, Overlong };

qsizetype replyLimit() {
    return AsciiMode ? kMaxAsciiReply : kMaxRtuReply;
}

// Whether bytes that came begin as the answer to a write (function 6 or 16, or its refusal): they
// can be the reply to no read.
bool beginsAsEcho(const QByteArray& came) {
    int function = -1;
    if (AsciiMode) {
        bool ok = false;
        const int value = came.size() >= 5 && came[0] == ':' ? came.mid(3, 2).toInt(&ok, 16) : -1;
        function = ok ? value : -1;
    } else if (came.size() >= 2) {
        function = static_cast<uint8_t>(came[1]);
    }
    function &= 0x7F;
    return function == 6 || function == 16;
}

Progress progressOf(const QByteArray& received, const SentRequest& request) {
    if (AsciiMode) {
        return received.size() > 4 && received.endsWith("\r\n") ? Progress::Whole
                                                                : Progress::Partial;
    }
    const std::span<const uint8_t> head(reinterpret_cast<const uint8_t*>(received.constData()),
                                        static_cast<std::size_t>(received.size()));
    if (ByteCountTooLarge(head, request)) {
        return Progress::Overlong;
    }
    const qsizetype whole = WholeRtuReplyLength(received, request);
    return whole > 0 && received.size() >= whole ? Progress::Whole : Progress::Partial;
}

// Takes in what a round of events brings and drops it, wiped: what a link drops may be the late
// reply to a secret request, or the rest of one. Answers how many bytes went (0: none came, or
// the link is gone).
qsizetype dropWhatCame(const Reader& read) {
    eventPump().processEvents();
    std::optional<QByteArray> bytes = read();
    if (!bytes) {
        return 0;
    }
    const qsizetype n = bytes->size();
    WipeBytes(*bytes);
    return n;
}

// Takes in and drops the rest of a reply already judged wrong, so that none of it becomes the
// head of the next reply: until as many bytes came as the reply announced, the line stayed
// quiet for a whole interval, or the time-out passed. What is dropped is wiped, as the rest of a
// secret's reply may be among it.
void drainRest(const Reader& read, SignalWait& wait, qsizetype taken, qsizetype announced,
               qint64 deadline) {
    while (taken < announced && clock().monotonicMs() <= deadline) {
        wait.sleep(kDrainQuietMs);
        // Bytes that came as the interval ran out are taken in too.
        const qsizetype n = dropWhatCame(read);
        if (n == 0) {
            return;
        }
        taken += n;
    }
}

int16_t checkAscii(qsizetype n, const SentRequest& request) {
    if (!CheckAsciiFrame(static_cast<int>(n))) {
        return QueryResult::BadLrc;
    }
    // ":", two digits per byte with the LRC, CR LF: the LRC stands where the RTU CRC would.
    const qsizetype frameLength = (n - 1) / 2;
    const int16_t verdict = JudgeReplyFrame(frameLength, true, request);
    return verdict != 0 ? verdict : static_cast<int16_t>(n);
}

struct LinkState {
    bool unsettled = false;
    qint64 gapMs = 0;
    // The answer handed over (a write's echo) was followed by more bytes: it stands, but the
    // peer is out of step, and the next request first waits for the link to fall quiet.
    bool repeatSeen = false;
    // The digest of the answer the link handed over last (none once bytes followed it).
    std::optional<std::size_t> lastAnswer;
};

LinkState& stateOf(LinkKind link) {
    static LinkState serial;
    static LinkState tcp;
    return link == LinkKind::Serial ? serial : tcp;
}

// What tells one exchange from another without keeping its bytes (a secret's reply may be
// among them): keyed digests of the request sent and of the answer taken.
struct ExchangeKeys {
    std::size_t request = 0;
    std::size_t answer = 0;
    // The answer's function and length: a reply of one shape is taken for any request that
    // allows it.
    uint8_t function = 0;
    qsizetype length = 0;
    // The answer was, byte for byte, the answer before, to another request: a copy, perhaps.
    bool repeatsBefore = false;
    // The link fell quiet after it: a late reply of its request would have come meanwhile.
    bool quietAfter = false;
};

std::size_t digestOf(const QByteArray& bytes) {
    static const std::size_t seed = QRandomGenerator::system()->generate64();
    return qHashBits(bytes.constData(), static_cast<std::size_t>(bytes.size()), seed);
}

// How the peer of a link answers: its last answer times that stood alone, the extra gap it
// earned by being out of step, and the exchange it answered last.
class PeerPace {
  public:
    // The median of the answer times kept; 0 while none is.
    [[nodiscard]] qint64 usualMs() const {
        if (count_ == 0) {
            return 0;
        }
        std::array<qint64, kPaceSamples> sorted = samples_;
        const auto end = sorted.begin() + count_;
        std::nth_element(sorted.begin(), sorted.begin() + count_ / 2, end);
        return sorted[static_cast<std::size_t>(count_ / 2)];
    }
    [[nodiscard]] qint64 extraMs() const { return extraMs_; }

    // An answer that is, byte for byte, the answer to the request before, when this request is
    // another one: the request's own reply may be the same, or a copy of the reply before
    // came first and the own one follows.
    [[nodiscard]] bool mayBeCopy(const ExchangeKeys& keys) const {
        return last_.has_value() && last_->answer == keys.answer && last_->request != keys.request;
    }
    // An answer, to a request whose replies have the shape of the answer before, that is not that
    // answer, when that one repeated the answer before it to another request, or when this one
    // came sooner than the peer answers (soonerThanUsual) and so belongs to an earlier request: it
    // may be the request before's own reply, come late, and then the request before took a copy
    // (of any earlier reply). Raw RTU tells neither way, so both go.
    [[nodiscard]] bool mayBeOwnOfBefore(const ExchangeKeys& keys, bool soonerThanUsual) const {
        return last_.has_value() && (last_->repeatsBefore || soonerThanUsual) &&
               !last_->quietAfter && last_->answer != keys.answer &&
               last_->function == keys.function && last_->length == keys.length;
    }
    void noteQuietGap() {
        if (last_.has_value()) {
            last_->quietAfter = true;
        }
    }
    void forgetExchange() { last_.reset(); }

    void noteStoodAlone(qint64 answerMs, const ExchangeKeys& keys) {
        last_ = keys;
        samples_[static_cast<std::size_t>(next_)] = answerMs;
        next_ = (next_ + 1) % kPaceSamples;
        count_ = std::min(count_ + 1, kPaceSamples);
        if (++cleanRun_ >= kCleanRunToRelax) {
            extraMs_ /= 2;
            cleanRun_ = 0;
        }
    }
    void noteOutOfStep(qint64 timeoutMs) {
        cleanRun_ = 0;
        const qint64 cap = std::clamp<qint64>(timeoutMs, 1, kSettleGapMaxMs);
        extraMs_ = std::min(cap, std::max({extraMs_ * 2, usualMs(), kOutOfStepGapMs}));
    }

  private:
    std::array<qint64, kPaceSamples> samples_{};
    int count_ = 0;
    int next_ = 0;
    int cleanRun_ = 0;
    qint64 extraMs_ = 0;
    std::optional<ExchangeKeys> last_;
};

PeerPace& paceOf(LinkKind link) {
    static PeerPace serial;
    static PeerPace tcp;
    return link == LinkKind::Serial ? serial : tcp;
}

constexpr qint64 kSlowestNoisePaceMs = 5;

// An answer taken in less than three quarters of the peer's usual answer time: the request's own
// reply would come later. A peer that answers within a few milliseconds shows nothing at the
// clock's resolution but noise.
bool soonerThanUsual(const PeerPace& pace, qint64 sentAt, qint64 takenAt) {
    const qint64 usual = pace.usualMs();
    return usual >= kSlowestNoisePaceMs && 4 * (takenAt - sentAt) < 3 * usual;
}

// Until when an answer taken at takenAt, for a request sent at sentAt, is held.
qint64 holdUntil(const PeerPace& pace, const ExchangeKeys& keys, qint64 sentAt, qint64 takenAt,
                 qint64 timeoutMs) {
    qint64 until = takenAt + pace.extraMs();
    const qint64 usual = pace.usualMs();
    // The answer repeats the one before to another request: the own reply, when it follows,
    // comes within about the peer's usual answer time. Only such answers wait, so a peer that
    // never repeats itself to another request pays nothing for it.
    if (pace.mayBeCopy(keys)) {
        until = std::max(until, takenAt + std::max(2 * usual, kOutOfStepGapMs));
    }
    // Sooner than the peer answers: its own reply may be on its way (a copy of an earlier reply
    // came first). This holds a quick answer of a healthy peer too (a register it keeps, beside
    // one it computes): that costs time, but a copy that came first on a peer not yet seen out of
    // step is otherwise proven only after its value was taken.
    if (soonerThanUsual(pace, sentAt, takenAt)) {
        until = std::max(until, sentAt + 2 * usual);
    }
    return std::min(until, takenAt + std::clamp<qint64>(timeoutMs, 1, kSettleGapMaxMs));
}

// Silence, or a reply that is not this request's: the reply of an earlier request, or the rest
// of one, may still be on its way. A wrong slave or function, a wrong length, a bad check or a
// write echo naming another register or value all are what a late reply looks like.
bool leavesReplyOnItsWay(int16_t result) {
    switch (result) {
        case QueryResult::TimedOut:
        case QueryResult::BadCrc:
        case QueryResult::TooLong:
        case QueryResult::WrongReply:
        case QueryResult::WrongLength:
        case QueryResult::BadLrc:
        case QueryResult::OutOfStep:
            return true;
        default:
            return false;
    }
}

QString linkName(LinkKind link) {
    return link == LinkKind::Serial ? QStringLiteral("Modbus_Seriale")
                                    : QStringLiteral("Modbus_TCP");
}

void unsettle(LinkState& state, qint64 timeoutMs) {
    state.unsettled = true;
    state.gapMs = std::clamp<qint64>(timeoutMs, 1, kSettleGapMaxMs);
}

}  // namespace

Arrived DropArrived(const Reader& read) {
    QByteArray came;
    const qsizetype keep = replyLimit() + 1;
    qsizetype dropped = 0;
    for (int round = 0; round < kDropRounds; ++round) {
        eventPump().processEvents();
        std::optional<QByteArray> bytes = read();
        if (!bytes || bytes->isEmpty()) {
            break;
        }
        dropped += bytes->size();
        came.append(bytes->constData(),
                    std::min(bytes->size(), keep - std::min(keep, came.size())));
        WipeBytes(*bytes);
    }
    const Arrived arrived{dropped, digestOf(came), beginsAsEcho(came)};
    WipeBytes(came);
    return arrived;
}

void NoteBytesBeforeRequest(LinkKind link, const Arrived& arrived, qint64 timeoutMs) {
    const qsizetype dropped = arrived.bytes;
    if (dropped == 0) {
        return;
    }
    const bool repeatsAnswer = stateOf(link).lastAnswer == std::optional(arrived.digest);
    stateOf(link).lastAnswer.reset();
    WriteLog(QStringLiteral("[%1] %2 bytes waited before the request: the peer is out of step")
                 .arg(linkName(link))
                 .arg(dropped));
    // They followed the answer the last request took: that answer was another request's (a copy
    // of the one before, or a reply later than its time-out), and the request's own came after.
    const Voided voided = repeatsAnswer ? Voided::None : VoidLastReply(arrived.echo);
    if (voided != Voided::None) {
        WriteLog(QStringLiteral("[%1] the reply taken before them was out of step: it is void")
                     .arg(linkName(link)));
    }
    paceOf(link).noteOutOfStep(timeoutMs);
    paceOf(link).forgetExchange();
    LinkState& state = stateOf(link);
    // A link already unsettled keeps the gap its time-out set.
    if (!state.unsettled) {
        unsettle(state, timeoutMs);
    }
}

int16_t HeldBackByVoid(LinkKind link, uint8_t function) {
    // Only a write that carries values read before: the operator's own words carry none, and go.
    if ((function != 6 && function != 16) || !CarriedValuesVoid()) {
        return 0;
    }
    WriteLog(QStringLiteral("[%1] the write is not sent: a value read before it was proven void, "
                            "and it may carry that value")
                 .arg(linkName(link)));
    return QueryResult::EarlierVoid;
}

void WaitQuietGap(LinkKind link, qint64 gapMs, const Reader& read) {
    qsizetype dropped = 0;
    for (int round = 0; round < kSettleRounds; ++round) {
        clock().sleepMs(gapMs);
        const qsizetype n = dropWhatCame(read);
        if (n == 0) {
            break;
        }
        dropped += n;
    }
    paceOf(link).noteQuietGap();
    if (dropped > 0) {
        WriteLog(QStringLiteral("[%1] %2 late bytes dropped before the request")
                     .arg(linkName(link))
                     .arg(dropped));
    }
}

void SettleLink(LinkKind link, const Reader& read) {
    LinkState& state = stateOf(link);
    if (!state.unsettled) {
        return;
    }
    state.unsettled = false;
    WaitQuietGap(link, state.gapMs, read);
}

bool LinkUnsettled(LinkKind link) {
    return stateOf(link).unsettled;
}

qint64 LinkSettleGapMs(LinkKind link) {
    const LinkState& state = stateOf(link);
    return state.unsettled ? state.gapMs : 0;
}

void NoteLinkResult(LinkKind link, int16_t result, const SentRequest& request, qint64 timeoutMs) {
    LinkState& state = stateOf(link);
    // A Pelm answers every identification of function 17 so: the scan's routine, and no sign
    // of a late reply.
    const bool pelmAnswer = result == QueryResult::WrongLength && IsPelmAnswerTo17(request);
    if (result > 0 || QueryResult::IsException(result) || pelmAnswer) {
        // An echo followed by more bytes leaves the link to fall quiet first, as bytes found
        // before a request do.
        if (state.repeatSeen) {
            state.repeatSeen = false;
            unsettle(state, timeoutMs);
            return;
        }
        state.unsettled = false;
        return;
    }
    if (!leavesReplyOnItsWay(result)) {
        return;
    }
    state.unsettled = true;
    state.gapMs = std::clamp<qint64>(timeoutMs, 1, kSettleGapMaxMs);
}

void ForgetLinkState(LinkKind link) {
    ForgetLateReplies(link);
    paceOf(link) = PeerPace{};
}

void ForgetLateReplies(LinkKind link) {
    stateOf(link) = LinkState{};
}

qint64 LinkExtraGapMs(LinkKind link) {
    return paceOf(link).extraMs();
}

int16_t HoldAnswer(LinkKind link, int16_t result, const SentRequest& request, const Reader& read,
                   const std::function<bool()>& mayHaveInput, qint64 sentAtMs, qint64 takenAtMs,
                   qint64 timeoutMs, const std::function<void()>& holding) {
    if (result <= 0 && !QueryResult::IsException(result)) {
        return result;
    }
    PeerPace& pace = paceOf(link);
    ExchangeKeys keys{digestOf(LinkSent), digestOf(LinkReceived), request.function,
                      LinkReceived.size()};
    keys.repeatsBefore = pace.mayBeCopy(keys);
    const qint64 until = holdUntil(pace, keys, sentAtMs, takenAtMs, timeoutMs);
    // What comes meanwhile is kept (bounded by the longest reply and one byte) only to be
    // compared with the answer taken, then wiped.
    QByteArray came;
    const qsizetype keep = replyLimit() + 1;
    const auto look = [&] {
        if (!mayHaveInput()) {
            return false;
        }
        eventPump().processEvents();
        std::optional<QByteArray> bytes = read();
        if (!bytes || bytes->isEmpty()) {
            return false;
        }
        came.append(bytes->constData(),
                    std::min(bytes->size(), keep - std::min(keep, came.size())));
        WipeBytes(*bytes);
        return true;
    };
    bool followed = look();
    if (!followed && holding && clock().monotonicMs() < until) {
        holding();
    }
    for (qint64 now = clock().monotonicMs(); !followed && now < until;
         now = clock().monotonicMs()) {
        clock().sleepMs(until - now);
        followed = look();
    }
    if (!followed) {
        pace.noteStoodAlone(takenAtMs - sentAtMs, keys);
        stateOf(link).lastAnswer = keys.answer;
        return result;
    }
    const bool ownOfBefore =
        pace.mayBeOwnOfBefore(keys, soonerThanUsual(pace, sentAtMs, takenAtMs));
    pace.noteOutOfStep(timeoutMs);
    pace.forgetExchange();
    // A write's echo followed by anything: a single write's echo names the register and the
    // value written, so the controller heard this write (or one the same), whatever follows;
    // the echo again says so twice. The write stands, and the link settles before the next
    // request. The echo of a block write names only where it went: followed by other bytes, it
    // may be an earlier block's, and the write is out of step (it goes again once the link is
    // quiet). A read's answer followed by anything is void, the same bytes included: nothing
    // tells which request they answer.
    const bool repeat = came == LinkReceived;
    const bool writeStands = request.function == 6 || (request.function == 16 && repeat);
    const bool echoCame = beginsAsEcho(came);
    const qsizetype cameCount = came.size();
    WipeBytes(came);
    // After a write's echo, bytes of a read's reply shape may be the own reply of the read before
    // the write, come late: the answer it took is void. Another echo proves nothing against a
    // read.
    const bool isWrite = request.function == 6 || request.function == 16;
    if (isWrite && !echoCame && VoidLastReply() != Voided::None) {
        WriteLog(QStringLiteral("[%1] the reply taken before the write was out of step: it is void")
                     .arg(linkName(link)));
    }
    if (writeStands) {
        stateOf(link).repeatSeen = true;
        stateOf(link).lastAnswer = keys.answer;
        WriteLog(QStringLiteral("[%1] %2 bytes came after the write's echo: the write stands; the "
                                "link is unsteady (answers held %3 ms)")
                     .arg(linkName(link))
                     .arg(cameCount)
                     .arg(pace.extraMs()));
        return result;
    }
    stateOf(link).lastAnswer.reset();
    // The bytes taken were perhaps the request before's own reply, which then took another's:
    // its answer is void as well.
    if (!isWrite && ownOfBefore && VoidLastReply() != Voided::None) {
        WriteLog(QStringLiteral("[%1] the reply taken before it may have been another request's: "
                                "it is void")
                     .arg(linkName(link)));
    }
    // The reply taken may hold another request's values, or a secret's: none of it stays.
    RxBuf.fill(0xFF);
    WipeBytes(LinkReceived);
    WriteLog(QStringLiteral("[%1] %2 bytes came after the reply was taken: the reply is out of "
                            "step and void; the link is unsteady (answers held %3 ms)")
                 .arg(linkName(link))
                 .arg(cameCount)
                 .arg(pace.extraMs()));
    return QueryResult::OutOfStep;
}

Gathered GatherReply(const Reader& read, SignalWait& wait, const SentRequest& request,
                     qint64 timeoutMs, QByteArray& received) {
    const qint64 start = clock().monotonicMs();
    const qsizetype limit = replyLimit();
    // Room for the longest reply from the start: the bytes are never moved, so a wipe after a
    // secret reaches every copy of them.
    WipeBytes(received);
    received.reserve(limit + 1);
    // The first look is a round of events, as every wait's (it may find the reply come already);
    // after it the wait's own round takes in what a readyRead announces, and the window events
    // with it: between a wake-up for the reply and the read, no round is needed. Only a wait that
    // its time ended runs one more, so that bytes that came as the time ran out are taken in too.
    for (bool signalled = false;;) {
        if (!signalled) {
            eventPump().processEvents();
        }
        std::optional<QByteArray> bytes = read();
        if (!bytes) {
            return Gathered::LinkDown;
        }
        // Never hold more than one byte beyond the longest reply: a peer that streams without
        // end is cut off here.
        received.append(bytes->constData(), std::min(bytes->size(), limit + 1 - received.size()));
        WipeBytes(*bytes);
        if (received.size() > limit) {
            return Gathered::TooLong;
        }
        const Progress progress = progressOf(received, request);
        if (progress == Progress::Whole && AsciiMode) {
            eventPump().processEvents();
        }
        const qint64 elapsed = clock().monotonicMs() - start;
        if (elapsed > timeoutMs) {
            return Gathered::TimedOut;
        }
        if (progress == Progress::Overlong) {
            drainRest(read, wait, received.size(), WholeRtuReplyLength(received, request),
                      start + timeoutMs);
            return Gathered::TooLong;
        }
        if (progress == Progress::Whole) {
            return Gathered::Complete;
        }
        signalled = wait.sleep(timeoutMs - elapsed + 1);
    }
}

int16_t CheckRtuReplyInRxBuf(qsizetype n, const SentRequest& request) {
    if (n > kMaxRtuReply) {
        return QueryResult::TooLong;
    }
    const bool crcOk = n >= 4 && CrcMatches(static_cast<int>(n), RxBuf.data());
    const int16_t verdict = JudgeReplyFrame(n, crcOk, request);
    return verdict != 0 ? verdict : static_cast<int16_t>(n);
}

int16_t CheckReply(const QByteArray& received, const SentRequest& request) {
    const qsizetype n = received.size();
    if (n > replyLimit()) {
        return QueryResult::TooLong;
    }
    std::copy(received.cbegin(), received.cend(), RxBuf.begin());
    return AsciiMode ? checkAscii(n, request) : CheckRtuReplyInRxBuf(n, request);
}

}  // namespace pelm
