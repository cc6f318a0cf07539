/*
 * Turns a byte stream into engine requests and queued replies. receive feeds bytes to the
 * assembler and passes each whole frame to the engine. If bytes stay pending, a single-shot gap
 * timer flushes them as a frame when nothing more arrives within kGapMs. Reply pieces queue in
 * outgoing_, and sendDue writes them in order, waiting on sendTimer_ for each piece's pause.
 */
#include "sim/SimStreamSession.h"

#include <utility>

#include "sim/SimEngine.h"

namespace pelm::sim {

SimStreamSession::SimStreamSession(SimEngine& engine, std::function<void(const QByteArray&)> write,
                                   QObject* parent)
    : QObject(parent), engine_(engine), write_(std::move(write)) {
    gapTimer_.setSingleShot(true);
    gapTimer_.setInterval(kGapMs);
    connect(&gapTimer_, &QTimer::timeout, this, [this] {
        const QByteArray rest = assembler_.flush();
        if (!rest.isEmpty()) {
            handleFrame(rest);
        }
    });
    sendTimer_.setSingleShot(true);
    sendTimer_.setTimerType(Qt::PreciseTimer);
    connect(&sendTimer_, &QTimer::timeout, this, &SimStreamSession::sendDue);
}

void SimStreamSession::receive(const QByteArray& bytes) {
    const QList<QByteArray> frames = assembler_.feed(bytes);
    for (const QByteArray& frame : frames) {
        handleFrame(frame);
    }
    if (assembler_.pending()) {
        gapTimer_.start();
    } else {
        gapTimer_.stop();
    }
}

void SimStreamSession::handleFrame(const QByteArray& frame) {
    enqueue(engine_.handle(frame));
}

void SimStreamSession::enqueue(const SimReply& reply) {
    // sendDue starts only when the queue was empty; otherwise a running pause timer will reach the
    // new pieces.
    const bool idle = outgoing_.empty();
    outgoing_.insert(outgoing_.end(), reply.pieces.begin(), reply.pieces.end());
    if (idle && !outgoing_.empty()) {
        sendDue();
    }
}

// Writes every piece whose pause is over; the timer wakes for the next one.
void SimStreamSession::sendDue() {
    while (!outgoing_.empty()) {
        ReplyPiece& next = outgoing_.front();
        // Zeroing the delay lets the timeout's sendDue write this piece, and the isActive check
        // keeps a second call from restarting the pause. Example: pieces {20 ms, A} and {0, B}
        // start a 20 ms timer, and its timeout writes A and then B.
        if (next.delayMs > 0) {
            if (!sendTimer_.isActive()) {
                sendTimer_.start(next.delayMs);
                next.delayMs = 0;
            }
            return;
        }
        write_(next.bytes);
        outgoing_.pop_front();
    }
}

}  // namespace pelm::sim
