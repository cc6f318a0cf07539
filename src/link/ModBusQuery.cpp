#include "link/ModBusQuery.h"

#include <QString>

#include "base/DebugLog.h"
#include "base/EventPump.h"
#include "base/NumberText.h"
#include "link/CursorRead.h"
#include "link/JobSilence.h"
#include "link/LinkBuffers.h"
#include "link/QueryResult.h"
#include "link/ReplyCheck.h"
#include "link/ReplyLedger.h"
#include "link/SerialPortOpen.h"
#include "link/SerialTransaction.h"
#include "link/TcpTransaction.h"
#include "link/UsbTransaction.h"
#include "state/CommandLineOptions.h"
#include "state/LinkSettings.h"
#include "state/ModemState.h"

namespace pelm {
namespace {

constexpr uint16_t kSerialTimeoutMs = 400;
constexpr uint16_t kAdapterTimeoutMs = 1000;  // the adapter waits as its own protocol says
constexpr uint16_t kTcpTimeoutMs = 4000;
constexpr uint16_t kTcpAsciiTimeoutMs = 6000;

enum LinkType : uint8_t { SerialLink = 1, AdapterLink = 2, TcpLink = 3 };

bool requestUnderWay = false;
uint64_t requestsSent = 0;
uint64_t writesSent = 0;
uint64_t lastAnswered = 0;

// A good reply or an exception reply: the controller heard the request.
bool answered(int16_t result) {
    return result > 0 || QueryResult::IsException(result);
}

// Marks the link busy for the life of one request.
class BusyLink {
  public:
    BusyLink() { requestUnderWay = true; }
    ~BusyLink() { requestUnderWay = false; }
    BusyLink(const BusyLink&) = delete;
    BusyLink& operator=(const BusyLink&) = delete;
};

QString tracePrefix(uint8_t linkType) {
    switch (linkType) {
        case SerialLink:
            return QStringLiteral("[SER] Err ");
        case AdapterLink:
            return QStringLiteral("[USB] Err ");
        default:
            return QStringLiteral("[TCP] Err ");
    }
}

// The modem line that the program holds has lost its carrier: what would be sent now reaches the
// modem, not a controller. The loss is handled once the job under way has ended; until then the
// job's requests fail at once, as on a closed port.
bool modemLineLost() {
    return LinkSettings.ModemMode && ModemState.Connected && !CDHolding();
}

bool isByte(int value) {
    return value >= 0 && value <= 255;
}

// A read asked again does nothing at the controller that the first did not; a write (a
// command, a key) is never sent twice unasked, but for a block write out of step (ModBusQuery).
bool isRead(int function) {
    return function != 6 && function != 16;
}

int16_t sendOnLink(uint8_t linkType, int address, int function, int32_t reg, int32_t value,
                   uint16_t tcpTimeout) {
    if (!isByte(address) || !isByte(function)) {
        return QueryResult::NotBuilt;
    }
    const auto slave = static_cast<uint8_t>(address);
    const auto code = static_cast<uint8_t>(function);
    switch (linkType) {
        case SerialLink:
            if (modemLineLost()) {
                return QueryResult::NotOpen;
            }
            return Modbus_Seriale(slave, code, reg, value, kSerialTimeoutMs);
        case TcpLink:
            return Modbus_TCP(slave, code, reg, value, tcpTimeout);
        default:
            return Modbus_USB(slave, code, reg, value, kAdapterTimeoutMs);
    }
}

// Whether a request went out: what a result that sent nothing says changes nothing.
bool sentSomething(int16_t result) {
    return result != QueryResult::NotOpen && result != QueryResult::NotBuilt &&
           result != QueryResult::AdapterNotBuilt && result != QueryResult::Silenced &&
           result != QueryResult::Busy && result != QueryResult::EarlierVoid;
}

// A request that never left: refused at once as busy, or a write held back because the answer
// before it was proven void with its values in use. Neither is a request the controller missed.
bool neverWent(int16_t result) {
    return result == QueryResult::Busy || result == QueryResult::EarlierVoid;
}

// One transaction, and the number of the answer it took (ReplyLedger).
int16_t runTransaction(uint8_t linkType, int address, int function, int32_t reg, int32_t value,
                       uint16_t tcpTimeout) {
    const int16_t result = sendOnLink(linkType, address, function, reg, value, tcpTimeout);
    if (answered(result)) {
        static_cast<void>(NoteReplyTaken(isRead(function) ? Answer::Reply : Answer::WriteEcho));
    } else if (result == QueryResult::OutOfStep) {
        NoteAnswerOutOfStep();
    } else if (sentSomething(result)) {
        NoteRequestUnanswered();
    }
    return result;
}

// A Pelm answers the identification request (function 17) in its own 8-byte form, which the
// link judges of the wrong length (the adapter: short) so that the scan asks again with "18":
// the controller's normal answer, and no fault to log.
bool pelmsOwnIdentification(uint8_t linkType, int16_t result, int address, int function) {
    const bool judgedShort = result == QueryResult::WrongLength ||
                             (linkType == AdapterLink && result == QueryResult::ShortReply);
    if (!judgedShort || !isByte(address) || function != 17) {
        return false;
    }
    return IsPelmAnswerTo17({static_cast<uint8_t>(address), 17, 0, 0});
}

}  // namespace

namespace {
int16_t lastResult = 0;
}  // namespace

int16_t LastQueryResult() {
    return lastResult;
}

// The notion of the silence count (LastAnsweredRequest): a request that went out and brought
// neither a good reply nor a refusal was not answered.
bool LastQueryUnanswered() {
    return !neverWent(lastResult) && !answered(lastResult);
}

bool LastQueryRefused() {
    // "Acknowledged, still at work" (5) and "busy" (6) ask for the request later: no refusal.
    return QueryResult::IsException(lastResult) && lastResult != QueryResult::Exception(5) &&
           lastResult != QueryResult::Exception(6);
}

bool LastQueryAcknowledged() {
    return lastResult == QueryResult::Exception(5);
}

bool ModBusQuery(int address, int function, int32_t reg, double countOrValue,
                 [[maybe_unused]] int expectedLength, [[maybe_unused]] bool flag) {
    const uint8_t linkType = LinkSettings.LinkType;
    if (linkType != SerialLink && linkType != AdapterLink && linkType != TcpLink) {
        lastResult = QueryResult::NotOpen;
        return false;
    }
    int16_t result = QueryResult::Busy;
    if (RequestsEndedBySilence()) {
        result = QueryResult::Silenced;
    } else if (!requestUnderWay) {
        const BusyLink busy;
        AsciiMode = LinkSettings.ModemMode || LinkSettings.ServerMode;
        const uint16_t tcpTimeout = AsciiMode ? kTcpAsciiTimeoutMs : kTcpTimeoutMs;
        // Beyond the 32-bit range the value saturates, and the frame builder refuses it.
        const int32_t value = RoundHalfEvenTo<int32_t>(countOrValue);
        result = runTransaction(linkType, address, function, reg, value, tcpTimeout);
        if (result != QueryResult::EarlierVoid) {
            ++requestsSent;
        }
        // A write sent again after an out-of-step echo is the same write.
        if ((function == 6 || function == 16) && sentSomething(result)) {
            ++writesSent;
        }
        // A reply proven another request's is void; a read goes again once the link is quiet
        // (the link waits for that before it sends), once. A read that moves the controller's
        // cursor would bring the next entry: its caller reads its list again instead. A block
        // write whose echo was out of step goes again too: it writes the same values to the same
        // registers, and its own echo can then be told.
        const bool again = (isRead(function) && !CursorRead::underWay()) || function == 16;
        if (result == QueryResult::OutOfStep && again) {
            WriteLog(
                QStringLiteral("[ModBusQuery] the reply was out of step: the request goes "
                               "again"));
            result = runTransaction(linkType, address, function, reg, value, tcpTimeout);
            ++requestsSent;
        }
        if (answered(result)) {
            lastAnswered = requestsSent;
        }
    }
    lastResult = result;
    if (result > 0) {
        return true;
    }
    // The line is made only for a log that is on: a secret request shuts it, and the text of a
    // failed write holds the value written. The window events a log line lets through go on
    // being let through.
    if (!CommandLineOptions.DebugLog ||
        pelmsOwnIdentification(linkType, result, address, function)) {
        eventPump().processEvents();
        return false;
    }
    WriteLog(tracePrefix(linkType) + QString::number(result) + QStringLiteral(" (") +
             QString::number(address) + '.' + QString::number(function) + '.' +
             QString::number(reg) + '.' + FormatNumber(countOrValue, QString()) + ')');
    return false;
}

void LookAfterReplies() {
    if (requestUnderWay) {
        return;
    }
    switch (LinkSettings.LinkType) {
        case SerialLink:
            LookAfterSerialReply(kSerialTimeoutMs);
            return;
        case TcpLink:
            LookAfterTcpReply(AsciiMode ? kTcpAsciiTimeoutMs : kTcpTimeoutMs);
            return;
        default:
            return;
    }
}

uint64_t RequestsSent() {
    return requestsSent;
}

uint64_t WritesSent() {
    return writesSent;
}

uint64_t LastAnsweredRequest() {
    return lastAnswered;
}

}  // namespace pelm
