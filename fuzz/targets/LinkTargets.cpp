// What a controller or a peer sends back: replies checked and decoded, whole transactions
// over scheduled serial, TCP and adapter seams, and the adapter's report protocol.
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <optional>

#include "FuzzTargets.h"
#include "base/Clock.h"
#include "link/Crc16.h"
#include "link/HidDevice.h"
#include "link/LinkBuffers.h"
#include "link/LinkReply.h"
#include "link/ModbusAscii.h"
#include "link/ModbusFrame.h"
#include "link/QueryResult.h"
#include "link/ReplyCheck.h"
#include "link/ReplyDecoders.h"
#include "link/SerialPort.h"
#include "link/SerialTransaction.h"
#include "link/TcpSocket.h"
#include "link/TcpTransaction.h"
#include "link/UsbDevice.h"
#include "link/UsbProtocol.h"
#include "link/UsbTransaction.h"
#include "support/FuzzSupport.h"

namespace pelm::fuzz {
namespace {

constexpr uint8_t kFunctions[] = {3, 4, 6, 7, 16, 17, 18};

// The request a reply answers, told by the input's first three bytes.
struct Request {
    uint8_t address = 1;
    uint8_t function = 4;
    int32_t count = 2;
    int32_t reg = 0x2001;
};

Request requestOf(const QByteArray& head) {
    Request r;
    if (head.size() > 0) {
        r.function = kFunctions[static_cast<uint8_t>(head[0]) % std::size(kFunctions)];
    }
    if (head.size() > 1) {
        r.count = static_cast<uint8_t>(head[1]) % 126;
    }
    if (head.size() > 2) {
        r.address = static_cast<uint8_t>(head[2]);
    }
    return r;
}

bool answersTheRequest(const Request& r) {
    const uint8_t function = r.function == 18 ? 17 : r.function;
    if (RxBuf[0] != r.address || RxBuf[1] != function) {
        return false;
    }
    if (r.function != 6 && r.function != 16) {
        return true;
    }
    const auto word = [](int at) { return (RxBuf[at] << 8) | RxBuf[at + 1]; };
    return word(2) == ((r.reg - 1) & 0xFFFF) && word(4) == (r.count & 0xFFFF);
}

// The frame a reply carries: RTU its bytes; ASCII the bytes its pairs of hexadecimal digits
// give, between the colon and CR LF (nothing when the text is not so made).
std::optional<QByteArray> frameOf(const QByteArray& reply, bool ascii) {
    if (!ascii) {
        return reply;
    }
    if (reply.size() < 3 || reply[0] != ':' || !reply.endsWith("\r\n") || reply.size() % 2 == 0) {
        return std::nullopt;
    }
    const auto digit = [](char c) {
        const int at = QByteArrayLiteral("0123456789ABCDEF").indexOf(c);
        const int low = QByteArrayLiteral("0123456789abcdef").indexOf(c);
        return at >= 0 ? at : low;
    };
    QByteArray frame;
    for (qsizetype i = 1; i + 2 < reply.size(); i += 2) {
        const int high = digit(reply[i]);
        const int low = digit(reply[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        frame += static_cast<char>(high * 16 + low);
    }
    return frame;
}

// The frame's check holds: RTU the CRC (polynomial A001, low byte first) over all but the last
// two bytes; ASCII the bytes, the LRC with them, summing to 0.
bool checkHolds(const QByteArray& frame, bool ascii) {
    if (ascii) {
        unsigned sum = 0;
        for (const char c : frame) {
            sum += static_cast<uint8_t>(c);
        }
        return !frame.isEmpty() && sum % 256 == 0;
    }
    if (frame.size() < 2) {
        return false;
    }
    uint16_t crc = 0xFFFF;
    for (const char c : frame.first(frame.size() - 2)) {
        crc ^= static_cast<uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) != 0 ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
        }
    }
    return static_cast<uint8_t>(frame[frame.size() - 2]) == (crc & 0xFF) &&
           static_cast<uint8_t>(frame[frame.size() - 1]) == (crc >> 8);
}

// A frame that answers the request as its function has it: the check holds, the slave and the
// function asked (18 goes out as 17), a read's byte count the registers asked and nothing after
// them, a diagnostic's three bytes, an identification's byte count and nothing after it, a
// write's echo of the register and the value or count sent; 18, eight bytes.
bool soundAnswer(const QByteArray& frame, const Request& r, bool ascii) {
    if (!checkHolds(frame, ascii)) {
        return false;
    }
    const QByteArray d = frame.first(std::max<qsizetype>(frame.size() - (ascii ? 1 : 2), 0));
    const auto byte = [&d](int at) { return static_cast<uint8_t>(d[at]); };
    const uint8_t wire = r.function == 18 ? 17 : r.function;
    if (d.size() < 3 || byte(0) != r.address || byte(1) != wire) {
        return false;
    }
    switch (wire) {
        case 3:
        case 4:
            return byte(2) == 2 * r.count && d.size() == 3 + 2 * r.count;
        case 7:
            return d.size() == 3;
        case 17:
            // 18 asks for the eight bytes of a Pelm's identification.
            return r.function == 18 ? d.size() == 6 : d.size() == 3 + byte(2);
        default: {
            const auto word = [&byte](int at) { return (byte(at) << 8) | byte(at + 1); };
            return d.size() == 6 && word(2) == ((r.reg - 1) & 0xFFFF) &&
                   word(4) == (r.count & 0xFFFF);
        }
    }
}

// The receive buffer begins with the frame.
bool bufferHolds(const QByteArray& frame) {
    return frame.size() <= kFrameBufferSize &&
           std::equal(frame.begin(), frame.end(), RxBuf.begin(),
                      [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

// A reply of result bytes taken from what came: its frame stands in the receive buffer.
bool takenFrom(const QByteArray& came, int16_t result, bool ascii) {
    const std::optional<QByteArray> frame = frameOf(came.left(result), ascii);
    return result <= came.size() && frame && bufferHolds(*frame);
}

// A Pelm's identification code: 8 or 12 in each nibble.
bool pelmIdCode(uint8_t code) {
    const auto fits = [](int n) { return n == 8 || n == 12; };
    return fits(code >> 4) && fits(code & 0x0F);
}

// A sound reply must decode anywhere in its length.
void decodeAll(int16_t result) {
    if (result <= 0) {
        return;
    }
    for (int i = 0; i + 4 <= kFrameBufferSize; ++i) {
        for (int kind = 0; kind < 3; ++kind) {
            static_cast<void>(RxValore(i, kind));
            static_cast<void>(RxValoreFormato(i, kind, 3));
            static_cast<void>(RxValoreSegnato(i, kind));
            static_cast<void>(RxValoreModulo(i, kind));
        }
    }
    static_cast<void>(RxStringa(3, 16, true));
}

int checkReply(const uint8_t* data, std::size_t size, bool ascii) {
    Prepare();
    const QByteArray input = Bytes(data, size);
    const Request r = requestOf(input.left(3));
    const QByteArray reply = input.mid(3);
    AsciiMode = ascii;
    RxBuf.fill(0xFF);
    const SentRequest sent{r.address, r.function, r.count, r.reg};
    const qsizetype whole = WholeRtuReplyLength(reply, sent);
    const int16_t result = CheckReply(reply, sent);
    // A reply accepted on any framing is of the slave and the function asked, and the echo of
    // a write repeats the register and the value or count sent.
    if (result > 0 && !answersTheRequest(r)) {
        std::abort();
    }
    // A reply accepted over RTU is exactly one whole frame of a form the request allows.
    if (!ascii && result > 0 && whole != result) {
        std::abort();
    }
    // An ASCII reply accepted decodes to bytes that frame again to the very text received
    // (hexadecimal digits in upper case), slave and function those of the request.
    if (ascii && result > 0) {
        const int bytes = (result - 5) / 2;
        if (result != reply.size() || bytes < 2 ||
            MakeAsciiFrame(RxBuf.data(), bytes).toLatin1() != reply.toUpper() ||
            RxBuf[0] != r.address) {
            std::abort();
        }
    }
    // What was taken is a sound answer, and it stands in the receive buffer as the input gave
    // it.
    const std::optional<QByteArray> frame = frameOf(ascii ? reply : reply.left(result), ascii);
    if (result > 0 && (!frame || !soundAnswer(*frame, r, ascii) || !bufferHolds(*frame))) {
        std::abort();
    }
    // A sound answer, whole and alone, is taken (short enough for the link; over RTU not one
    // whose head could be a Pelm's eight-byte identification).
    const std::optional<QByteArray> entire = frameOf(reply, ascii);
    const bool pelmHead = !ascii && r.function == 17 && reply.size() > 2 &&
                          pelmIdCode(static_cast<uint8_t>(reply[2]));
    if (entire && soundAnswer(*entire, r, ascii) && !pelmHead &&
        reply.size() <= (ascii ? kMaxAsciiReply : kMaxRtuReply) && result != reply.size()) {
        std::abort();
    }
    decodeAll(result);
    AsciiMode = false;
    return 0;
}

// Requests in one transaction sequence, all alike: the same slave, function and length, so
// that nothing but timing tells one reply from another.
constexpr int kSequence = 4;
constexpr uint16_t kTcpTimeoutMs = 4000;

// One piece of what the peer sends: for which request, and when. A piece "late" comes after
// its request ended, however it ended (a time-out, a reply judged wrong, or a reply taken: then
// a second copy of it, or a rest after it), within the quiet gap the link keeps after a request
// that left a reply on its way or beyond it, up to beyond the next request's time-out; over TCP
// on the connection its request went out on or, through a bridge, on the one that stands when
// it comes. Any other piece comes at its time after its request went out, while the request
// waits or, once a reply was taken, after it. A request that never went out is answered by
// nothing.
struct ScheduledPiece {
    int request = 0;
    bool late = false;
    qint64 delayMs = 0;  // after the request was sent, or (late) after it ended
    QByteArray bytes;
    qint64 arrival = -1;  // on the clock; -1 not yet scheduled
};

// The schedule byte that leads each piece after the first: bits 0-1 the request, bit 2 late,
// bits 3-7 the delay in 100 ms steps (on time, below the time-out) or in 150 ms steps (late:
// within the quiet gap a serial link keeps, beyond it, and beyond the next time-out).
ScheduledPiece scheduledPiece(const QByteArray& piece) {
    ScheduledPiece p;
    const auto b = piece.isEmpty() ? uint8_t{0} : static_cast<uint8_t>(piece[0]);
    p.request = b & 3;
    p.late = (b & 4) != 0;
    const int step = b >> 3;
    p.delayMs = p.late ? 1 + step * 150 : std::min<qint64>(step * 100, kTcpTimeoutMs - 1);
    p.bytes = piece.mid(1);
    return p;
}

// A TCP peer on the virtual clock: each piece arrives at its time, on the connection its
// request went out on, or (a bridge to the controller's line) on whichever connection stands
// then. While a request waits, a look that finds nothing due moves the clock on to the next
// arrival, or past the time-out. A connection attempt stands at once.
class ScheduledSocket final : public TcpSocket {
  public:
    QAbstractSocket::SocketState state() const override { return state_; }
    void connectToHost(const QString&, quint16) override {
        ++connects;
        state_ = QAbstractSocket::ConnectedState;
        Q_EMIT connected();
    }
    // What the requests sent so far would still send goes with their connection; a bridge
    // passes their late pieces on to the next one.
    void abort() override {
        state_ = QAbstractSocket::UnconnectedState;
        for (ScheduledPiece& p : pieces) {
            if (p.request < current && !(bridge && p.late)) {
                p.arrival = -2;
            }
        }
    }
    bool mayHaveInput() override { return dueNow(); }
    QByteArray readAll() override {
        QByteArray due;
        const qint64 now = clock().monotonicMs();
        for (ScheduledPiece& p : pieces) {
            if (p.arrival >= 0 && p.arrival <= now) {
                due += p.bytes;
                arrived[static_cast<std::size_t>(p.request)] += p.bytes;
                notePiece(p);
                p.arrival = -2;  // taken
            }
        }
        if (waiting_) {
            duringWait += due;
        }
        staleBefore = staleBefore || (!waiting_ && !due.isEmpty());
        if (now > deadline_) {
            return due;
        }
        // While a request waits, its wait is woken again at once: the next look finds what
        // is due by then, or moves the clock on.
        if (due.isEmpty()) {
            qint64 next = deadline_ + 1;
            for (const ScheduledPiece& p : pieces) {
                if (p.arrival >= 0) {
                    next = std::min(next, p.arrival);
                }
            }
            AdvanceClock(next - now);
        }
        QTimer::singleShot(0, this, &TcpSocket::readyRead);
        return due;
    }
    bool write(const QByteArray& bytes) override {
        const qint64 now = clock().monotonicMs();
        sent.append(bytes);
        deadline_ = now + kTcpTimeoutMs;
        writtenAt_ = now;
        waiting_ = true;
        wentOut_ = true;
        for (ScheduledPiece& p : pieces) {
            if (p.request == current && !p.late) {
                p.arrival = now + p.delayMs;
            }
        }
        QTimer::singleShot(0, this, &TcpSocket::readyRead);
        return true;
    }
    // The request ended: its late pieces follow, within the quiet gap or beyond it, whether it
    // left a reply on its way (unsettled) or a reply was taken; its pieces on time that were not
    // taken still come at their time. Nothing answers a request that never went out.
    void ended(bool unsettled) {
        const qint64 now = clock().monotonicMs();
        const auto k = static_cast<std::size_t>(current);
        endedAt[k] = now;
        settled[k] = !unsettled;
        for (ScheduledPiece& p : pieces) {
            if (p.request != current || p.arrival == -2) {
                continue;
            }
            if (!wentOut_) {
                p.arrival = -2;
            } else if (p.late) {
                p.arrival = now + p.delayMs;
            }
        }
        deadline_ = -1;
        waiting_ = false;
        wentOut_ = false;
        duringWait.clear();
        foreign = false;
        withinGap = false;
        staleBefore = false;
        cameBefore = false;
        ++current;
    }
    QString localAddress() const override { return QStringLiteral("127.0.0.1"); }
    quint16 localPort() const override { return 50000; }

    std::vector<ScheduledPiece> pieces;
    std::array<QByteArray, kSequence> arrived;  // what came of each request's pieces
    QByteArray duringWait;                      // what came while the request under way waited
    QList<QByteArray> sent;
    int current = 0;
    int connects = 0;
    bool bridge = false;  // late pieces come on the connection made anew
    // An earlier request's piece reached the wait: one that came after the gap, or one of a
    // request whose reply was taken (the link owes no gap after it).
    bool foreign = false;
    bool withinGap = false;    // an earlier request's piece reached the wait, come within the gap
    bool staleBefore = false;  // bytes were waiting before the request under way went out
    bool cameBefore = false;   // some of them reached its wait all the same

  private:
    // The quiet gap the link keeps after a request that left a reply on its way.
    static qint64 gapMs() { return std::clamp<qint64>(kTcpTimeoutMs, 1, kSettleGapMaxMs); }
    void notePiece(const ScheduledPiece& p) {
        if (!waiting_) {
            return;
        }
        cameBefore = cameBefore || p.arrival < writtenAt_;
        if (p.request == current) {
            return;
        }
        const auto k = static_cast<std::size_t>(p.request);
        (!settled[k] && p.arrival - endedAt[k] <= gapMs() ? withinGap : foreign) = true;
    }

    QAbstractSocket::SocketState state_ = QAbstractSocket::ConnectedState;
    bool dueNow() const {
        const qint64 now = clock().monotonicMs();
        return std::any_of(pieces.begin(), pieces.end(), [now](const ScheduledPiece& p) {
            return p.arrival >= 0 && p.arrival <= now;
        });
    }

    qint64 deadline_ = -1;
    bool waiting_ = false;
    bool wentOut_ = false;  // the request under way was written
    qint64 writtenAt_ = -1;
    std::array<qint64, kSequence> endedAt{};
    std::array<bool, kSequence> settled{};  // the request ended without a reply on its way
};

// The serial link's time-outs: RTU the one a caller gives (the usual one, or one longer than
// the longest quiet gap), ASCII its own.
constexpr uint16_t kSerialTimeoutMs = 400;
constexpr uint16_t kLongSerialTimeoutMs = 1500;
constexpr qint64 kAsciiSerialTimeoutMs = 6000;
// No wait of the serial link sleeps longer without looking (the drain's quiet interval).
constexpr qint64 kSerialLookMs = 100;

// A serial peer on the virtual clock: a byte stream whose pieces arrive at their times, each
// for one request of the sequence. A piece on time comes at its time below the time-out after
// its request went out (after the reply was taken, when one was); a late piece comes after its
// request ended, however it ended, within the quiet gap or beyond it (delay up to twice the
// gap).
class ScheduledSerialPort final : public SerialPort {
  public:
    bool open(const QString&, const SerialSettings&, QString*) override { return true; }
    void close() override {}
    bool isOpen() const override { return true; }
    // Every look but the first after a request went out follows a wait of the link, which
    // lasts until the next arrival, the time-out or the drain's quiet interval; the looks of
    // the quiet gap follow the gap's own pause on the clock.
    QByteArray readAll() override {
        if (waiting_ && looked_) {
            advance();
        }
        looked_ = true;
        QByteArray due;
        const qint64 now = clock().monotonicMs();
        std::vector<ScheduledPiece*> arrived;
        for (ScheduledPiece& p : pieces) {
            if (p.arrival >= 0 && p.arrival <= now) {
                arrived.push_back(&p);
            }
        }
        std::stable_sort(arrived.begin(), arrived.end(),
                         [](const auto* a, const auto* b) { return a->arrival < b->arrival; });
        for (ScheduledPiece* p : arrived) {
            due += p->bytes;
            if (waiting_) {
                duringWait += p->bytes;
                notePiece(*p);
            }
            p->arrival = -2;  // taken
        }
        staleBefore = staleBefore || (!waiting_ && !due.isEmpty());
        // The wait that follows a look is woken at once: the next look moves the clock on.
        if (waiting_) {
            QTimer::singleShot(0, this, &SerialPort::readyRead);
        }
        return due;
    }
    void discardInput() override {
        const qint64 now = clock().monotonicMs();
        for (ScheduledPiece& p : pieces) {
            if (p.arrival >= 0 && p.arrival <= now) {
                p.arrival = -2;
            }
        }
    }
    bool write(const QByteArray& bytes) override {
        const qint64 now = clock().monotonicMs();
        sent.append(bytes);
        sentAt = now;
        waiting_ = true;
        looked_ = false;
        deadline_ = now + timeoutMs;
        wentOut_ = true;
        for (ScheduledPiece& p : pieces) {
            if (p.request == current && !p.late) {
                p.arrival = now + std::min(p.delayMs * timeoutMs / 32, timeoutMs - 1);
            }
        }
        QTimer::singleShot(0, this, &SerialPort::readyRead);
        return true;
    }
    bool carrierDetect() const override { return false; }

    // The request ended: its late pieces follow, within the quiet gap or beyond it, whether it
    // left a reply on its way (unsettled: a time-out, a reply judged wrong) or a reply was
    // taken; its pieces on time that were not taken still come at their time. Nothing answers a
    // request that never went out.
    void ended(bool unsettled) {
        const qint64 now = clock().monotonicMs();
        const qint64 gap = gapMs();
        const auto k = static_cast<std::size_t>(current);
        endedAt[k] = now;
        settled[k] = !unsettled;
        for (ScheduledPiece& p : pieces) {
            if (p.request != current || p.arrival == -2) {
                continue;
            }
            if (!wentOut_) {
                p.arrival = -2;
            } else if (p.late) {
                p.arrival = now + 1 + p.delayMs * gap / 16;
            }
        }
        waiting_ = false;
        wentOut_ = false;
        deadline_ = -1;
        duringWait.clear();
        foreign = false;
        withinGap = false;
        staleBefore = false;
        cameBefore = false;
        ++current;
    }

    std::vector<ScheduledPiece> pieces;  // delayMs: the schedule byte's step (0-31)
    QList<QByteArray> sent;
    QByteArray duringWait;  // what arrived while the request under way waited
    // Some of it was an earlier request's, come after the quiet gap, or of a request whose reply
    // was taken (the link owes no gap after it).
    bool foreign = false;
    bool withinGap = false;    // some of it was an earlier request's, come within the gap
    bool staleBefore = false;  // bytes were waiting before the request under way went out
    bool cameBefore = false;   // some of what arrived while it waited came before it went out
    int current = 0;
    qint64 timeoutMs = kSerialTimeoutMs;
    qint64 sentAt = -1;  // when the last request went out

    // The quiet gap the link keeps after a time-out.
    qint64 gapMs() const { return std::clamp<qint64>(timeoutMs, 1, kSettleGapMaxMs); }
    // When the request before the one under way ended.
    qint64 previousEnd() const { return current > 0 ? endedAt[current - 1] : -1; }

  private:
    void notePiece(const ScheduledPiece& p) {
        cameBefore = cameBefore || p.arrival < sentAt;
        if (p.request == current) {
            return;
        }
        const auto k = static_cast<std::size_t>(p.request);
        (!settled[k] && p.arrival - endedAt[k] <= gapMs() ? withinGap : foreign) = true;
    }

    void advance() {
        const qint64 now = clock().monotonicMs();
        qint64 until = now + kSerialLookMs;
        if (now <= deadline_) {
            until = std::min(until, deadline_ + 1);
        }
        for (const ScheduledPiece& p : pieces) {
            if (p.arrival > now) {
                until = std::min(until, p.arrival);
            }
        }
        AdvanceClock(until - now);
    }

    bool waiting_ = false;
    bool looked_ = false;
    bool wentOut_ = false;  // the request under way was written
    qint64 deadline_ = -1;
    std::array<qint64, kSequence> endedAt{};
    std::array<bool, kSequence> settled{};  // the request ended without a reply on its way
};

// An adapter behind which the peer answers a sequence of requests: each input report is for
// one request, on time (it carries the number of the exchange under way when it is read, as the
// adapter gives it) or late (it carries the number of the request's own exchange, and comes
// while the next request waits). A raw report keeps the number the input gave it.
class SequencedHid final : public HidDevice {
  public:
    struct Piece {
        int request = 0;
        bool late = false;
        bool raw = false;
        QByteArray report;
    };

    std::vector<HidDeviceInfo> enumerate() override {
        return {{QStringLiteral("fuzz"), kAdapterVendorId, kAdapterProductId, {}}};
    }
    bool open(const QString&) override { return open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    int write(const uint8_t* data, std::size_t size) override {
        written_ = true;
        frame += frameBytesOf(QByteArray(reinterpret_cast<const char*>(data),
                                         static_cast<qsizetype>(std::min<std::size_t>(size, 64))));
        return static_cast<int>(size);
    }
    int read(uint8_t* data, std::size_t size, int timeoutMs) override {
        const auto due = std::find_if(pieces.begin(), pieces.end(), [this](const Piece& p) {
            return written_ && ((p.request == current && !p.late) ||
                                (p.request == current - 1 && p.late && !previousAnswered_));
        });
        if (due == pieces.end()) {
            AdvanceClock(std::max(timeoutMs, 1));
            return 0;
        }
        QByteArray report = due->report.leftJustified(64, '\0', true);
        const bool own = !due->late;
        if (!due->raw) {
            report[0] = static_cast<char>(kUsbInReportId);
            report[3] = static_cast<char>(own ? UsbExpectedSeq : previousSeq_);
        }
        if (own && report[3] == static_cast<char>(UsbExpectedSeq) &&
            report[0] == static_cast<char>(kUsbInReportId)) {
            const bool more = report[2] != 0;
            const int count = more ? kUsbReportData : static_cast<uint8_t>(report[1]);
            ownData += report.mid(4, std::min(count, kUsbReportData));
        }
        pieces.erase(due);
        const std::size_t n = std::min<std::size_t>(size, 64);
        std::copy_n(report.constData(), n, reinterpret_cast<char*>(data));
        return static_cast<int>(n);
    }
    // An exchange begins without a request written (a read of the next part, a status).
    void begin() { written_ = true; }
    // The exchange ended; the next request's begins.
    void ended(bool answered) {
        previousAnswered_ = answered;
        previousSeq_ = UsbExpectedSeq;
        written_ = false;
        ownData.clear();
        frame.clear();
        // What is left of an earlier request's reports never comes.
        pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                                    [this](const Piece& p) {
                                        return p.request < current ||
                                               (p.request == current && !p.late);
                                    }),
                     pieces.end());
        ++current;
    }

    std::vector<Piece> pieces;
    QByteArray ownData;  // the data of the reports of the exchange under way
    QByteArray frame;    // the request frame the reports written since the last ended() carry
    int current = 0;

  private:
    // The frame bytes an output report carries: a whole frame or a part of one (a part before
    // the last is full); a command or a bare "next" carries none.
    static QByteArray frameBytesOf(const QByteArray& report) {
        if (report.size() < 4) {
            return {};
        }
        const auto count = static_cast<uint8_t>(report[1]);
        const auto kind = static_cast<uint8_t>(report[2]);
        if (kind == kUsbKindData) {
            return report.mid(4, count);
        }
        if (kind == kUsbKindPart) {
            return report.mid(4, count == 0 ? kUsbReportData : count);
        }
        return {};
    }

    bool open_ = false;
    bool written_ = false;
    bool previousAnswered_ = true;
    uint8_t previousSeq_ = 0;
};

}  // namespace

// The frame written for a request through the adapter: the slave, the function (18 goes out
// as 17), the register and the count or value asked, a CRC that matches. A request that could
// not be built writes nothing.
bool requestSentAsAsked(const QByteArray& frame, const Request& r, int16_t result) {
    if (frame.isEmpty() || result == QueryResult::AdapterNotBuilt) {
        return frame.isEmpty() && (result == QueryResult::AdapterNotBuilt ||
                                   result == QueryResult::NotOpen || result == QueryResult::Busy);
    }
    const auto byte = [&frame](int at) { return static_cast<uint8_t>(frame[at]); };
    if (frame.size() < 4 || !CrcMatches(static_cast<int>(frame.size()),
                                        reinterpret_cast<const quint8*>(frame.constData()))) {
        return false;
    }
    const uint8_t wire = r.function == 18 ? 17 : r.function;
    if (byte(0) != r.address || byte(1) != wire) {
        return false;
    }
    if (wire == 7 || wire == 17) {
        return frame.size() == 4;
    }
    // The register goes out one below the number asked, as every link sends it.
    const auto word = [&byte](int at) { return (byte(at) << 8) | byte(at + 1); };
    return frame.size() >= 8 && word(2) == ((r.reg - 1) & 0xFFFF) && word(4) == (r.count & 0xFFFF);
}

// The caller's idle time between two requests of a sequence: the head's mode bits 2-7, in
// 50 ms steps.
qint64 idleMs(uint8_t mode) {
    return (mode >> 2) * qint64{50};
}

// Whether a request's result leaves a reply possibly on its way, so that the link settles
// before the next request (the serial port: a quiet gap; TCP: a new connection): silence, or a
// reply that is not this request's. A Pelm's answer to function 17 is its own.
bool leavesLinkUnsettled(int16_t result, const Request& r) {
    if (result == QueryResult::WrongLength &&
        IsPelmAnswerTo17({r.address, r.function, r.count, 1})) {
        return false;
    }
    return result == QueryResult::TimedOut || result == QueryResult::WrongReply ||
           result == QueryResult::WrongLength || result == QueryResult::BadCrc ||
           result == QueryResult::BadLrc || result == QueryResult::TooLong ||
           result == QueryResult::OutOfStep;
}

// A reply handed over stood alone: it is all that came while its request waited, as the link
// held it before handing it over. Bytes that came after it (its request's own reply following
// one taken from an earlier request, a copy, a rest) are what the link can tell afterwards, and
// make it void.
bool stoodAlone(int16_t result, const QByteArray& duringWait) {
    return result <= 0 || duringWait.size() == result;
}

int RtuReply(const uint8_t* data, std::size_t size) {
    return checkReply(data, size, false);
}

int AsciiReply(const uint8_t* data, std::size_t size) {
    return checkReply(data, size, true);
}

// A sequence of alike requests over the serial port, RTU or ASCII framing (the head's fourth
// byte: bit 0 ASCII, bit 1 the longer RTU time-out, bits 2-7 the caller's idle time before each
// request after the first), the peer's pieces each for one of them, on time or late (the
// schedule byte leading each piece: bits 0-1 the request, bit 2 late, bits 3-7 the delay): a
// reply, the rest of one, a second copy after a reply was taken, a reply after one judged
// wrong. Every request goes out as the frame its arguments build, and a reply taken for a
// request is made of what arrived while that request waited: nothing of what came before it
// went out, and nothing that came within the quiet gap after a request that left a reply on its
// way. A reply handed over is all that arrived before its request ended: anything that followed
// it (its request's own reply, a copy, a rest) made it void. What comes after the gap, or after a
// request whose reply was taken, once the next request is on the wire, and is followed by
// nothing before that request ends, cannot be told from that request's own (alike requests, no
// transaction ids).
int SerialTransaction(const uint8_t* data, std::size_t size) {
    Prepare();
    const QList<QByteArray> pieces = Pieces(Bytes(data, size));
    const Request r = requestOf(pieces.front());
    const auto mode = pieces.front().size() > 3 ? static_cast<uint8_t>(pieces.front()[3]) : 0;
    const bool ascii = (mode & 1) != 0;
    const uint16_t timeout = (mode & 2) != 0 ? kLongSerialTimeoutMs : kSerialTimeoutMs;
    ScheduledSerialPort port;
    port.timeoutMs = ascii ? kAsciiSerialTimeoutMs : timeout;
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        ScheduledPiece p = scheduledPiece(pieces[i]);
        p.delayMs = static_cast<uint8_t>(pieces[i].isEmpty() ? 0 : pieces[i][0]) >> 3;
        port.pieces.push_back(p);
    }
    setSerialPort(&port);
    qsizetype writes = 0;
    bool unsettled = false;
    for (int k = 0; k < kSequence; ++k) {
        AdvanceClock(k > 0 ? idleMs(mode) : 0);
        AsciiMode = ascii;
        const qsizetype writesBefore = port.sent.size();
        const int16_t result = Modbus_Seriale(r.address, r.function, 1, r.count, timeout);
        // After a request that left a reply possibly on its way (its own, late, or an earlier
        // one's that came after the gap: foreign), or with bytes found waiting before it (a peer
        // out of step), a request goes out only after a quiet gap.
        if ((unsettled || port.staleBefore) && port.sent.size() > writesBefore &&
            port.sentAt - port.previousEnd() < port.gapMs()) {
            std::abort();
        }
        unsettled = leavesLinkUnsettled(result, r);
        const qint16 built = Costruisci_Frame(r.address, r.function, 1, r.count);
        writes += built > 0 ? 1 : 0;
        if (port.sent.size() != writes ||
            (built > 0 &&
             port.sent.back() != QByteArray(reinterpret_cast<const char*>(TxBuf.data()), built))) {
            std::abort();
        }
        // The link kept its quiet gap: nothing that came within it, nor before the request went
        // out, reached this wait.
        if (port.withinGap || port.cameBefore) {
            std::abort();
        }
        if (result > 0 && !takenFrom(port.duringWait, result, ascii)) {
            std::abort();
        }
        if (!stoodAlone(result, port.duringWait)) {
            std::abort();
        }
        const uint8_t wire = r.function == 18 ? 17 : r.function;
        if (result > 0 && (RxBuf[0] != r.address || RxBuf[1] != wire)) {
            std::abort();
        }
        port.ended(unsettled);
        decodeAll(result);
    }
    AsciiMode = false;
    UseQuietSerialPort();
    return 0;
}

// A sequence of alike requests over TCP, the peer's pieces each for one of them, some after
// their request ended (after it gave up, or a second copy or a rest after a reply taken), as
// late as beyond the next request's time-out (the head's fourth byte: bit 0 ASCII, bit 1 the
// peer is a bridge, whose late pieces come on the connection made anew, bits 2-7 the caller's
// idle time before each request after the first). Every request goes out as the frame its
// arguments build. The connection is made anew exactly after a request that left a reply
// possibly on its way, or when bytes were found waiting before a request; nothing that came
// before a request went out, nor anything a bridge passes on within the quiet gap, reaches its
// wait. A reply handed over is all that arrived before its request ended: anything that followed
// it made it void. A reply taken for a request is made of that request's own pieces only (its
// frame, the ASCII text decoded), unless an earlier request's piece came where nothing tells
// them apart (after the gap, or after a reply taken, once the next request was on the wire:
// alike requests, no transaction ids) and nothing of the request's own followed before it
// ended: then of what came while it waited.
int TcpTransaction(const uint8_t* data, std::size_t size) {
    Prepare();
    const QList<QByteArray> pieces = Pieces(Bytes(data, size));
    const Request r = requestOf(pieces.front());
    ScheduledSocket socket;
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        socket.pieces.push_back(scheduledPiece(pieces[i]));
    }
    setTcpSocket(&socket);
    const auto mode = pieces.front().size() > 3 ? static_cast<uint8_t>(pieces.front()[3]) : 0;
    const bool ascii = (mode & 1) != 0;
    socket.bridge = (mode & 2) != 0;
    qsizetype writes = 0;
    bool unsettled = false;
    for (int k = 0; k < kSequence; ++k) {
        AdvanceClock(k > 0 ? idleMs(mode) : 0);
        AsciiMode = ascii;
        const int connects = socket.connects;
        const int16_t result = Modbus_TCP(r.address, r.function, 1, r.count, kTcpTimeoutMs);
        // The connection is made anew exactly when a reply may be on its way: the request
        // before left one possibly so, or bytes were found waiting before this one.
        if ((socket.connects != connects) != (unsettled || socket.staleBefore)) {
            std::abort();
        }
        unsettled = leavesLinkUnsettled(result, r);
        // The link kept its quiet gap on the connection made anew: nothing a bridge passed on
        // within it, nor anything that came before the request went out, reached this wait.
        if (socket.withinGap || socket.cameBefore) {
            std::abort();
        }
        // A reply taken is made of its request's own pieces, unless an earlier request's came
        // where nothing tells them apart: then of what came while it waited, which is all that
        // came (none of its own followed before it ended).
        if (!stoodAlone(result, socket.duringWait)) {
            std::abort();
        }
        const QByteArray came =
            socket.foreign ? socket.duringWait : socket.arrived[static_cast<std::size_t>(k)];
        socket.ended(unsettled);
        // The request on the wire is the one its arguments build; one that cannot be built
        // sends nothing.
        const qint16 built = Costruisci_Frame(r.address, r.function, 1, r.count);
        writes += built > 0 ? 1 : 0;
        if (socket.sent.size() != writes ||
            (built > 0 && socket.sent.back() !=
                              QByteArray(reinterpret_cast<const char*>(TxBuf.data()), built))) {
            std::abort();
        }
        if (result > 0 && !takenFrom(came, result, ascii)) {
            std::abort();
        }
        // Function 18 goes out as 17.
        const uint8_t wire = r.function == 18 ? 17 : r.function;
        if (result > 0 && (RxBuf[0] != r.address || RxBuf[1] != wire)) {
            std::abort();
        }
        decodeAll(result);
    }
    AsciiMode = false;
    setTcpSocket(nullptr);
    return 0;
}

// A sequence of alike requests through the adapter; each report is for one of them, some late
// (the schedule byte leading each piece: bits 0-1 the request, bit 2 late, bit 3 raw). A reply
// taken for a request is made of that request's own reports only.
int AdapterTransaction(const uint8_t* data, std::size_t size) {
    Prepare();
    const QList<QByteArray> pieces = Pieces(Bytes(data, size));
    const Request r = requestOf(pieces.front());
    SequencedHid hid;
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const auto b = pieces[i].isEmpty() ? uint8_t{0} : static_cast<uint8_t>(pieces[i][0]);
        hid.pieces.push_back({b & 3, (b & 4) != 0, (b & 8) != 0, pieces[i].mid(1)});
    }
    setHidDevice(&hid);
    UsbSeq = 0;
    if (FindTheHid()) {
        for (int k = 0; k < kSequence; ++k) {
            const int16_t result = Modbus_USB(r.address, r.function, r.reg, r.count, 1000);
            if (!requestSentAsAsked(hid.frame, r, result)) {
                std::abort();
            }
            if (result > 0 && hid.ownData.left(result) !=
                                  QByteArray(reinterpret_cast<const char*>(RxBuf.data()), result)) {
                std::abort();
            }
            hid.ended(result > 0 || result <= QueryResult::Exception(0));
            decodeAll(result);
        }
    }
    CloseUSB();
    setHidDevice(nullptr);
    return 0;
}

// The adapter's reports as the input gives them, read for a sequence of exchanges: what
// Read_USB answers is the data of the reports that carry the exchange's number, in order, and
// never more than its buffer.
int AdapterProtocol(const uint8_t* data, std::size_t size) {
    Prepare();
    const QList<QByteArray> pieces = Pieces(Bytes(data, size));
    SequencedHid hid;
    for (const QByteArray& piece : pieces) {
        const auto b = piece.isEmpty() ? uint8_t{0} : static_cast<uint8_t>(piece[0]);
        hid.pieces.push_back({b & 3, false, true, piece.mid(1)});
    }
    setHidDevice(&hid);
    if (FindTheHid()) {
        UsbSeq = 0;
        for (int k = 0; k < kSequence; ++k) {
            Next_Seq();
            hid.begin();
            const int16_t n = Read_USB();
            if (n < 0 || n > kUsbReplyBufSize ||
                (n > 0 && hid.ownData.left(n) !=
                              QByteArray(reinterpret_cast<const char*>(UsbReplyBuf.data()), n))) {
                std::abort();
            }
            hid.ended(n > 0);
        }
        static_cast<void>(Status_USB());
    }
    CloseUSB();
    setHidDevice(nullptr);
    return 0;
}

}  // namespace pelm::fuzz
