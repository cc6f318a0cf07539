/*
 * Runs one Modbus request over the serial port. It clears what came after the last answer, builds
 * and sends the frame from TxBuf, gathers the reply, and passes the outcome through the ledger
 * calls NoteBytesBeforeRequest, HoldAnswer and NoteLinkResult, which judge answers out of step.
 */
#include "link/SerialTransaction.h"

#include <QByteArray>
#include <QString>

#include "base/Clock.h"
#include "base/DebugLog.h"
#include "base/Pause.h"
#include "link/LinkBuffers.h"
#include "link/LinkReply.h"
#include "link/ModbusFrame.h"
#include "link/QueryResult.h"
#include "link/SerialPort.h"
#include "state/CommandLineOptions.h"

namespace pelm {
namespace {

constexpr qint64 kAsciiTimeoutMs = 6000;

QString requestTrace(const QByteArray& request) {
    QString trace = QStringLiteral(">> ");
    for (const char byte : request) {
        // Each byte is written as an unsigned decimal after a dot: bytes 1 and 3 give ">> .1.3".
        trace += QLatin1Char('.') + QString::number(static_cast<uint8_t>(byte));
    }
    return trace;
}

}  // namespace

void LookAfterSerialReply(uint16_t timeoutMs) {
    SerialPort& port = serialPort();
    // A closed port, or one with nothing new, returns without reading, so no round of events is
    // spent.
    if (!port.isOpen() || !port.mayHaveInput()) {
        return;
    }
    const auto read = [&port]() -> std::optional<QByteArray> { return port.readAll(); };
    NoteBytesBeforeRequest(LinkKind::Serial, DropArrived(read),
                           AsciiMode ? kAsciiTimeoutMs : timeoutMs);
}

int16_t Modbus_Seriale(uint8_t address, uint8_t function, int32_t reg, int32_t countOrValue,
                       uint16_t timeoutMs) {
    // Pausa takes seconds: 15 ms becomes 0.015.
    Pausa(static_cast<double>(kSerialRequestPauseMs) / 1000.0);
    if (CommandLineOptions.DtGiven) {
        Pausa(CommandLineOptions.DtPause / 1000.0);
    }
    SerialPort& port = serialPort();
    if (!port.isOpen()) {
        return QueryResult::NotOpen;
    }
    // ASCII framing always waits 6000 ms, so a timeoutMs of 500 still waits 6000.
    const qint64 timeout = AsciiMode ? kAsciiTimeoutMs : timeoutMs;
    const auto read = [&port]() -> std::optional<QByteArray> { return port.readAll(); };
    const auto mayHaveInput = [&port] { return port.mayHaveInput(); };
    // A port with nothing come needs no round of events for it.
    NoteBytesBeforeRequest(LinkKind::Serial, mayHaveInput() ? DropArrived(read) : Arrived{},
                           timeout);
    // A nonzero code from the ledger becomes this request's result, and nothing is sent.
    if (const int16_t held = HeldBackByVoid(LinkKind::Serial, function); held != 0) {
        return held;
    }
    SettleLink(LinkKind::Serial, read);
    // Bytes of a late reply must not become the head of this one.
    port.discardInput();
    // Both buffers start as 0xFF, so bytes that neither the frame builder nor the reply fill carry
    // nothing of the last request.
    RxBuf.fill(0xFF);
    TxBuf.fill(0xFF);
    const int16_t length = Costruisci_Frame(address, function, reg, countOrValue);
    if (length <= 0) {
        return QueryResult::NotBuilt;
    }
    LinkSent = QByteArray(reinterpret_cast<const char*>(TxBuf.data()), length);
    // Built only for a log that is on: a secret request shuts it, and no text copy of it is made.
    if (CommandLineOptions.DebugLog) {
        WriteLog(requestTrace(LinkSent));
    }

    // The wait is hooked to readyRead before the write, so a reply whose signal comes right after
    // the write still wakes it.
    SignalWait wait;
    wait.wakeOn(&port, &SerialPort::readyRead);
    if (!port.write(LinkSent)) {
        return QueryResult::NotOpen;
    }
    // Taken once the write has succeeded, so HoldAnswer measures from after the request went out.
    const qint64 sentAt = clock().monotonicMs();
    QByteArray& received = LinkReceived;
    const SentRequest sent{address, function, countOrValue, reg};
    const int16_t taken = [&] {
        switch (GatherReply(read, wait, sent, timeout, received)) {
            case Gathered::Complete:
                return CheckReply(received, sent);
            case Gathered::TooLong:
                // The rest of an overlong reply is dropped so that it cannot begin the next
                // request's reply.
                port.discardInput();
                return QueryResult::TooLong;
            default:
                return QueryResult::TimedOut;
        }
    }();
    const int16_t result = HoldAnswer(LinkKind::Serial, taken, sent, read, mayHaveInput, sentAt,
                                      clock().monotonicMs(), timeout);
    NoteLinkResult(LinkKind::Serial, result, sent, timeout);
    return result;
}

}  // namespace pelm
